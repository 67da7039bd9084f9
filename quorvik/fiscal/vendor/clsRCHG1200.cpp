/*
 * Turns each step of a receipt into a text of key codes, hands it to the vendor control and waits
 * for the control to report its end. The two concrete classes differ only in the Model table they
 * give the base. m_status ties the parts together: RCHOpen, RCHSend and the control's event write
 * it, WaitRCHResult tests it and RaiseRCHError builds the error from it. NewSession must open the
 * port before lines are sent, and EndSession or CancelSession closes it.
 */
#include "quorvik/fiscal/vendor/clsRCHG1200.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/HostedControl.h"
#include "quorvik/fiscal/vendor/modRCH.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace quorvik {

namespace {

// A key code sent to the register; it only shares its number with the status kStatusAccepted.
constexpr int32_t kEndOfReceipt = 1001;

const clsRCHEcrDriver::Model kG1200 = {
    .modello = 2, .digitBase = 1200, .separator = 1046, .departmentBase = 1100, .negative = 1032,
    .startOrCancel = 1040, .fullPortParameters = true, .describedRecords = true, .strictWait = true,
    .description = "RCH G1200",
};
const clsRCHEcrDriver::Model kG600 = {
    .modello = 1, .digitBase = 1128, .separator = 1033, .departmentBase = 1063, .negative = 1023,
    .startOrCancel = 1028, .fullPortParameters = false, .describedRecords = false, .strictWait = false,
    .description = "RCH G600",
};

// Padded with zeros to four digits, since codes are joined without a separator and a shorter one
// would shift those after it.
QString code(int32_t key) { return QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0')); }

} // namespace

// The model is held by reference and must outlive the driver; both tables above have static
// storage.
clsRCHEcrDriver::clsRCHEcrDriver(const Model &model)
    : m_model(model), m_objRchComm(std::make_unique<HostedControl>(QStringLiteral("RCHCom.RCHEcr"), QStringLiteral("objRCHEcr")))
{
    m_objRchComm->ObjectEvent = [this](const ControlEventInfo &e) { onEvent(e); };
    m_objRchComm->let(QStringLiteral("Mode"), int32_t(1));
    m_objRchComm->let(QStringLiteral("Modello"), m_model.modello);
}

clsRCHEcrDriver::~clsRCHEcrDriver() = default;

clsRCHG1200::clsRCHG1200() : clsRCHEcrDriver(kG1200) {}
clsRCHG600::clsRCHG600() : clsRCHEcrDriver(kG600) {}

com::DispatchPtr clsRCHEcrDriver::RCHComm() const { return m_objRchComm->object(); }

QString clsRCHEcrDriver::FiscalPrinterDescription() const { return QString::fromUtf8(m_model.description); }

void clsRCHEcrDriver::onEvent(const ControlEventInfo &e)
{
    // Other events of the control are ignored. Outside a wait m_wake is empty and the event only
    // updates the status.
    if (e.Name.compare(QLatin1String("RCHResult"), Qt::CaseInsensitive) != 0) return;
    m_status = e.parameter(QStringLiteral("mStatus")).toLong();
    if (m_wake) m_wake();
}

void clsRCHEcrDriver::RaiseRCHError() const
{
    // Status 1003 gives "[1003] Registratore di cassa occupato"; a status without a text leaves
    // only the bracketed number.
    throw com::ComError(modOSWinUtil::kObjectErrorBase + m_status, FiscalPrinterDescription(),
                        QLatin1Char('[') + QString::number(m_status) + QStringLiteral("] ") + modRCH::GetStatusText(m_status));
}

void clsRCHEcrDriver::SetParameters(std::vector<com::Variant> &p)
{
    m_objRchComm->call(QStringLiteral("RCHClose"));
    m_objRchComm->let(QStringLiteral("CommPort"), p.at(0));
    m_objRchComm->let(QStringLiteral("BaudRate"), p.at(1));
    // Element 2 is read only for a model with full port parameters; the others need just the port
    // and the speed.
    if (!m_model.fullPortParameters) return;
    m_objRchComm->let(QStringLiteral("Parity"), int32_t(1));
    m_objRchComm->let(QStringLiteral("DataBits"), p.at(2));
}

bool clsRCHEcrDriver::WaitRCHResult()
{
    m_status = 0;
    const auto completed = [this] {
        return m_status == modRCH::kStatusCompleted || (m_model.strictWait && m_status == modRCH::kStatusProcessed);
    };
    // Blocks in the event loop, the control's event and the deadline waking
    // it; Timout is read at each turn, as the settings may change meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (!completed()) {
        // The time left is worked out again at each turn, so an event with another status wakes
        // the loop without extending the deadline.
        const qint64 left = fiscalPrinterParam().Timout - clock.elapsed();
        if (left <= 0) break;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(int(left));
        m_wake = [&loop] { loop.quit(); };
        loop.exec();
        // The callback refers to the local loop, so it must be cleared before that loop is
        // destroyed.
        m_wake = nullptr;
    }
    if (completed()) return true;
    // The lenient model reports success even after the deadline; the strict one stores the timeout
    // status first, so that the caller's RaiseRCHError names it.
    if (!m_model.strictWait) return true;
    m_status = modRCH::kStatusTimeout;
    return false;
}

bool clsRCHEcrDriver::SendRCHCommand(const QString &command)
{
    com::Variant texts(com::SafeArray::fromList({com::Variant(command), com::Variant(QString())}));
    m_status = m_objRchComm->call(QStringLiteral("RCHSend"), {com::Variant(QStringLiteral("100")), texts, com::Variant(QString())})
                   .toLong();
    // A command that was not accepted is not waited for; m_status keeps the answer of RCHSend for
    // the error.
    if (m_status != modRCH::kStatusAccepted) return false;
    return WaitRCHResult();
}

void clsRCHEcrDriver::NewSession(int16_t &p_nCurrencyDecimals)
{
    m_currencyDecimals = p_nCurrencyDecimals;
    m_status = m_objRchComm->call(QStringLiteral("RCHOpen")).toLong();
    if (m_status != modRCH::kStatusAccepted) RaiseRCHError();
    if (!SendRCHCommand(code(m_model.startOrCancel))) RaiseRCHError();
}

// On the G1200 "1250" for department 3 becomes 1201 1202 1205 1200 1103, sent without blanks; the
// department code ends the entry.
QString clsRCHEcrDriver::keyText(const QString &amount, int16_t department) const
{
    QString keys;
    for (const QChar c : amount) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) keys += code(m_model.separator);
        else if (c.isDigit()) keys += code(m_model.digitBase + c.digitValue());
    }
    return keys + code(m_model.departmentBase + department);
}

void clsRCHEcrDriver::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                               int16_t, double)
{
    const QString description = ReceiptLineDescription(p_strDescription);
    // One negative factor is enough. The sign travels as the negative code and the amount itself
    // goes positive: -2.00 by 3 is sent as 600 with two decimals.
    const bool negative = p_dblPrice < 0 || p_dblCount < 0;
    QString prefix;
    // With described records the negative code is a command of its own and must succeed before the
    // line; otherwise it is put in front of the line's keys.
    if (negative && m_model.describedRecords && !SendRCHCommand(code(m_model.negative))) RaiseRCHError();
    if (negative && !m_model.describedRecords) prefix = code(m_model.negative);
    const double amount = negative ? std::fabs(p_dblPrice) * std::fabs(p_dblCount) : std::fabs(p_dblPrice) * p_dblCount;
    const QString amountText = modRCH::AmountToMinorUnits(amount, m_currencyDecimals);

    QString command;
    if (m_model.describedRecords && !description.isEmpty()) {
        // The quantity shares the 20 places of the description, so "3x " leaves 17 for the text.
        // The amount beside it is the line total: two at 1.50 go as "2x ", 00000300 and the
        // department in two digits.
        const QString quantity = p_dblCount > 1 ? vb::CStr(com::Variant(p_dblCount)).toString() + QStringLiteral("x ") : QString();
        command = QLatin1Char('#') + (quantity + description).left(20).leftJustified(20, QLatin1Char(' '))
            + amountText.rightJustified(8, QLatin1Char('0')) + QLatin1Char(' ')
            + QString::number(p_intDepartment).rightJustified(2, QLatin1Char('0'));
    } else {
        command = prefix + keyText(amountText, p_intDepartment);
    }
    if (!SendRCHCommand(command)) RaiseRCHError();
}

void clsRCHEcrDriver::EndSession(double, QString)
{
    if (!SendRCHCommand(code(kEndOfReceipt))) RaiseRCHError();
    // Reached only when the closing succeeded, as RaiseRCHError does not return.
    m_objRchComm->call(QStringLiteral("RCHClose"));
}

void clsRCHEcrDriver::CancelSession()
{
    // The same code that NewSession sends to start.
    if (!SendRCHCommand(code(m_model.startOrCancel))) RaiseRCHError();
    m_objRchComm->call(QStringLiteral("RCHClose"));
}

void clsRCHEcrDriver::SendMessage(QString &) {}
void clsRCHEcrDriver::SendDisplay(QString &) {}
bool clsRCHEcrDriver::ExecuteFunction(int32_t &) { return false; }

} // namespace quorvik
