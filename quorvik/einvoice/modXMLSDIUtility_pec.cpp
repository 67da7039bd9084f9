// Sending invoices to the exchange system by certified mail: the
// destination and its dialog, the message handed to the user's mail
// program, the automatic send over SMTP, the start notice and the lookup
// in the code lists.

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/einvoice/einvoice_p.h"
#include "quorvik/einvoice/modMailKitTools.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "util/modGlobal_connstring.h"
#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace quorvik::modXMLSDIUtility {

namespace {

const QString kPecTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
// The values are bit flags joined with |: 4 | 64 | 256 gives 324, a Yes/No box with the
// information icon and the second button, No, as its default. A question that changes or ends
// something uses that default, so a hasty Enter changes nothing.
constexpr int kPecYesNo = 4, kPecInformation = 64, kPecQuestion = 32, kPecExclamation = 48, kPecDefaultSecond = 256;
constexpr int kPecYes = 6;

// The one set of window callbacks shared by all the functions here, built on first use. Each
// callback may be unset and is tested before it is called: without showError a plain message box
// is used, without inputBox the input counts as cancelled, without showText the preview counts as
// not confirmed.
SendWindows &windows()
{
    static SendWindows w;
    return w;
}

using MailProgram = std::function<bool(const QString &, const QString &, const QString &, const QString &)>;
MailProgram &mailProgram()
{
    static MailProgram program;
    return program;
}

QString parameterValue(clsDataSource &source, const char *name)
{
    // Trimming makes a parameter that holds only trailing blanks count as empty, so the callers'
    // fall back to the configuration still takes place.
    return einvoice::rtrim(source.GetSysParam(QString::fromLatin1(name), QString()));
}

QString setting(const char *key)
{
    return SettingsSection(kProductName, QStringLiteral("Configuration")).text(QString::fromLatin1(key)).trimmed();
}

QString storedDestination(clsDataSource &source) { return einvoice::parameterDetails(source, "SYS_DestEmailSDI"); }

// The data source's own parameter wins over the program's configuration, which is read only when
// the parameter is empty. The result may be a list separated by semicolons; GetSDIDestinationEmail
// takes it apart.
QString firstSendAddress(clsDataSource &source)
{
    const QString own = parameterValue(source, "eEnvoiceSendFirstEmail");
    return own.isEmpty() ? setting(kFirstSendAddressSetting) : own;
}

QString predefinedAddresses(clsDataSource &source)
{
    const QString own = parameterValue(source, "eEnvoiceSendEmails");
    return own.isEmpty() ? setting(kSendAddressesSetting) : own;
}

/// "number DEL date" of the invoice, as the data source shows them.
QString invoiceReference(clsDataSource &source)
{
    auto reference = [&](const char *number, const char *date) {
        return source.ColValueStr(QString::fromLatin1(number)) + QStringLiteral(" DEL ")
               + source.FormattedColValue(QString::fromLatin1(date), false, false, com::Variant::missing(), false, false);
    };
    // Both columns of a pair must exist before either is read, and the invoice's own pair goes
    // before the general one. With neither pair the reference is empty, and the preview then shows
    // the subject without its "FATTURA ..." prefix.
    if (source.ColExist(QStringLiteral("NumeroFattura")) && source.ColExist(QStringLiteral("DataFattura")))
        return reference("NumeroFattura", "DataFattura");
    if (source.ColExist(QStringLiteral("Numero")) && source.ColExist(QStringLiteral("Data")))
        return reference("Numero", "Data");
    return {};
}

/// The message's text names the file it carries, not the folder of this
/// workstation that the file was written to.
QString messageBody(clsDataSource &source, const QString &sender, const QString &xmlPath)
{
    return QStringLiteral("FATTURA ") + invoiceReference(source) + QStringLiteral(" - PEC MITTENTE: ") + sender
           + QStringLiteral(" - ALLEGA FILE: ") + QFileInfo(xmlPath).fileName();
}

} // namespace

void SetSendWindows(SendWindows w) { windows() = std::move(w); }

// Only the fall back adds the error's description to the text; a showError callback gets the whole
// error and decides itself what to show.
void ShowSendError(const QString &message, const QString &title, const com::ComError &error)
{
    if (windows().showError) {
        windows().showError(message, title, error);
        return;
    }
    MsgBox(message + QStringLiteral("\r\r") + error.description(), 16, title);
}

void SetMailProgram(MailProgram program) { mailProgram() = std::move(program); }

// Fits the MailProgram signature, so it can be handed to SetMailProgram. A failure has already
// been shown to the user when false comes back.
bool OpenMailProgram(const QString &to, const QString &subject, const QString &body, const QString &attachment)
{
    QString failure;
    // Without an attachment an empty list is passed, not a list holding one empty path.
    if (modOSWinUtil::OpenMailMessage({to}, subject, body, attachment.isEmpty() ? QStringList() : QStringList{attachment},
                                      failure))
        return true;
    MsgBox(QStringLiteral("<INVIO NON EFFETTUATO>\rIl programma di posta non è stato avviato: ") + failure + u'.',
           kPecExclamation, kPecTitle);
    return false;
}

// The index counts from 0 in a list separated by semicolons: of "first;second", 1 gives "second"
// and 2 gives an empty text, not an error. With firstSend the stored destination is passed over
// even when there is one.
QString GetSDIDestinationEmail(clsDataSource &source, int16_t index, bool firstSend)
{
    QString address = storedDestination(source);
    if (address.isEmpty() || firstSend) address = firstSendAddress(source);
    return address.split(u';').value(index);
}

// True means that destination holds an address to use. It is overwritten with the stored one
// before any question, so a caller that gets false back finds the stored value there, possibly
// empty, and not what it passed in.
bool ChangeSDIDestinationEmail(clsDataSource &source, bool force, QString &destination)
{
    const QString first = firstSendAddress(source);
    const QString list = predefinedAddresses(source);
    destination = storedDestination(source);
    if (!destination.isEmpty() && !force) return true;
    // With nothing stored this is the first of the first-send addresses, otherwise the first of
    // the stored ones. It is both shown in the question and offered as the initial input.
    const QString current = GetSDIDestinationEmail(source, 0, destination.isEmpty());
    const int answer = MsgBox(
        QStringLiteral("<ATTENZIONE>\rL'invio della prima fattura all'Agenzia delle Entrate (mediante PEC) deve essere "
                       "effettuato ad un indirizzo generico (es. ")
            + first
            + QStringLiteral(")\rPer gli invii successivi usare l'indirizzo ottenuto in risposta al primo invio, in "
                             "alternativa è possibile usare uno di quelli predefiniti (es. ")
            + list.split(u';').value(0)
            + QStringLiteral(").\r\rAttualmente non risulta ancora impostato l'indirizzo assegnato (dopo il primo "
                             "invio), quello identificato\rè il seguente: \r")
            + current + QStringLiteral("\r\rVuoi cambiare l'indirizzo ?"),
        kPecYesNo | kPecInformation | kPecDefaultSecond, kPecTitle);
    if (answer != kPecYes) return false;
    QString proposal = current;
    // The loop ends only with a cancelled input or a confirmed address. An invalid entry brings
    // back the earlier proposal, while a valid one that was not confirmed becomes the new
    // proposal, to be corrected instead of typed again.
    for (;;) {
        const QString prompt = QStringLiteral("Imposta un indirizzo di destinazione valido per l'invio delle Fatture "
                                              "Elettroniche mediante PEC\r\rPrimo invio: ")
                               + first + QStringLiteral("\r\r");
        const QString typed = windows().inputBox ? windows().inputBox(prompt, kPecTitle, proposal) : QString();
        // An empty text stands for cancelling, and also for a missing input callback; without this
        // exit that case would ask for ever.
        if (typed.isEmpty()) return false;
        if (!IsValidEmailAddress(typed)) {
            MsgBox(QStringLiteral("L'indirizzo email non è valido"), 0, kPecTitle);
            continue;
        }
        if (MsgBox(QStringLiteral("Il nuovo indirizzo email da utilizzare per l'invio delle Fatture Elettroniche "
                                  "tramite PEC è il seguente:\r")
                       + typed + QStringLiteral("\r\rConfermi ?"),
                   kPecYesNo | kPecQuestion, kPecTitle)
            != kPecYes) {
            proposal = typed;
            continue;
        }
        // The address goes into the parameter's details, where storedDestination reads it. The
        // parameter's own value is read back and written again so that it stays as it was.
        source.SetSysParam(QStringLiteral("SYS_DestEmailSDI"),
                           source.GetSysParam(QStringLiteral("SYS_DestEmailSDI"), QString()), typed);
        destination = typed;
        return true;
    }
}

// Shows the preview until it is confirmed or given up, with a possible change of destination
// between two turns. programFailed, which may be null, tells two kinds of false apart: true when
// the user confirmed but the mail program did not open, false when the user gave up.
bool SendEnvoicePECManual(clsDataSource &source, const QString &sender, QString &destination, const QString &xmlPath,
                          const QString &subject, bool *programFailed)
{
    if (programFailed) *programFailed = false;
    for (;;) {
        const QString reference = invoiceReference(source);
        const QString preview =
            QStringList{QStringLiteral("Per inviare la fattura all'Agenzia delle Entrate è necessario assicurarsi"),
                        QStringLiteral("che siano impostati correttamente i seguenti dati prima di confermare:"),
                        QString(),
                        QStringLiteral("OGGETTO: "),
                        (reference.isEmpty() ? QString() : QStringLiteral("FATTURA ") + reference + QStringLiteral(" - "))
                            + subject,
                        QString(),
                        QStringLiteral("PEC MITTENTE: "),
                        sender,
                        QString(),
                        QStringLiteral("DESTINAZIONE: "),
                        destination,
                        QString(),
                        QStringLiteral("FILE XML: "),
                        xmlPath,
                        QString(),
                        QStringLiteral("I dati verranno riportati nella prossima email."),
                        QStringLiteral("Per modificare l'email di destinazione oppure se si intende"),
                        QStringLiteral("annullare l'operazione premere [Annulla].")}
                .join(QStringLiteral("\r\n"));
        const bool confirmed =
            windows().showText && windows().showText(preview, kPecTitle + QStringLiteral(" - ANTEPRIMA DI INVIO"));
        if (confirmed) {
            // The desktop's mail program takes recipient, subject, body and
            // the attached file as separate values, so nothing is cut or
            // escaped as a mail address would need.
            const QString body = messageBody(source, sender, xmlPath);
            const auto &program = mailProgram();
            // The program is tested first because calling an empty std::function throws; an unset
            // one is reported as a failed opening.
            const bool opened = program && program(destination, subject, body, xmlPath);
            if (programFailed) *programFailed = !opened;
            return opened;
        }
        QString question = QStringLiteral("Vuoi modificare l'indirizzo di destinazione dell'Agenzia delle Entrate per "
                                          "l'invio delle fatture ?");
        const QString stored = storedDestination(source);
        if (!stored.isEmpty()) question += QStringLiteral("\r\rAttuale:\r") + stored;
        // Answering No, the default, gives up the whole send; it does not go back to the preview.
        if (MsgBox(question, kPecYesNo | kPecQuestion | kPecDefaultSecond, QString()) != kPecYes) return false;
        // The change is forced, since otherwise a stored address would be accepted without asking
        // and the same preview would come back. On success destination holds the new address,
        // which the next turn shows.
        if (!ChangeSDIDestinationEmail(source, true, destination)) return false;
    }
}

bool SendEnvoicePECAutomatic(clsDataSource &source, const QString &sender, const QString &, const QString &xmlPath,
                             const QString &subject)
{
    // Reading the parameters lies inside the try as well, so a ComError raised there is shown and
    // turned into false just like one from the send. Exceptions of other types pass through to the
    // caller.
    try {
        const QString server = source.GetSysParamDetails(QStringLiteral("SYS_PEC_SMTP"), QString());
        const QString portText = source.GetSysParamDetails(QStringLiteral("SYS_PEC_SMTP_Port"), QStringLiteral("465"));
        // Val takes the number at the start of the text, so "465 ssl" gives 465 and a text without
        // a number gives 0.
        const double port = vb::Val(com::Variant(portText));
        // The range is checked on the rounded value, the same one that is cast to int16_t below:
        // 32767.4 passes as 32767, 40000 raises the overflow error. The check must come before the
        // cast, because converting a double outside the range is undefined.
        if (std::nearbyint(port) > 32767 || std::nearbyint(port) < -32768) com::raiseError(com::vbErrOverflow);
        const QString user = source.GetSysParamDetails(QStringLiteral("SYS_PEC_User"), QString());
        const QString password =
            ::modGlobal::ScramblePassword(source.GetSysParamDetails(QStringLiteral("SYS_PEC_Password"), QString()), true);
        const QString recipient = storedDestination(source);
        // The message carries the shop's name as its sender's name.
        const QString shop = source.GetSysParamDetails(QStringLiteral("SYS_Name"), QString()).trimmed();
        return modMailKitTools::SMTPSend(recipient, subject, messageBody(source, sender, xmlPath), sender,
                                         shop.isEmpty() ? sender : shop, server,
                                         user, password, xmlPath, false, QString(), QString(),
                                         int16_t(std::nearbyint(port)));
    } catch (const com::ComError &e) {
        ShowSendError(QStringLiteral("Invio automatico della fattura tramite SMTP fallito, verificare i relativi "
                                     "parametri di configurazione"),
                      QString(), e);
        return false;
    }
}

QString GetEnvoiceStartNotice(const QDate &startDate)
{
    // The short date form leaves out the time, so the start of the day serves only to make a full
    // date value of the QDate.
    const QString day =
        vb::FormatDateTime(com::Variant(com::fromQDateTime(startDate.startOfDay())), com::Variant(vb::vbShortDate)).toString();
    return QStringLiteral("<INFORMAZIONI>\r\rDal ") + day
           + QStringLiteral(" entra in vigore la Fatturazione Elettronica quindi è necessario inviare ogni fattura "
                            "emessa all'Agenzia delle Entrate mediante le apposite funzioni.\rSi consiglia di "
                            "verificare giornalmente lo stato delle fatture da inviare e gli esiti eventualmente da "
                            "acquisire per quelle in attesa di risposta.");
}

// The list alternates codes and descriptions: in "A|Alfa|B|Beta" the code "B" is found at 2 and
// its description at 3. Stepping by two keeps a description from being taken for a code. The
// comparison is exact, and description is left untouched when nothing matches.
bool FindCodeDescription(const QString &list, const QString &code, QString &description)
{
    const QStringList items = list.split(u'|');
    for (qsizetype i = 0; i < items.size(); i += 2) {
        if (items[i] == code) {
            // value() gives an empty text when the last code has no description after it, where
            // items[i + 1] would run past the end.
            description = items.value(i + 1);
            return true;
        }
    }
    return false;
}

} // namespace quorvik::modXMLSDIUtility
