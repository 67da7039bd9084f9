/*
 * Prints a receipt through the vendor control's receipt-level calls, made synchronously and tested
 * one by one. SetParameters only stores the port, which NewSession opens before it begins the
 * receipt; SendData then adds sales or refunds, and EndSession or CancelSession finishes and
 * closes the port. Most answers pass through check, which raises the control's own ResultCode
 * together with an Italian text naming the step that failed.
 */
#include "quorvik/fiscal/vendor/clsRCHNucleo.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/HostedControl.h"
#include "quorvik/fiscal/vendor/modRCH.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik {

namespace {

const QString kNucleo = QStringLiteral(" RCH Nucleo / RCH Onda");
// A closing refused with the extended error "printer in the wrong state"
// counts as a closing done.
constexpr int32_t kExtendedError = 114;
constexpr int32_t kWrongState = 207;

} // namespace

clsRCHNucleo::clsRCHNucleo()
    : m_objRchComm(std::make_unique<HostedControl>(QStringLiteral("RCHNucleo.RchEcrNucleo"), QStringLiteral("objRCHEcrNucleo")))
{
}

clsRCHNucleo::~clsRCHNucleo() = default;

com::DispatchPtr clsRCHNucleo::RCHComm() const { return m_objRchComm->object(); }
QString clsRCHNucleo::FiscalPrinterDescription() const { return kNucleo; }

void clsRCHNucleo::RaiseNucleoError(int32_t code, const QString &context) const
{
    // The code appears in decimal and in hexadecimal: 114 gives "Errore N.114 (72)". The unsigned
    // cast makes a negative code print as its 32-bit pattern.
    QString text = QStringLiteral("Errore N.") + QString::number(code) + QStringLiteral(" (")
        + QString::number(uint32_t(code), 16).toUpper() + QLatin1Char(')');
    if (!context.isEmpty()) text += QStringLiteral("\r\r") + context;
    throw com::ComError(modOSWinUtil::kObjectErrorBase + code, kNucleo, text);
}

void clsRCHNucleo::check(const com::Variant &result, const QString &context) const
{
    if (result.toLong() == 0) return;
    // The answer only tells that the call failed; the code to report is fetched from ResultCode.
    RaiseNucleoError(m_objRchComm->get(QStringLiteral("ResultCode")).toLong(), context);
}

void clsRCHNucleo::SetParameters(std::vector<com::Variant> &p)
{
    m_objRchComm->call(QStringLiteral("RCHClose"));
    // Takes effect at the next NewSession, which passes the port to RCHOpen.
    m_port = p.at(0).toInteger();
}

void clsRCHNucleo::NewSession(int16_t &p_nCurrencyDecimals)
{
    m_currencyDecimals = p_nCurrencyDecimals;
    // The port as the language's Str writes a number: a blank for its sign.
    m_lastResult = m_objRchComm->call(QStringLiteral("RCHOpen"), {com::Variant(QLatin1Char(' ') + QString::number(m_port))}).toLong();
    // The answer of RCHOpen is itself raised as the error code, so this call does not go through
    // check.
    if (m_lastResult != 0) RaiseNucleoError(m_lastResult, {});
    // No event handler is set in this class and each result is taken from the call's answer, so
    // asynchronous mode goes off before the first receipt call.
    m_objRchComm->let(QStringLiteral("AsyncMode"), false);
    check(m_objRchComm->call(QStringLiteral("BeginFiscalReceipt"), {com::Variant(true)}), QStringLiteral("Apertura dello scontrino"));
}

void clsRCHNucleo::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                            int16_t, double)
{
    const QString description = ReceiptLineDescription(p_strDescription);
    if (p_dblPrice < 0 || p_dblCount < 0) {
        // A refund has no quantity argument, so the whole line goes as one positive amount: -1.25
        // by 3 is sent as "375" with two decimals. Currency first rounds the product to four
        // decimals.
        const double amount = com::Currency::fromDouble(std::fabs(p_dblPrice) * std::fabs(p_dblCount)).toDouble();
        check(m_objRchComm->call(QStringLiteral("PrintRecRefund"),
                                 {com::Variant(description), com::Variant(modRCH::AmountToMinorUnits(amount, m_currencyDecimals))}),
              QStringLiteral("Invio del Reso"));
        return;
    }
    const double price = std::fabs(p_dblPrice);
    // A whole quantity as the language rounds it: an exact half to the even neighbour.
    const int32_t quantity = int32_t(std::nearbyint(p_dblCount));
    // Unlike the refund, a sale sends the unit price with the quantity beside it: three at 1.20 go
    // as "120" and 3, and the price is repeated as a Currency.
    check(m_objRchComm->call(QStringLiteral("PrintRecItem"),
                             {com::Variant(description), com::Variant(modRCH::AmountToMinorUnits(price, m_currencyDecimals)),
                              com::Variant(quantity), com::Variant(int32_t(p_intDepartment)),
                              com::Variant(com::Currency::fromDouble(price))}),
          QStringLiteral("Invio descrizione"));
}

void clsRCHNucleo::EndSession(double, QString)
{
    check(m_objRchComm->call(QStringLiteral("PrintRecTotal"), {com::Variant(int32_t(0)), com::Variant(int32_t(0)), com::Variant(QString())}),
          QStringLiteral("Totale scontrino"));
    // Tested by hand instead of through check because one refusal is accepted: only result 114
    // together with extended code 207 goes on to close the port, and any other pair raises.
    if (m_objRchComm->call(QStringLiteral("EndFiscalReceipt"), {com::Variant(false)}).toLong() != 0) {
        const int32_t result = m_objRchComm->get(QStringLiteral("ResultCode")).toLong();
        const int32_t extended = m_objRchComm->get(QStringLiteral("ResultCodeExtended")).toLong();
        if (result != kExtendedError || extended != kWrongState) RaiseNucleoError(result, QStringLiteral("Chiusura dello scontrino"));
    }
    m_objRchComm->call(QStringLiteral("RCHClose"));
}

void clsRCHNucleo::CancelSession()
{
    // A refused void raises here, before the port is closed.
    check(m_objRchComm->call(QStringLiteral("PrintRecVoid")), QStringLiteral("Annullamento scontrino"));
    m_objRchComm->call(QStringLiteral("RCHClose"));
}

void clsRCHNucleo::SendMessage(QString &) {}
void clsRCHNucleo::SendDisplay(QString &) {}
bool clsRCHNucleo::ExecuteFunction(int32_t &) { return false; }

} // namespace quorvik
