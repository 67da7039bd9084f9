/*
 * Builds fixed-width commands for sale lines and descriptions and sends them through modEllisse,
 * while also answering messages that arrive between commands. NewSession sends no command of its
 * own; it raises m_firstLine, which lineCommand lowers and which EndSession and CancelSession
 * consult before sending. The driver's exchanges and the port event onComm share one port, and
 * m_busy keeps the event from reading an answer that an exchange is waiting for.
 */
#include "quorvik/fiscal/serialdrivers/clsEllisseExt.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/modEllisse.h"

#include <cmath>

namespace quorvik {

namespace {

const QString kClosing = QStringLiteral("7400000000000010000000000000000000000000");
const QString kCancelling = QStringLiteral("720 ");
constexpr int kCommandDescription = 31;

QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

} // namespace

clsEllisseExt::clsEllisseExt() : clsSerialDriver(QStringLiteral("objMSCommELL"), QStringLiteral("Omega ELLISSE"), MSComm::comNone)
{
    // The handler holds this driver's address, so it must not be called after the driver is gone.
    comm().OnComm = [this] { onComm(); };
}

void clsEllisseExt::exchange(const std::function<bool()> &send, int32_t code, const QString &message)
{
    // The flag is a plain bool without a lock: it stops re-entry on one thread and does not
    // protect against a second thread.
    m_busy = true;
    bool ok = false;
    try {
        ok = send();
    } catch (...) {
        // Lowering the flag before passing the exception on matters, since a flag left up would
        // make onComm ignore later messages.
        m_busy = false;
        throw;
    }
    m_busy = false;
    if (!ok) RaiseDriverError(code, message);
}

void clsEllisseExt::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    m_firstLine = true;
}

QString clsEllisseExt::lineCommand(double price, double count, int16_t department)
{
    QChar kind = QLatin1Char('0');
    // The sign is tested before m_firstLine, so a return gets kind 8 and leaves the flag as it
    // was. The first other line gets p and lowers the flag, and later ones get 0. The flag changes
    // when the command is built, so a second call with the same values can give a different text.
    if (price < 0 || count < 0) {
        kind = QLatin1Char('8');
    } else if (m_firstLine) {
        kind = QLatin1Char('p');
        m_firstLine = false;
    }
    // A count of exactly 1 is written as nine zeros; 3 and -3 both become 000000003, as the kind
    // already carries the sign.
    const QString quantity = count == 1 ? QStringLiteral("000000000")
                                        : QStringLiteral("%1").arg(qint64(std::llround(std::fabs(count))), 9, 10, QLatin1Char('0'));
    return QStringLiteral("700") + kind + MinorUnitAmount(std::fabs(price), m_currencyDecimals, MinorUnitForm::TenDigits)
        + QStringLiteral("%1").arg(department, 2, 10, QLatin1Char('0')) + QString(14, QLatin1Char('0')) + quantity
        + QLatin1Char('0') + QString(16, QLatin1Char(' ')) + QStringLiteral("00");
}

QString clsEllisseExt::descriptionCommand(const QString &description) const
{
    QString text = ReceiptLineDescription(description);
    while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    text = trimmedRight(text.left(kCommandDescription));
    if (text.isEmpty()) return {};
    // The dash and at most 31 characters fill the 32 wide field, and shorter text is padded so the
    // closing 0 keeps its place.
    return QStringLiteral("5100") + (QLatin1Char('-') + text).leftJustified(32, QLatin1Char(' ')) + QLatin1Char('0');
}

void clsEllisseExt::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                             int16_t, double)
{
    const QString describing = descriptionCommand(p_strDescription);
    const QString line = lineCommand(p_dblPrice, p_dblCount, p_intDepartment);
    const QString failure = QStringLiteral("Errore di comunicazione in invio dei dati");
    QString reply;
    // The line goes first and its description second. If the second exchange fails, error 3 is
    // raised although the line itself has been sent.
    exchange([&] { return modEllisse::SendSaleCommand(line, comm(), reply); }, 3, failure);
    if (describing.isEmpty()) return;
    exchange([&] { return modEllisse::SendCommand(describing, comm(), reply); }, 3, failure);
}

void clsEllisseExt::EndSession(double, QString)
{
    // While the flag is up there is nothing to close, so no command is sent.
    if (m_firstLine) return;
    QString reply;
    exchange([&] { return modEllisse::SendSaleCommand(kClosing, comm(), reply); }, 2,
             QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

void clsEllisseExt::CancelSession()
{
    if (m_firstLine) return;
    QString reply;
    exchange([&] { return modEllisse::SendSaleCommand(kCancelling, comm(), reply); }, 4,
             QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

void clsEllisseExt::onComm()
{
    // During an exchange the incoming bytes belong to that exchange, which reads them itself.
    if (m_busy) return;
    try {
        if (comm().InBufferCount() < 1) return;
    } catch (...) {
        return;
    }
    m_busy = true;
    try {
        QString message;
        if (modEllisse::ReadAnswer(comm(), message, true)) {
            const QString code = message.left(2);
            // Codes 00, 88 and 89 need no further reply; another code is answered with command
            // 000. Failures end in a beep because an event has no caller to raise an error to.
            if (code != QLatin1String("00") && code != QLatin1String("88") && code != QLatin1String("89")) {
                QString reply;
                if (!modEllisse::SendCommand(QStringLiteral("000"), comm(), reply)) FiscalBeep();
            }
        } else {
            FiscalBeep();
        }
    } catch (...) {
        FiscalBeep();
    }
    m_busy = false;
}

} // namespace quorvik
