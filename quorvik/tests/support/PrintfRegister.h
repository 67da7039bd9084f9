#pragma once

// This workstation's Print!F register, as the register settings leave it:
// its driver on a serial line whose other end a PrintfPeer answers, and the
// register on in the program's options. off() puts the program's register
// back as a new installation has it.

#include "quorvik/tests/support/PrintfPeer.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/services/ProgramState.h"

#include "testing/SerialLink.h"

namespace qvtest {

class PrintfRegister {
public:
    /// The line and the peer open, the register on with a new
    /// installation's parameters; false when the line or the peer did not open.
    bool on()
    {
        if (!link.ready() || !peer.open()) return false;
        quorvik::fiscalPrinterParam() = quorvik::FiscalPrinterParam();
        quorvik::program().options.FiscalPrinterEnabled = true;
        return true;
    }
    /// The Print!F model on this workstation's line, answers awaited a short
    /// while (the peer answers at once); whether its driver was made.
    bool printHere()
    {
        quorvik::fiscalPrinterParam().Type = 13;
        quorvik::fiscalPrinterParam().Timout = 400;
        return quorvik::CreateFiscalPrinter(false);
    }
    void off()
    {
        quorvik::program().options.FiscalPrinterEnabled = false;
        quorvik::CreateFiscalPrinter(true);
        quorvik::fiscalPrinterParam() = quorvik::FiscalPrinterParam();
        quorvik::ReceiptInProgress() = false;
    }

    quorviktest::SerialLink link;
    PrintfPeer peer{link};
};

} // namespace qvtest
