/*
 * Sends sale lines and the closing to a separate communication program as bracketed DDE commands.
 * NewSession opens the link that ExecuteSidCommand uses afterwards; a failed opening drops it, and
 * from then on each command is refused with an error. DDE errors are caught and raised again with
 * an Italian context for the operator.
 */
#include "quorvik/fiscal/vendor/clsSID.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/DdeClient.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <cstdint>

namespace quorvik {

namespace {

const QString kSid = QStringLiteral("SID Smart");
const QString kServer = QStringLiteral("Sidcomm95");

} // namespace

QString FormatSidNumber(double number)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0.3.
    QString text = QString::number(number, 'g', 15);
    // The shortest text of a value between -1 and 0 keeps its bare point.
    if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
    return text;
}

clsSID::clsSID() : m_link(std::make_unique<DdeLink>()) {}
clsSID::~clsSID() = default;

QString clsSID::FiscalPrinterDescription() const { return kSid; }

void clsSID::NewSession(int16_t &p_nCurrencyDecimals)
{
    m_currencyDecimals = p_nCurrencyDecimals;
    try {
        // Thrown inside the try, so a link dropped by an earlier failure gets the same advice to
        // start the program.
        if (!m_link) throw com::ComError(DdeLink::ddeNoChannel, QStringLiteral("DDE"), QStringLiteral("Collegamento DDE rimosso"));
        m_link->open(kServer, kServer);
    } catch (const com::ComError &e) {
        // The link goes as at destruction; later lines fail as refused.
        m_link.reset();
        throw com::ComError(e.number(), e.source(),
                            QStringLiteral("Assicurarsi che l'applicazione SMARTComm (") + kServer
                                + QStringLiteral(") sia stata avviata\r(") + e.description() + QLatin1Char(')'));
    }
}

void clsSID::ExecuteSidCommand(const QString &command, const QString &context)
{
    try {
        // Also thrown inside the try, so a missing link is reported with the caller's context like
        // a refused command.
        if (!m_link) throw com::ComError(DdeLink::ddeNoChannel, QStringLiteral("DDE"), QStringLiteral("Comando DDE senza una conversazione aperta"));
        m_link->execute(QLatin1Char('[') + command + QLatin1Char(']'));
    } catch (const com::ComError &e) {
        // The layer's numbers are positive, so the base is added; a number
        // whose sum with the base would not fit goes unchanged.
        const int64_t sum = int64_t(modOSWinUtil::kObjectErrorBase) + e.number();
        const int32_t number = e.number() >= modOSWinUtil::kObjectErrorBase && sum >= INT32_MIN ? int32_t(sum) : e.number();
        throw com::ComError(number, kSid,
                            fiscalDriverErrorText(e.number(), context + QStringLiteral("\r(") + e.description() + QLatin1Char(')')));
    }
}

void clsSID::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment, int16_t,
                      double)
{
    QString description = ReceiptLineDescription(p_strDescription);
    // The comma separates the fields of the command; one left in the description would shift the
    // price, department and quantity after it.
    description.replace(QLatin1Char(','), QLatin1Char(' '));
    // "Pane" at 1.5 in department 2, three pieces, goes as [Plu,Pane,1.5,2,3]. Signs are kept, so
    // a return needs no command of its own.
    ExecuteSidCommand(QStringLiteral("Plu,") + description + QLatin1Char(',') + FormatSidNumber(p_dblPrice) + QLatin1Char(',')
                          + QString::number(p_intDepartment) + QLatin1Char(',') + FormatSidNumber(p_dblCount),
                      QStringLiteral("Errore in invio PLU dati"));
}

void clsSID::EndSession(double, QString)
{
    // The total and the description are not sent, and the link is left in place.
    ExecuteSidCommand(QStringLiteral("CASH"), QStringLiteral("Errore in chiusura dello scontrino"));
}

void clsSID::CancelSession() {}
void clsSID::SendMessage(QString &) {}
void clsSID::SendDisplay(QString &) {}
void clsSID::SetParameters(std::vector<com::Variant> &) {}
bool clsSID::ExecuteFunction(int32_t &) { return false; }

} // namespace quorvik
