/*
 * Turns receipt steps into text commands and waits for the answer before going on. The steps go
 * through send, which has DSP_SendCmd drain the port, write the command and let DSP_ReadData
 * collect the answer. A command counts as done once a properly ended answer has come; send does
 * not look at its text. Opening and cancelling use the same command, KXCL, and differ in their
 * error code.
 */
#include "quorvik/fiscal/serialdrivers/clsDSProgress.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"

#include <cmath>

namespace quorvik {

namespace {

const QString kEndOfAnswer = QStringLiteral("\x04\r");
constexpr int kLongestDescription = 22;

} // namespace

clsDSProgress::clsDSProgress()
    : clsSerialDriver(QStringLiteral("objMSCommDSProgress"), QStringLiteral("DSProgress"), MSComm::comNone)
{
}

void clsDSProgress::DSP_ClearCOMM(MSComm &p_objCOMM) { DrainSerialInput(p_objCOMM); }

bool clsDSProgress::DSP_ReadData(MSComm &p_objCOMM, QString &p_strRetData)
{
    QString answer;
    if (!collectAnswer(answer, kEndOfAnswer, fiscalPrinterParam().Timout / 2)) return false;
    if (answer.endsWith(kEndOfAnswer)) {
        // The 2 is the length of kEndOfAnswer, so the two must change together. On failure
        // p_strRetData keeps what the caller had in it.
        p_strRetData = answer.left(answer.size() - 2);
        return true;
    }
    DSP_ClearCOMM(p_objCOMM);
    return false;
}

bool clsDSProgress::DSP_SendCmd(const QString &p_strCmd, MSComm &p_objCOMM, QString &p_strRetData)
{
    // Draining must come before the write: leftovers of an earlier exchange would otherwise be
    // read as the start of this answer.
    DSP_ClearCOMM(p_objCOMM);
    p_objCOMM.setOutput(p_strCmd + QLatin1Char('\r'));
    return DSP_ReadData(p_objCOMM, p_strRetData);
}

void clsDSProgress::send(const QString &command, int32_t code, const QString &message)
{
    QString answer;
    if (!DSP_SendCmd(command, comm(), answer)) RaiseDriverError(code, message);
}

void clsDSProgress::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    send(QStringLiteral("KXCL"), 1, openingErrorMessage());
}

void clsDSProgress::CancelSession()
{
    send(QStringLiteral("KXCL"), 4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

void clsDSProgress::EndSession(double, QString)
{
    send(QStringLiteral("K") + QStringLiteral("RT1"), 2, QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

QString clsDSProgress::saleLine(double price, double count, const QString &description, int16_t department) const
{
    const int16_t length = fiscalPrinterParam().DescriptionLen;
    // The configured length is held between 0 and 22: 30 gives 22, 10 gives 10. A negative value
    // must become 0, because QString::left returns the whole text for a negative count.
    QString text = CleanPrinterText(description).toUpper().left(length < kLongestDescription ? std::max<int>(0, length)
                                                                                            : kLongestDescription);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    // One negative factor makes the line a return. The sign then moves into the R- code and the
    // amount is sent positive: price -5 and count 2 give R- with 10.
    const bool negative = price < 0 || count < 0;
    const double amount = negative ? std::fabs(price) * std::fabs(count) : price * count;
    const QString sign = negative ? QStringLiteral("R-") : QStringLiteral("R");
    const QString departmentText =
        QLatin1Char('R') + (department <= 9 ? QString::number(department) : QStringLiteral("0"));
    return QLatin1Char('K') + sign + MinorUnitAmount(amount, m_currencyDecimals, MinorUnitForm::Plain) + departmentText
        + text;
}

void clsDSProgress::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                             int16_t, double)
{
    send(saleLine(p_dblPrice, p_dblCount, p_strDescription, p_intDepartment), 3,
         QStringLiteral("Errore di comunicazione in invio dei dati (reparto ") + QString::number(p_intDepartment)
             + QLatin1Char(')'));
}

} // namespace quorvik
