#include "quorvik/fiscal/modFiscalPrinter.h"

#include "quorvik/fiscal/FiscalDrivers.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "serial/MSComm.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"

namespace quorvik {

namespace {

std::shared_ptr<itfFiscalPrinter> &currentDriver()
{
    static std::shared_ptr<itfFiscalPrinter> driver;
    return driver;
}

} // namespace

itfFiscalPrinter::~itfFiscalPrinter() = default;

itfFiscalPrinter *CurrentFiscalPrinter() { return currentDriver().get(); }
std::shared_ptr<itfFiscalPrinter> CurrentFiscalPrinterRef() { return currentDriver(); }
bool &FiscalPrinterActive() { return program().options.FiscalPrinterEnabled; }
bool &ReceiptInProgress()
{
    static bool inProgress = false;
    return inProgress;
}

int16_t RCHSpeedCode(const QString &portParam)
{
    static const struct {
        const char *speed;
        int16_t code;
    } kSpeeds[] = {{"1200", 1}, {"2400", 2}, {"4800", 4}, {"9600", 8}};
    for (const auto &s : kSpeeds)
        if (portParam.left(4) == QLatin1String(s.speed)) return s.code;
    if (portParam.left(5) == QLatin1String("19200")) return 16;
    return 0;
}

int16_t RCHDataBitsCode(const QString &portParam)
{
    QString compact = portParam;
    compact.remove(QLatin1Char(' '));
    return compact.contains(QLatin1String(",7")) ? 2 : 3;
}

bool CreateFiscalPrinter(bool releaseOnly)
{
    currentDriver().reset();
    if (releaseOnly) return true;
    const FiscalPrinterParam &settings = fiscalPrinterParam();
    if (settings.Type == 99) return true;
    const FiscalParameters kind = fiscalParametersOf(settings.Type);
    if (kind == FiscalParameters::None) return false;

    currentDriver() = makeFiscalDriver(settings.Type);
    std::vector<com::Variant> parameters;
    switch (kind) {
    case FiscalParameters::PortAndText:
        parameters = {com::Variant(settings.COMPortNumber), com::Variant(settings.COMPortParam)};
        break;
    case FiscalParameters::PortOnly:
        parameters = {com::Variant(settings.COMPortNumber)};
        break;
    case FiscalParameters::RCHCodes: {
        const int16_t speed = RCHSpeedCode(settings.COMPortParam);
        if (speed == 0) {
            FiscalMsgBox(QStringLiteral("Velocita' imposta non valida (1200,2400,4800,9600 o 19200)"), 48);
            currentDriver().reset();
            return false;
        }
        parameters = {com::Variant(settings.COMPortNumber), com::Variant(speed),
                      com::Variant(RCHDataBitsCode(settings.COMPortParam))};
        break;
    }
    case FiscalParameters::None:
        break;
    }
    // Held locally: SetParameters may find the driver released by a
    // window message it let run.
    const std::shared_ptr<itfFiscalPrinter> driver = currentDriver();
    driver->SetParameters(parameters);
    return true;
}

namespace {

// A character as a printer takes it: the five accented letters without
// their accent, digits and unaccented letters as they are, anything else
// a blank.
char16_t cleanPrinterChar(char16_t c)
{
    switch (c) {
    case u'à': return u'a';
    case u'è':
    case u'é': return u'e';
    case u'ò': return u'o';
    case u'ù': return u'u';
    default:
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ? c : u' ';
    }
}

} // namespace

QString CleanPrinterText(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : text) *to++ = QChar(cleanPrinterChar(c.unicode()));
    return out;
}

QString ReceiptLineDescription(const QString &text, int length)
{
    // The cleaning keeps every character's place: the part the line takes
    // is cleaned alone, and put in capitals in the same pass, one line of a
    // receipt after the other.
    QString description(std::min<qsizetype>(text.size(), std::max(0, length)), Qt::Uninitialized);
    QChar *to = description.data();
    for (qsizetype i = 0; i < description.size(); ++i) {
        const char16_t c = cleanPrinterChar(text[i].unicode());
        *to++ = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    }
    qsizetype kept = description.size();
    while (kept > 0 && description[kept - 1] == QLatin1Char(' ')) --kept;
    description.truncate(kept);
    return description;
}

QString ReceiptLineDescription(const QString &text)
{
    return ReceiptLineDescription(text, fiscalPrinterParam().DescriptionLen);
}

void ClearInput(MSComm &comm)
{
    while (comm.InBufferCount() > 0) {
        comm.setInputLen(0);
        comm.setInputMode(0);
        com::Err().clear();
        try {
            if (comm.Input().isEmpty()) return;
        } catch (const com::ComError &) {
            return;
        }
    }
}

bool VerifyFiscalPrinter()
{
    bool createdHere = false;
    try {
        if (!CurrentFiscalPrinter()) {
            // Marked before the creation: a driver whose port failed to
            // open is released with the others made here.
            createdHere = true;
            if (!CreateFiscalPrinter(false)) return false;
        }
        const std::shared_ptr<itfFiscalPrinter> driver = currentDriver();
        int16_t decimals = 0;
        driver->NewSession(decimals);
        // An empty receipt reaches nothing on several registers: a text on
        // the customer's display is one command the register must answer,
        // and it prints nothing.
        QString display = QStringLiteral("VERIFICA COMUNICAZIONE");
        driver->SendDisplay(display);
        driver->EndSession(0, QString());
    } catch (const com::ComError &e) {
        com::Err().set(e);
        FiscalShowError(e, QStringLiteral("ACCESSO AL DISPOSITIVO NON RIUSCITO"));
        AbortFiscalSession(createdHere);
        return false;
    }
    if (createdHere) CreateFiscalPrinter(true);
    return true;
}

void AbortFiscalSession(bool releaseDriver)
{
    try {
        if (const std::shared_ptr<itfFiscalPrinter> driver = currentDriver()) driver->CancelSession();
    } catch (const com::ComError &) {
        // The receipt is given up whatever the device answers: the failure
        // that brought the caller here is the one it reports.
    }
    if (releaseDriver) CreateFiscalPrinter(true);
}

} // namespace quorvik
