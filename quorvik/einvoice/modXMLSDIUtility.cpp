/*
 * Keeps the rules for the electronic invoicing state of a document: whether it may be sent, which
 * columns and indexes hold the state, and how dates and details follow a change of it.
 * CanSendEnvoice reads the stored state and talks to the user through MsgBox, going on to
 * OpenEnvoicePortal when a pending invoice is to be looked up. UpdateSendStateDates and
 * ConfirmSentEnvoiceChange guard edits of the same columns that DefineSendStateColumns declares.
 * Message box and address opener are replaceable hooks shared by the whole module.
 */
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "util/modLibTools.h"

namespace quorvik::modXMLSDIUtility {

namespace {

const QString kStato = QStringLiteral("StatoInvio");
const QString kDataInvio = QStringLiteral("DataInvio");
const QString kDataEsito = QStringLiteral("DataEsitoInvio");
const QString kDettagliEsito = QStringLiteral("DettagliEsitoInvio");

// These values are stored in StatoInvio and repeated as text in the choice list of
// DefineSendStateColumns, so both places must change together. The list also has 0, still to be
// sent, which has no constant here and falls into the default branch of CanSendEnvoice.
constexpr int kSent = 1;
constexpr int kAccepted = 2;
constexpr int kRejected = 3;
constexpr int kIgnored = 9;

// Title and icon flags shared by the messages below; the flags are combined by OR with the button
// set from modLibTools.
const QString kTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
constexpr int kInformation = 64;
constexpr int kQuestion = 32;

// Returns a reference to the one stored function, so SetMessageBox assigns through it and MsgBox
// tests it. Being a local static, it is built on first use and can be set however early the
// program does so.
std::function<int(const QString &, int, const QString &)> &messageBox()
{
    static std::function<int(const QString &, int, const QString &)> box;
    return box;
}

std::function<bool(const QString &)> &addressOpener()
{
    static std::function<bool(const QString &)> opener;
    return opener;
}

// Spliced into the middle of sentences in three messages, so it starts in lower case and carries
// no closing punctuation.
const QString kConsult = QStringLiteral("consultare la propria casella di posta (PEC) oppure accedere al portale "
                                        "dell'Agenzia delle Entrate");

QString formatted(const clsDataSource &ds, const char *column)
{
    return ds.FormattedColValue(QString::fromLatin1(column), false, false, com::Variant::missing(), false, false);
}

QString str(const clsDataSource &ds, const char *column) { return ds.ColValueStr(QString::fromLatin1(column)); }

/// The lines that name the invoice: customer, number and date, state.
QString invoiceLines(const clsDataSource &ds)
{
    // Lines are separated by a bare \r, as in the other messages of this module.
    return QStringLiteral("Cliente: ") + str(ds, "Cliente") + QStringLiteral("\rN. ") + formatted(ds, "Numero")
           + QStringLiteral(" del ") + formatted(ds, "Data") + QStringLiteral("\rStato: ")
           + ds.ColConstMatchValue(kStato);
}

} // namespace

void OpenEnvoicePortal(clsDataSource &ds)
{
    // The system parameter wins over the configuration setting. Only trailing spaces are cut here,
    // so a value made of nothing but spaces becomes empty and still falls through to the
    // configuration.
    QString address = ds.GetSysParamDetails(QStringLiteral("SYS_PortalSDI"), QString());
    while (address.endsWith(u' ')) address.chop(1);
    if (address.isEmpty())
        address = SettingsSection(kProductName, QStringLiteral("Configuration")).text(QString::fromLatin1(kPortalSetting)).trimmed();
    // Reached only when both sources are empty; the user is told where to enter the address and
    // nothing is opened.
    if (address.isEmpty()) {
        MsgBox(QStringLiteral("<ATTENZIONE>\rIndirizzo del portale dell'Agenzia delle Entrate non "
                                           "impostato: specificarlo nei dati dell'attività (URL Portale SDI) oppure "
                                           "nell'impostazione \"")
                                + QString::fromLatin1(kPortalSetting) + QStringLiteral("\" della configurazione."),
                            kInformation, kTitle);
        return;
    }
    // A refusal of the desktop to open it is not reported.
    if (const auto &open = addressOpener()) open(address);
}

namespace {

// The head must end with a space because the fixed text is appended directly: "Data dell'invio "
// becomes "Data dell'invio in caso di...".
QString info(const char *head)
{
    return QString::fromUtf8(head)
           + QStringLiteral("in caso di pubblicazione fiscale della fattura (es. invio all'Agenzia delle Entrate / PA "
                            "con sistema SDI)");
}

// Shortens the long Add call to what differs between the columns. Callers pass a size for the text
// types and 0 for the others.
void column(clsDefColumns &columns, const char *name, Kestrel_DataType type, int16_t size,
            Kestrel_UserAccessLevel edit, const QString &infoText, const QString &choices = {})
{
    columns.Add(QString::fromUtf8(name), type, size, {}, {}, edit, krulUserMissingParam, krulUserMissingParam, false,
                infoText, choices, {});
}

} // namespace

// Returns the code of the button pressed, which callers compare with modLibTools::vbYes. A
// function given to SetMessageBox must therefore answer with the same codes.
int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    if (const auto &box = messageBox()) return box(prompt, buttons, title);
    return modLibTools::MsgBox(prompt, buttons, title);
}

// Passing an empty function brings back the modLibTools box.
void SetMessageBox(std::function<int(const QString &, int, const QString &)> box) { messageBox() = std::move(box); }

// While no opener is set, OpenEnvoicePortal still resolves the address but then ends without
// opening it.
void SetAddressOpener(std::function<bool(const QString &)> opener) { addressOpener() = std::move(opener); }

bool IsEnvoiceDocument(clsDataSource &document)
{
    // As the e-invoicing sections select them: a type booked in the
    // accounts, and no receipt.
    return document.ColValueNum(QStringLiteral("TipoDocumento.Ambito")).toLong() != 3
           && document.ColValueBool(QStringLiteral("TipoDocumento.Contabilizza"));
}

// Answers true in two cases only: a rejected invoice whose resend the user confirms, and an
// invoice in the default branch that has Archiviato set. Other refusals show a message explaining
// the reason, except for an invalid row, which is refused silently.
bool CanSendEnvoice(clsDataSource &document)
{
    if (document.RowInvalid()) return false;
    if (!IsEnvoiceDocument(document)) {
        // Eligibility can fail for two reasons, so the receipt test is repeated to pick the
        // wording. Ambito 3 is shown as "scontrino"; a type that fails because Contabilizza is
        // false is shown by its own description.
        const bool receipt = document.ColValueNum(QStringLiteral("TipoDocumento.Ambito")).toLong() == 3;
        MsgBox(QStringLiteral("Il documento selezionato (")
                   + (receipt ? QStringLiteral("scontrino") : str(document, "TipoDocumento.Descrizione"))
                   + QStringLiteral(") non risulta idoneo per la Fatturazione Elettronica.\r\rSelezionarne una "
                                    "fattura valida e riprovare..."),
               kInformation, QString());
        return false;
    }
    const int state = int(document.ColValueNum(kStato).toLong());
    // Built ahead of the switch because the accepted, pending and rejected messages share these
    // lines.
    const QString progressive = QStringLiteral("Progressivo invio: ") + str(document, "ProgressivoInvio");
    const QString sent = QStringLiteral("Data invio: ") + formatted(document, "DataInvio");
    const QString checked = QStringLiteral("Data verifica invio: ") + formatted(document, "DataEsitoInvio");
    switch (state) {
    case kIgnored:
        MsgBox(QStringLiteral("<INVIO NON PREVISTO>\rQuesta fattura non risulta da inviare, verificare e "
                                           "confermare i dati per proseguire con la fatturazione.\r\r")
                                + invoiceLines(document),
                            kInformation, kTitle);
        return false;
    case kAccepted:
        MsgBox(QStringLiteral("<INVIO COMPLETATO>\rQuesta fattura risulta già inviata correttamente "
                                           "all'Agenzia delle Entrate.\r\r")
                                + progressive + u'\r' + sent + u'\r' + checked
                                + QStringLiteral("\r\rN.B.: Per ulteriori dettagli sull'esito di questo invio è possibile ")
                                + kConsult + QStringLiteral("..."),
                            kInformation, kTitle);
        return false;
    case kSent:
        // Yes only opens the portal. The state stays as it was, so the answer is false either way
        // and the invoice cannot be sent twice while a reply is awaited.
        if (MsgBox(QStringLiteral("<INVIO IN ATTESA>\rQuesta fattura risulta già inviata in attesa di una "
                                               "risposta dall'Agenzia delle Entrate.\r\r")
                                    + progressive + u'\r' + sent
                                    + QStringLiteral("\r\rPer acquisire l'esito di questo invio è possibile ") + kConsult
                                    + QStringLiteral(" in modo da aggiornarne lo stato...\r\rAccedere al portale adesso ?"),
                                modLibTools::vbYesNo | kInformation, kTitle)
            == modLibTools::vbYes)
            OpenEnvoicePortal(document);
        return false;
    case kRejected:
        // The second button is the default, so pressing Enter without reading does not resend.
        // Details are cut to 50 characters to keep the box small, and the dots follow even when
        // the text is shorter.
        return MsgBox(QStringLiteral("<INVIO CON ERRORI>\rQuesta fattura risulta già inviata all'Agenzia "
                                                  "delle Entrate con errori, ripetere l'invio ?\r\r")
                                       + progressive + u'\r' + sent + u'\r' + checked + QStringLiteral("\rDettagli : \r")
                                       + str(document, "DettagliEsitoInvio").left(50)
                                       + QStringLiteral("...\r\rN.B: Per ulteriori dettagli sull'esito di questo invio è "
                                                        "possibile ")
                                       + kConsult + QStringLiteral("..."),
                                   modLibTools::vbYesNo | kQuestion | modLibTools::vbDefaultButton2, kTitle)
               == modLibTools::vbYes;
    // Takes state 0 and any value without a case of its own, such as 5. Here Archiviato decides:
    // without it the invoice counts as unfinished and the user is asked to confirm the data first.
    default:
        if (document.ColValueBool(QStringLiteral("Archiviato"))) return true;
        MsgBox(QStringLiteral("<OPERAZIONE DA COMPLETARE>\rQuesta fattura non risulta completata "
                                           "correttamente, verificare e confermare i dati per proseguire con la "
                                           "fatturazione.\r\r")
                                + invoiceLines(document),
                            kInformation, kTitle);
        return false;
    }
}

// The result matters only when offerNext is true, since otherwise the box has just an OK button.
// menuPath is placed between square brackets in the text, so it should come without them.
int ShowEnvoiceProcedureInfo(const QString &menuPath, bool offerNext)
{
    QString text = QStringLiteral(
        "<INFORMAZIONI>\r\rE' possibile effettuare le seguenti operazioni per comunicare con l'Agenzia delle "
        "Entrate:\r\r1) Generare e inviare le fatture mediante l'apposita funzione [")
                   + menuPath
                   + QStringLiteral(
                       "] dopo la selezione dei dati di fatturazione.\r(si possono inviare solo quelle rimanenti o in "
                       "errore)\r\r2) Verificare periodicamente l'esito di quelle in attesa mediante il controllo "
                       "della propria casella di posta PEC o collegandosi al portale dell'Agenzia delle Entrate.\r"
                       "(aggiornare solo quelle da controllare o in errore)\r\rN.B.: In caso di esito con errore è "
                       "necessario aggiornare lo Stato Invio della fattura elettronica prima di riprovare\r(per "
                       "inviare di nuovo una fattura non deve essere attivo lo stato di attesa/da controllare)");
    if (offerNext) text += QStringLiteral("\r\rProcedere con la prossima ?");
    return MsgBox(text, (offerNext ? modLibTools::vbYesNo : modLibTools::vbOKOnly) | kInformation, kTitle);
}

void ShowEnvoiceReminder()
{
    MsgBox(QStringLiteral("<INFORMAZIONI>\r\rRicordati di controllare periodicamente le fatture rimanenti "
                                       "(da inviare) e di verificare la casella di posta (PEC) per aggiornare gli esiti "
                                       "di quelle già inviate..."),
                        kInformation, kTitle);
}

// With withState false, the state, outcome date, details and suggestion columns are left out, and
// only the progressive, sending date, file and identifier remain. Code that may meet such a table
// has to test for StatoInvio first, as ConfirmSentEnvoiceChange does.
void DefineSendStateColumns(clsDefColumns &columns, bool withState)
{
    column(columns, "ProgressivoInvio", krxdUCaseText, 10, krulUserSystem, info("Progressivo dell'invio "));
    if (withState)
        column(columns, "StatoInvio", krxdInteger, 0, krulUserAdmin, info("Stato dell'invio "),
               QStringLiteral("0|INVIO DA EFFETTUARE|1|INVIATO IN ATTESA DI RISPOSTA|2|COMPLETATO CON ESITO "
                              "POSITIVO|3|INVIO EFFETTUATO CON ERRORI|9|IGNORATO / PAUSA"));
    column(columns, "DataInvio", krxdDateTime, 0, krulUserSystem, info("Data dell'invio "));
    if (withState) {
        column(columns, "DataEsitoInvio", krxdDateTime, 0, krulUserAdmin, info("Data dell'esito "));
        column(columns, "DettagliEsitoInvio", krxdText, 255, krulUserAdmin, info("Dettagli dell'esito "));
        column(columns, "SuggerimentoEsitoInvio", krxdText, 255, krulUserAdmin, info("Suggerimento dell'esito "));
    }
    column(columns, "FileXML", krxdImageFileEmbedded, 0, krulUserSystem, QString());
    column(columns, "IdentificativoSDI", krxdUCaseText, 64, krulUserSystem,
           info("Eventuale identificativo assegnato dal sistema di interscambio "));
}

// Pass the same withState as to DefineSendStateColumns; otherwise the last index would name a
// column that was not defined.
void DefineSendStateIndexes(clsDefIndexes &indexes, bool withState)
{
    indexes.Add(QStringLiteral("ProgressivoInvio"), false);
    indexes.Add(QStringLiteral("DataInvio"), false);
    if (withState) indexes.Add(QStringLiteral("StatoInvio"), false);
}

// Works only while StatoInvio is being changed, so saving other edits leaves the dates alone. It
// expects the state columns to exist. A change to 0 or 9 passes through without touching any date.
void UpdateSendStateDates(clsDataSource &document)
{
    if (!document.ColValueChanging(kStato)) return;
    const int state = int(document.ColValueNum(kStato).toLong());
    if (state == kSent) {
        // A sending date already present is kept. Going from 3 to 1 with both dates filled leaves
        // DataInvio as it is and sets DataEsitoInvio and DettagliEsitoInvio to null, so the old
        // outcome does not cling to the new attempt.
        if (document.ColValueIsNull(kDataInvio)) document.setColValue(kDataInvio, clock::now());
        if (!document.ColValueIsNull(kDataEsito)) {
            document.setColValue(kDataEsito, com::Variant::null());
            document.setColValue(kDettagliEsito, com::Variant::null());
        }
        return;
    }
    // A rejection needs a reason, and details made only of blanks count as missing. The check
    // stands before the outcome date is filled in, and the field is marked before the error is
    // raised so that the mark is already in place.
    if (state == kRejected && document.ColValueStr(kDettagliEsito).trimmed().isEmpty()) {
        document.setRemarkableFieldName(kDettagliEsito);
        document.RaiseException(QStringLiteral("Per impostare l'esito con errori per l'invio [")
                                + document.ColValueStr(QStringLiteral("ProgressivoInvio"))
                                + QStringLiteral("] è necessario specificare anche i dettagli (vedi email di esito "
                                                 "dall'Agenzia delle Entrate"));
    }
    // Fills the outcome date only when it is empty, so a date entered by hand, for instance the
    // one given in the reply, is not overwritten.
    if ((state == kRejected || state == kAccepted) && document.ColValueIsNull(kDataEsito))
        document.setColValue(kDataEsito, clock::now());
}

// Meant to be called with the name of the column being edited. Only the invoice number, the
// invoice date and the state itself are guarded, and any other name returns at once.
void ConfirmSentEnvoiceChange(clsDataSource &document, const QString &column)
{
    if (column != u"NumeroFattura" && column != kStato && column != u"DataFattura") return;
    // ColExist comes first so that the state is not read on a table defined without it. Only an
    // accepted invoice asks for confirmation; pending and rejected ones can be edited without this
    // question.
    if (!document.ColExist(kStato) || document.ColValueNum(kStato).toLong() != kAccepted) return;
    document.RaiseConfirmation(oqmtGeneric,
                               QStringLiteral("<ATTENZIONE>\rSi sta cercando di variare gli estremi di una Fattura "
                                              "Elettronica inviata correttamente (con esito positivo), questo "
                                              "potrebbe comportare problemi fiscali con l'Agenzia delle "
                                              "Entrate...\r\rContinuare ?"),
                               true);
}

} // namespace quorvik::modXMLSDIUtility
