// The payment sections (customer and supplier payments and instalments by
// state), the subject ledger with its opening balance, and the
// electronic-invoice views of the sales documents by send state.

#include "quorvik/ui/shell/sections/SectionCases_p.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "com/TextValues.h"

namespace quorvik {

// Decides which keys FillElectronicInvoiceSections accepts. Its seven names must stay in step with
// kSendStates: a name only here gives a view with no send-state condition, and a name only there
// is never reached.
bool IsElectronicEnvoiceSection(const QString &section)
{
    static const char16_t *const kViews[] = {u"Fatture Inviate",           u"Fatturazione Elettronica",
                                             u"Fatture Inviate in Attesa", u"Fatture Inviate Correttamente",
                                             u"Fatture Inviate con Errori", u"Fatture Rimanenti",
                                             u"Fatture Ignorate"};
    for (const char16_t *view : kViews)
        if (section == QStringView(view)) return true;
    return false;
}

namespace sections {

namespace {

// One payment key answered without a question. The where text is complete in itself unless
// whereAfterToday is set; then it must end in an open comparison, because today's date is put
// straight after it.
struct PaymentList {
    const char *key;
    const char *table;
    const char *where;
    /// What is still open shows whatever its date.
    bool keepDateColumn;
    /// The selection ends with today's date: `where` & T & `whereAfterToday`.
    const char *whereAfterToday = nullptr;
};

// A customer instalment marked DaVerificare still counts as open in "In Scadenza" even when Pagato
// is set. Insoluto rows are kept out of both "In Scadenza" and "Scaduti" and have lists of their
// own. The supplier lists use neither flag.
const PaymentList kPaymentLists[] = {
    {"Pagamenti Clienti Saldati", "PagamentiCliente", "Saldato", false},
    {"Pagamenti Clienti da Saldare", "PagamentiCliente", "Not Saldato", true},
    {"Pagati (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente", "Pagato", false},
    {"Annullati (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente", "Annullato", false},
    {"Pagati da Verificare (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente", "DaVerificare", true},
    {"Insoluti (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente", "Insoluto", true},
    {"Insoluti da Saldare (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "Insoluto And Not Note Like '%== PAGATO ==%'", true},
    {"In Scadenza (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "(Not Pagato Or DaVerificare) And Not Insoluto And Not Annullato", false},
    {"Scaduti (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "Not Pagato And Not Insoluto And DataScadenza<", true, " And Not Annullato"},
    {"Acquisti Fornitori Saldati", "AcquistoFornitori", "Saldato", false},
    {"Acquisti Fornitori da Saldare", "AcquistoFornitori", "Not Saldato", true},
    {"Pagati (Dettagli Acquisti Fornitori)", "DettagliAcquistoFornitori", "Pagato", false},
    {"Annullati (Dettagli Acquisti Fornitori)", "DettagliAcquistoFornitori", "Annullato", false},
    {"In Scadenza (Dettagli Acquisti Fornitori)", "DettagliAcquistoFornitori", "Not Pagato And Not Annullato", false},
    {"Scaduti (Dettagli Acquisti Fornitori)", "DettagliAcquistoFornitori", "Not Pagato And DataScadenza<", true,
     " And Not Annullato"},
};

// Shows the PrimaNota rows of one subject. When the list is closed without a choice, selection,
// caption and opening balance are left alone and the view opens on PrimaNota without a subject.
void subjectLedger(SectionQuery &q, SectionCaseHost &host)
{
    const PickedRow subject = pickRow(host, {.table = "Soggetti", .descriptionColumn = "RagioneSociale"});
    if (subject.chosen()) {
        q.SelWhere = containerSelection(host, "PrimaNota", "Soggetto", subject.oid);
        q.ViewCaption = QStringLiteral("Soggetto: ") + subject.text("RagioneSociale");
        // The balance does not travel in the SectionQuery but through the host, where the window
        // reads it with openingBalance() after FillSectionQuery returns. The read relies on rows
        // still standing on the chosen row.
        host.setOpeningBalance(subject.rows->ColValueNum(QStringLiteral("ImportoSaldoIniziale")).toDouble());
    }
    q.TableName = QStringLiteral("PrimaNota");
}

// Each condition starts with " AND " because it is appended to the fixed selection, which already
// holds its first terms.
struct SendState {
    const char *key;
    // A Null StatoInvio fails every comparison, even <>, so a condition that is to keep such
    // documents names IS NULL itself, as "Fatture Rimanenti" does.
    const char *condition;
};

// Numbers are the send states: 0 to send, 1 waiting for the answer,
// 2 completed, 3 sent with errors, 9 ignored or paused.
const SendState kSendStates[] = {
    {"Fatture Inviate", " AND (StatoInvio IS NULL OR StatoInvio=0 OR StatoInvio=3)"},
    {"Fatture Inviate in Attesa", " AND StatoInvio=1"},
    {"Fatture Inviate Correttamente", " AND StatoInvio=2"},
    {"Fatture Inviate con Errori", " AND StatoInvio=3"},
    {"Fatture Rimanenti", " AND (StatoInvio IS NULL OR (StatoInvio<>2 AND StatoInvio<>9))"},
    {"Fatture Ignorate", " AND StatoInvio=9"},
    {"Fatturazione Elettronica", " AND StatoInvio<>9"},
};

} // namespace

bool FillPaymentSections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    const QString &key = node.Key;
    for (const PaymentList &list : kPaymentLists) {
        if (key != QString::fromUtf8(list.key)) continue;
        q.TableName = QString::fromUtf8(list.table);
        q.SelWhere = QString::fromUtf8(list.where);
        if (list.whereAfterToday) {
            // Midnight of today, so an instalment due today is not yet overdue: DataScadenza<
            // keeps yesterday and earlier.
            const com::Variant today(com::fromQDateTime(host.today().startOfDay()));
            q.SelWhere += clsDatabase::FormatDateTimeForQuery(today, false, true)
                + QString::fromUtf8(list.whereAfterToday);
        }
        if (list.keepDateColumn) q.KeepDateColumn = true;
        return true;
    }
    if (key == u"Lista Mastrino (Cliente/Fornitore)") {
        subjectLedger(q, host);
        return true;
    }
    return false;
}

bool FillElectronicInvoiceSections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    if (!IsElectronicEnvoiceSection(node.Key)) return false;
    const QDate start = host.electronicInvoiceStartDate();
    // Goes to SelWhereFixed and leaves SelWhere alone. A document needs a non-zero Numero, a date
    // from the start day on, Archiviato set, and a type that has Contabilizza and is not for
    // receipts (Ambito 3). The # literal takes the month first, hence jetDate.
    q.SelWhereFixed = QStringLiteral("Not Numero Is Null AND Numero<>0") + QStringLiteral(" AND Data>=#")
        + jetDate(start) + QLatin1Char('#') + QStringLiteral(" AND TipoDocumento.Ambito<>3")
        + QStringLiteral(" AND Archiviato AND TipoDocumento.Contabilizza");
    for (const SendState &state : kSendStates)
        if (node.Key == QString::fromUtf8(state.key)) q.SelWhereFixed += QString::fromUtf8(state.condition);
    q.TableName = QStringLiteral("Vendite");
    q.SelOrderBy = QStringLiteral("AnnoRiferimento,Numero");
    // The nested IIF tests 2, 3, 1 and 9 in turn; 0 falls through to DA INVIARE, and so does Null,
    // since a comparison with Null is not true.
    q.SelFields = QStringLiteral("*,IIF(StatoInvio=2,'OK',IIF(StatoInvio=3,'IN ERRORE',IIF(StatoInvio=1,'DA "
                                 "CONTROLLARE',IIF(StatoInvio=9,'IGNORATO/PAUSA','DA INVIARE')))) AS "
                                 "Stato,Data,Numero,Cliente,ProgressivoInvio,DataInvio,DataEsitoInvio,"
                                 "DettagliEsitoInvio");
    q.DateColumn = QStringLiteral("Data");
    q.KeepDateColumn = true;
    q.OpenAlways = true;
    q.UnlimitedShortSearch = true;
    q.JoinChildTableSupport = true;
    return true;
}

} // namespace sections

} // namespace quorvik
