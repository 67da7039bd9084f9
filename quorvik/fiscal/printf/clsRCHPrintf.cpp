/*
 * Drives a cash register over a serial port by turning receipt calls into Print!F commands, which
 * modRCHPrintf frames, sends and judges. SetParameters opens the port, NewSession starts a
 * receipt, SendData and SendMessage add lines, and EndSession or CancelSession finishes it. Two
 * flags carry the state between calls: m_nonFiscal picks the command family and m_receiptEmpty
 * tells whether there is anything to close or cancel. Refused or unanswered commands mostly
 * surface as a ComError; ExecuteFunction shows it in a box and answers false instead.
 */
#include "quorvik/fiscal/printf/clsRCHPrintf.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/modRCHPrintf.h"
#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <cmath>

namespace quorvik {

namespace {

const QString kDescription = QStringLiteral("RCH Print!F");
constexpr int kReturnPauseMs = 200;
// Covers price, count and description together, not the description alone.
constexpr int kNonFiscalLineWidth = 44;

} // namespace

clsRCHPrintf::clsRCHPrintf() : clsRCHPrintf(QStringLiteral("objMSCommRCHPrntF"), true, true) {}

clsRCHPrintf::clsRCHPrintf(QString controlName, bool waitForAnswer, bool allFunctions)
    : m_comm(std::make_shared<MSComm>()), m_controlName(std::move(controlName)), m_waitForAnswer(waitForAnswer),
      m_allFunctions(allFunctions)
{
    m_comm->setDTREnable(true);
    m_comm->setRTSEnable(false);
    m_comm->setEOFEnable(false);
    m_comm->setHandshaking(MSComm::comNone);
    m_comm->setNullDiscard(false);
    m_comm->setRThreshold(1);
    m_comm->setSThreshold(0);
    // The port is shared with PrintfComm, so it outlives this driver. Dropping m_comm would
    // therefore not close it, which is why the destructor closes it explicitly.
    modRCHPrintf::PrintfComm() = m_comm;
}

clsRCHPrintf::~clsRCHPrintf()
{
    try {
        if (m_comm->PortOpen()) m_comm->setPortOpen(false);
    } catch (...) {
        // A port that fails to close as the driver goes has nobody to
        // report to; the system closes it with the handle.
    }
}

QString clsRCHPrintf::FiscalPrinterDescription() const { return kDescription; }

void clsRCHPrintf::SetParameters(std::vector<com::Variant> &p_avntParameters)
{
    // Checked before the port is touched: a short list leaves an open port as it was. Item 0 is
    // the port number, item 1 the settings text.
    if (p_avntParameters.size() < 2) com::raiseError(com::vbErrSubscript);
    // MSComm does not let the port number change while the port is open.
    if (m_comm->PortOpen()) m_comm->setPortOpen(false);
    m_comm->setCommPort(p_avntParameters[0].toInteger());
    m_comm->setSettings(p_avntParameters[1].toString());
    m_comm->setPortOpen(true);
}

// The register's own code and texts are added only when the answer's data starts with "E". After a
// NAK or silence the answer is empty, and the error carries just the driver's message.
void clsRCHPrintf::RaisePrintfError(int32_t code, const QString &message, const QString &answer)
{
    QString text = fiscalDriverErrorText(code, message);
    const QString registerCode = modRCHPrintf::GetErrorCode(answer);
    if (!registerCode.isEmpty()) {
        QString explanation;
        const QString shortText = modRCHPrintf::GetErrorText(registerCode, explanation);
        text += QStringLiteral("\r\rCodice cassa ") + registerCode + QLatin1Char('\r') + shortText;
        if (!explanation.isEmpty()) text += QLatin1Char('\r') + explanation;
    }
    throw com::ComError(fiscalDriverErrorNumber(code), kDescription, text);
}

void clsRCHPrintf::send(const QString &command, int32_t code, const QString &message)
{
    QString answer;
    if (!modRCHPrintf::SendCommand(command, *m_comm, answer, m_waitForAnswer)) RaisePrintfError(code, message, answer);
}

void clsRCHPrintf::NewSession(int16_t &p_nCurrencyDecimals)
{
    m_currencyDecimals = p_nCurrencyDecimals;
    if (!m_comm->PortOpen()) m_comm->setPortOpen(true);
    modRCHPrintf::ClearInput(*m_comm);
    // Function 0 of ExecuteFunction sets m_nonFiscal beforehand. A new driver has m_receiptEmpty
    // false, so its first non-fiscal session does send "o", the command that EndSession later
    // sends to close. If it fails, m_receiptEmpty stays false.
    if (m_nonFiscal && !m_receiptEmpty)
        send(modRCHPrintf::BuildCommand(QStringLiteral("o"), 0, 0, {}), 3,
             QStringLiteral("Errore di comunicazione in attivazione scontrino NON fiscale"));
    m_receiptEmpty = true;
}

void clsRCHPrintf::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                            int16_t, double)
{
    const int descriptionLen = fiscalPrinterParam().DescriptionLen;
    if (m_nonFiscal) {
        const QString price = vb::Format(p_dblPrice, QStringLiteral("0.00")).toString().rightJustified(8);
        const QString count = p_dblCount > 1
            ? QLatin1Char('x') + vb::Format(std::nearbyint(p_dblCount), QStringLiteral("00")).toString()
            : QStringLiteral("   ");
        // Price 2.5 and count 3 give eight characters, a blank and "x03": 12 in all, leaving 32 of
        // the 44 for the description, or DescriptionLen if that is smaller. A count of 1 or less
        // prints as three blanks.
        const QString prefix = price + QLatin1Char(' ') + count;
        QString line =
            prefix + ReceiptLineDescription(p_strDescription, std::min<int>(kNonFiscalLineWidth - int(prefix.size()), descriptionLen));
        SendMessage(line);
    } else {
        const QString description = ReceiptLineDescription(p_strDescription, descriptionLen);
        if (p_dblPrice < 0 || p_dblCount < 0) {
            send(modRCHPrintf::BuildCommand(QStringLiteral("r"), 0, 0, {}), 3,
                 QStringLiteral("Errore di comunicazione in invio comando di reso"));
            p_dblPrice = std::fabs(p_dblPrice);
            p_dblCount = std::fabs(p_dblCount);
            serial::waitProcessingEvents(kReturnPauseMs);
        }
        try {
            send(modRCHPrintf::BuildSaleCommand(p_intDepartment, p_dblPrice, p_dblCount, description), 3,
                 QStringLiteral("Errore di comunicazione in invio dei dati"));
        } catch (const com::ComError &) {
            // A line the register never answered may have been printed: its
            // receipt counts as open, so that a cancel reaches the register.
            if (!modRCHPrintf::LastCommandAnswered()) m_receiptEmpty = false;
            throw;
        }
    }
    m_receiptEmpty = false;
}

void clsRCHPrintf::SendMessage(QString &p_strDescription)
{
    // Changes the caller's string. Both replacements keep the length, "Totale" and "TOT.  " being
    // six characters each, so columns stay aligned. Ignoring case matters because SendData's
    // descriptions arrive in upper case.
    p_strDescription.replace(QLatin1Char('/'), QLatin1Char('-'));
    p_strDescription.replace(QStringLiteral("Totale"), QStringLiteral("TOT.  "), Qt::CaseInsensitive);
    send(modRCHPrintf::BuildCommand(QStringLiteral("\""), 0, 0, p_strDescription), 4,
         QStringLiteral("Errore di comunicazione in stampa messaggio scontrino"));
}

void clsRCHPrintf::SendDisplay(QString &p_strDescription)
{
    send(modRCHPrintf::BuildCommand(QStringLiteral("D"), 0, 0, p_strDescription), 4,
         QStringLiteral("Errore di comunicazione in invio messaggio alla cassa"));
}

void clsRCHPrintf::EndSession(double, QString)
{
    if (!m_receiptEmpty) {
        if (m_nonFiscal)
            send(modRCHPrintf::BuildCommand(QStringLiteral("o"), 0, 0, {}), 3,
                 QStringLiteral("Errore di comunicazione in chiusura scontrino NON fiscale"));
        else
            send(modRCHPrintf::BuildCommand(QStringLiteral("T1"), 0, 0, {}), 2,
                 QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
    }
    // Reached only when the closing command was accepted or not needed. After an error the flag
    // stays set, so a following CancelSession still sends "o" rather than the fiscal "a".
    m_nonFiscal = false;
}

void clsRCHPrintf::CancelSession()
{
    if (m_receiptEmpty) return;
    if (m_nonFiscal)
        send(modRCHPrintf::BuildCommand(QStringLiteral("o"), 0, 0, {}), 3,
             QStringLiteral("Errore di comunicazione in chiusura scontrino NON fiscale"));
    else
        send(modRCHPrintf::BuildCommand(QStringLiteral("a"), 0, 0, {}), 4,
             QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

bool clsRCHPrintf::ExecuteFunction(int32_t &p_Func)
{
    const auto command = [](const char *code) { return modRCHPrintf::BuildCommand(QString::fromLatin1(code), 0, 0, {}); };
    try {
        switch (p_Func) {
        case 0:
        case 1:
            if (p_Func == 0 && !m_allFunctions) return false;
            send(command("C86"), 3, QStringLiteral("Errore di comunicazione in apertura cassetto"));
            // Set only after the register accepted the command, since send raises otherwise. The
            // next receipt is then non-fiscal, until EndSession clears the flag.
            if (p_Func == 0) m_nonFiscal = true;
            return true;
        case 2: {
            QString answer;
            // A refusal here ends the closure quietly with false, while a refused C10 raises and
            // reaches the error box. The result of the last command, C1, is ignored because the
            // closure itself has been accepted by then.
            if (!modRCHPrintf::SendCommand(command("C3"), *m_comm, answer, m_waitForAnswer)) return false;
            serial::waitProcessingEvents(kReturnPauseMs);
            send(command("C10"), 3, QStringLiteral("Errore di comunicazione in chiusura giornaliera"));
            serial::waitProcessingEvents(kReturnPauseMs);
            modRCHPrintf::SendCommand(command("C1"), *m_comm, answer, m_waitForAnswer);
            return true;
        }
        case 3:
            if (!m_allFunctions) return false;
            send(command("T5"), 3, QStringLiteral("Errore di comunicazione in ristampa copia ultimo scontrino"));
            return true;
        default:
            return false;
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        FiscalShowError(e, QString());
        return false;
    }
}

// Functions 0 and 3 answer false without sending anything. The wait for a first character is the
// smaller of Timout and 100 ms.
clsRCHOnda::clsRCHOnda() : clsRCHPrintf(QStringLiteral("objMSCommRCHOnda"), false, false) {}

} // namespace quorvik
