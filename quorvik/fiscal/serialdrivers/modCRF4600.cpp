#include "quorvik/fiscal/serialdrivers/modCRF4600.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

#include "com/Variant.h"

#include <QThread>

#include <cmath>

namespace quorvik::modCRF4600 {

namespace {

constexpr QChar kCrfStart{2};
constexpr QChar kCrfEnd{3};
constexpr QChar kCrfAck{6};
constexpr QChar kCrfNak{21};
constexpr int kEmptyFields = 6;

} // namespace

bool &NegativeReceiptMode()
{
    static bool negative = false;
    return negative;
}

QString Field(const QString &text) { return QChar(char16_t(32 + text.size())) + text; }

bool SendCommand(const QString &command, MSComm &comm)
{
    ClearInput(comm);
    // The register needs this pause between commands; it holds the whole
    // program, as the register's own timing does not wait for windows.
    QThread::msleep(unsigned(std::max(0, fiscalPrinterParam().CommandWait)));
    comm.setOutput(kCrfStart + command + kCrfEnd);
    QString answer;
    const qint64 gap = fiscalPrinterParam().CommandWait;
    if (!CollectSerialAnswer(comm, answer, [](const QString &a) { return a.endsWith(kCrfEnd) || (a.front() != kCrfAck && a.front() != kCrfStart); }, gap))
        return false;
    const QChar first = answer.front();
    if (first != kCrfAck && first != kCrfStart) {
        if (first == kCrfNak) FiscalBeep();
        else ClearInput(comm);
        return false;
    }
    if (!answer.endsWith(kCrfEnd) && !answer.endsWith(kCrfAck)) return false;
    comm.setOutput(kCrfAck);
    return true;
}

bool BeginReceipt(MSComm &comm, bool negative)
{
    if (!SendCommand(QStringLiteral("t!1"), comm)) return false;
    if (!SendCommand(QStringLiteral("p!3"), comm)) return false;
    NegativeReceiptMode() = negative;
    return SendCommand(negative ? QStringLiteral("q!1") : QStringLiteral("q!0"), comm);
}

bool CloseReceipt(MSComm &comm)
{
    if (!SendCommand(QLatin1Char('q') + Field(QStringLiteral("50")) + Field(QString()), comm)) return false;
    return SendCommand(QStringLiteral("t!0"), comm);
}

bool CancelReceipt(MSComm &comm) { return SendCommand(QStringLiteral("t!0"), comm); }

bool SendSaleLine(const QString &amount, double quantity, const QString &description, MSComm &comm)
{
    const double value = com::Variant(amount).toDouble();
    const bool negative = value < 0 || quantity < 0;
    if (negative != NegativeReceiptMode()) {
        if (!CloseReceipt(comm) || !BeginReceipt(comm, negative)) return false;
    }
    QString amountField = com::Variant(std::fabs(value)).toString().trimmed();
    amountField.replace(QLatin1Char(','), QLatin1Char('.'));
    QString command = QLatin1Char('q') + Field(QStringLiteral("10")) + Field(QStringLiteral("1")) + Field(amountField)
        + Field(com::Variant(std::fabs(quantity)).toString().trimmed());
    if (!description.isEmpty()) {
        const int length = std::max<int>(0, fiscalPrinterParam().DescriptionLen);
        QString text = CleanPrinterText(description).toUpper().left(length);
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        command += QString(kEmptyFields, QLatin1Char(' ')) + Field(text.leftJustified(length, QLatin1Char(' ')));
    }
    return SendCommand(command, comm);
}

} // namespace quorvik::modCRF4600
