/*
 * Sends receipt steps as commands that carry a running three-digit number. NewSession first sends
 * F without a number, restarts the counter at 0 and then sends N as 000N; sale lines, closing and
 * cancelling continue the count from there. The steps end in send, which passes the text to
 * modOmegaSAX::SendCommand and raises an error when it returns false.
 */
#include "quorvik/fiscal/serialdrivers/clsOmegaSAX.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/modOmegaSAX.h"

#include <cmath>

namespace quorvik {

namespace {

constexpr int kDescriptionWidth = 15;

} // namespace

clsOmegaSAX::clsOmegaSAX() : clsSerialDriver(QStringLiteral("objMSCommSAX"), QStringLiteral("Omega SAX"), MSComm::comNone) {}

QString clsOmegaSAX::numbered(const QString &command)
{
    const QString text = QStringLiteral("%1").arg(m_sequence, 3, 10, QLatin1Char('0')) + command;
    // The counter moves before the command is sent, so a failed send uses up its number too.
    ++m_sequence;
    return text;
}

void clsOmegaSAX::send(const QString &payload, int32_t code, const QString &message)
{
    if (!modOmegaSAX::SendCommand(payload, comm())) RaiseDriverError(code, message);
}

void clsOmegaSAX::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    QString opening = openingErrorMessage();
    // The last character of the message makes room for a bracket and an added note. Both commands
    // of the opening raise code 1, and this text tells a failed F from a failed N.
    opening.chop(1);
    send(QStringLiteral("F"), 1, opening + QStringLiteral(") - azzeramento free conunter"));
    // The reset must stand between the two sends: F carries no number, and N has to be number 000.
    m_sequence = 0;
    send(numbered(QStringLiteral("N")), 1, openingErrorMessage());
}

void clsOmegaSAX::CancelSession()
{
    send(numbered(QStringLiteral("N")), 4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

void clsOmegaSAX::EndSession(double, QString)
{
    send(numbered(QStringLiteral("T 0        0")), 2, QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

void clsOmegaSAX::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                           int16_t, double)
{
    // The length is held between 0 and 15. A negative one would make QString::left return the
    // whole text, and one above 15 would push the amount out of its column.
    const int length = std::min<int>(std::max<int>(0, fiscalPrinterParam().DescriptionLen), kDescriptionWidth);
    QString description = CleanPrinterText(p_strDescription).toUpper().left(length);
    while (description.endsWith(QLatin1Char(' '))) description.chop(1);
    const bool ret = p_dblPrice < 0 || p_dblCount < 0;
    // For a return the lower-case r carries the sign, so price -2.50 and count 2 are sent as r
    // with an amount of 5.00.
    const double amount = ret ? std::fabs(p_dblPrice) * std::fabs(p_dblCount) : p_dblPrice * p_dblCount;
    // The fields sit at fixed places: the letter, two digits of department (3 becomes 03), 15
    // characters of description padded with blanks, then the amount.
    const QString line = QString(ret ? QLatin1Char('r') : QLatin1Char('R'))
        + QStringLiteral("%1").arg(p_intDepartment, 2, 10, QLatin1Char('0'))
        + description.leftJustified(kDescriptionWidth, QLatin1Char(' '))
        + MinorUnitAmount(amount, m_currencyDecimals, MinorUnitForm::EightDigits);
    send(numbered(line), 3,
         QStringLiteral("Errore di comunicazione in invio dei dati (reparto ") + QString::number(p_intDepartment)
             + QLatin1Char(')'));
}

} // namespace quorvik
