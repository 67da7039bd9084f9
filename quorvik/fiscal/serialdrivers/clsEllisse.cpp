/*
 * Enters a receipt as a series of key codes, as if typed at the register. The public steps call
 * key, which sends one code through modEllisse::SendCommand and raises the given error when that
 * fails. SendData needs several keys in a fixed order: the return key if the line is negative, the
 * characters of the amount, then the department. The description is not sent.
 */
#include "quorvik/fiscal/serialdrivers/clsEllisse.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/modEllisse.h"

#include <cmath>

namespace quorvik {

namespace {

constexpr int kCancelKey = 64;
constexpr int kCloseKey = 5;
constexpr int kReturnKey = 121;
constexpr int kSeparatorKey = 60;
constexpr int kFirstDepartmentKey = 70;

} // namespace

clsEllisse::clsEllisse() : clsSerialDriver(QStringLiteral("objMSCommELL"), QStringLiteral("Omega ELLISSE"), MSComm::comNone) {}

void clsEllisse::key(int code, int32_t errorCode, const QString &message)
{
    QString reply;
    // The code is padded to three digits: 5 becomes 005, 64 becomes 064, 121 stays as it is.
    if (!modEllisse::SendCommand(QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')), comm(), reply))
        RaiseDriverError(errorCode, message);
}

void clsEllisse::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    key(kCancelKey, 1, openingErrorMessage());
}

void clsEllisse::CancelSession()
{
    key(kCancelKey, 4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

void clsEllisse::EndSession(double, QString)
{
    key(kCloseKey, 2, QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

void clsEllisse::SendData(double p_dblPrice, double p_dblCount, QString, int16_t p_intDepartment, int16_t, double)
{
    double amount = p_dblPrice * p_dblCount;
    if (p_dblPrice < 0 || p_dblCount < 0) {
        key(kReturnKey, 3, QStringLiteral("Errore di comunicazione in invio del Reso (tasto 121)"));
        // The return key has already stated the sign, so the digits that follow must be those of a
        // positive amount.
        amount = std::fabs(p_dblPrice) * std::fabs(p_dblCount);
    }
    for (const QChar c : MinorUnitAmount(amount, m_currencyDecimals, MinorUnitForm::Plain)) {
        // A digit is sent as its character code, so 7 becomes key 055; a comma or a point becomes
        // key 060.
        const int code = c == QLatin1Char(',') || c == QLatin1Char('.') ? kSeparatorKey : int(c.unicode());
        key(code, 3, QStringLiteral("Errore di comunicazione in invio dei dati (tasto ") + c + QLatin1Char(')'));
    }
    // Department keys count up from 70, so department 3 is key 073.
    key(kFirstDepartmentKey + p_intDepartment, 3,
        QStringLiteral("Errore di comunicazione in invio dei dati (reparto ") + QString::number(p_intDepartment)
            + QLatin1Char(')'));
}

} // namespace quorvik
