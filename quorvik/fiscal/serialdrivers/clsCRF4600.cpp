/*
 * Runs a receipt by handing its steps to the modCRF4600 functions together with this driver's
 * port, and turns a false result into a driver error. NewSession comes first, then SendData for a
 * sale line, then EndSession or CancelSession. The error code tells which step failed: 1 opening,
 * 2 closing, 3 sale line, 4 cancelling.
 */
#include "quorvik/fiscal/serialdrivers/clsCRF4600.h"

#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/modCRF4600.h"

#include "com/Variant.h"
#include "os/modOSWinUtil.h"

namespace quorvik {

clsCRF4600::clsCRF4600() : clsSerialDriver(QStringLiteral("objMSCommCRF"), QStringLiteral("Olivetti CRF 4600"), MSComm::comNone) {}

void clsCRF4600::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    // The flag lives in modCRF4600, not in this object, so it is reset here lest a value from an
    // earlier receipt carry over.
    modCRF4600::NegativeReceiptMode() = false;
    if (!modCRF4600::BeginReceipt(comm(), false)) RaiseDriverError(1, openingErrorMessage());
}

void clsCRF4600::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t, int16_t, double)
{
    // The unit price rounded half up and written as the system writes a number.
    const QString price = com::Variant(modOSWinUtil::RoundHalfUp(p_dblPrice, m_currencyDecimals, 1).toDouble()).toString();
    // Unit price and count travel separately; no line total is computed here.
    if (!modCRF4600::SendSaleLine(price, p_dblCount, p_strDescription, comm()))
        RaiseDriverError(3, QStringLiteral("Errore di comunicazione in invio dei dati"));
}

void clsCRF4600::EndSession(double, QString)
{
    if (!modCRF4600::CloseReceipt(comm())) RaiseDriverError(2, QStringLiteral("Errore di comunicazione in chiusura dello scontrino"));
}

void clsCRF4600::CancelSession()
{
    if (!modCRF4600::CancelReceipt(comm()))
        RaiseDriverError(4, QStringLiteral("Errore di comunicazione in annullamento dello scontrino"));
}

} // namespace quorvik
