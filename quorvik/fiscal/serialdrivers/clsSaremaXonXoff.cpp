/*
 * Writes receipt commands to a register that is not asked for an answer: SendCmd succeeds when the
 * port accepts the text, and Xon/Xoff flow control is requested in the constructor. The steps go
 * through send, which raises the given error when the write fails. SendData may write two
 * commands, the sale line and then a discount note through SendMessage. Opening and cancelling
 * both send K.
 */
#include "quorvik/fiscal/serialdrivers/clsSaremaXonXoff.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <cmath>

namespace quorvik {

namespace {

const QChar kQuote = QLatin1Char('"');

QString amountText(double amount, int16_t decimals) { return MinorUnitAmount(amount, decimals, MinorUnitForm::EightDigits); }

} // namespace

clsSaremaXonXoff::clsSaremaXonXoff()
    : clsSerialDriver(QStringLiteral("objMSCommSarema"), QStringLiteral("Sarema ECR (Xon/Xoff)"), MSComm::comXOnXoff)
{
}

bool clsSaremaXonXoff::SendCmd(const QString &p_strCmd, MSComm &p_objCOMM)
{
    try {
        p_objCOMM.setOutput(p_strCmd);
        return true;
    } catch (const com::ComError &) {
        // The port error ends here as a plain false; send replaces it with the message of the step
        // that failed.
        com::Err().clear();
        return false;
    }
}

void clsSaremaXonXoff::send(const QString &command, int32_t code, const QString &message)
{
    if (!SendCmd(command, comm())) RaiseDriverError(code, message);
}

void clsSaremaXonXoff::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    send(QStringLiteral("K"), 1, openingErrorMessage());
}

void clsSaremaXonXoff::CancelSession()
{
    send(QStringLiteral("K"), 4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

void clsSaremaXonXoff::EndSession(double, QString)
{
    send(QStringLiteral("1T"), 2, QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

void clsSaremaXonXoff::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                                int16_t p_intDiscountPerc, double p_dblOriginalPrice)
{
    QString description = CleanPrinterText(p_strDescription).left(std::max<int>(0, fiscalPrinterParam().DescriptionLen));
    // Double quotes delimit the description in the command, so one inside it would end the field
    // early. Single quotes take their place and the length stays the same.
    description.replace(kQuote, QLatin1Char('\''));
    // The line reads: quoted description, count, asterisk, unit price, H, department, R. For PANE,
    // count -2 and department 3 it starts with 9M"PANE"2* and ends with H3R. The count is written
    // without its sign because the 9M prefix states it.
    QString line = kQuote + description + kQuote + com::Variant(std::fabs(p_dblCount)).toString() + QLatin1Char('*')
        + amountText(p_dblPrice, m_currencyDecimals) + QLatin1Char('H') + QString::number(p_intDepartment)
        + QLatin1Char('R');
    if (p_dblCount < 0) line.prepend(QStringLiteral("9M"));
    send(line, 3,
         QStringLiteral("Errore di comunicazione in invio dei dati (reparto ") + QString::number(p_intDepartment)
             + QLatin1Char(')'));
    // The note is information added after the line, whose price is sent as given and not reduced
    // here. At 10 percent it ends in "SC.10%" after the original price, or reads "SCONTO 10%" when
    // that price is 0.
    if (p_intDiscountPerc > 0) {
        QString note = p_dblOriginalPrice != 0
            ? QStringLiteral("   ") + amountText(p_dblOriginalPrice, m_currencyDecimals) + QStringLiteral(" SC.")
                + QString::number(p_intDiscountPerc) + QLatin1Char('%')
            : QStringLiteral("   SCONTO ") + QString::number(p_intDiscountPerc) + QLatin1Char('%');
        // SendMessage takes a non-const reference, so the note needs a named variable. A failure
        // here raises error 3 after the sale line has already been written.
        SendMessage(note);
    }
}

void clsSaremaXonXoff::SendMessage(QString &p_strDescription)
{
    // The text is quoted as it comes, so the caller must pass it without double quotes. The
    // closing @ marks a message, where SendDisplay ends with 1%.
    send(kQuote + p_strDescription + kQuote + QLatin1Char('@'), 3, QStringLiteral("Errore di comunicazione in invio messaggio"));
}

void clsSaremaXonXoff::SendDisplay(QString &p_strDescription)
{
    send(kQuote + p_strDescription + kQuote + QStringLiteral("1%"), 3, QStringLiteral("Errore di comunicazione in invio display"));
}

} // namespace quorvik
