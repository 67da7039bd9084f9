#pragma once

// The cash register of the program: its one driver, the factory that
// makes it from the settings' Type, and the routines every driver and the
// receipt code share.
//
//     fiscalPrinterParam().Type = 13;              // RCH Print!F
//     if (CreateFiscalPrinter(false))              // raises what the port raises
//         CurrentFiscalPrinter()->NewSession(decimals);
//     CreateFiscalPrinter(true);                   // releases it, raising nothing

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include <QString>

#include <memory>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

/// The program's one driver, or nullptr. Only CreateFiscalPrinter sets it.
itfFiscalPrinter *CurrentFiscalPrinter();
/// The driver as a shared reference, kept alive by a caller that needs it
/// across a release.
std::shared_ptr<itfFiscalPrinter> CurrentFiscalPrinterRef();
/// The cash register is activated (kept as FiscalPrinterEnabled).
bool &FiscalPrinterActive();
/// A receipt is being emitted.
bool &ReceiptInProgress();

/// Releases the driver, which raises nothing (a driver closes its port in
/// its destructor, letting no error out); unless `releaseOnly`, makes the
/// one of Type and hands it its parameters. False for a Type without a
/// driver (and for an RCH speed the register does not know, after its
/// warning); true for 99 with no driver. Errors of creation or
/// SetParameters reach the caller, the new driver already current in the
/// second case.
bool CreateFiscalPrinter(bool releaseOnly);
/// The text with "à" "è" "é" "ò" "ù" unaccented, digits and unaccented
/// letters kept and every other character a blank: its length stays.
QString CleanPrinterText(const QString &text);
/// A line's description as most drivers send it: cleaned, upper-cased, cut
/// to `length` (the settings' DescriptionLen when not given) and stripped
/// of trailing blanks.
QString ReceiptLineDescription(const QString &text, int length);
QString ReceiptLineDescription(const QString &text);
/// Drains what waits in the port's receive buffer.
void ClearInput(MSComm &comm);
/// The communication check: an empty receipt on the driver (made here when
/// there is none, and then released). False after the error box.
bool VerifyFiscalPrinter();
/// Cancels the open receipt, errors ignored; releases the driver when asked.
void AbortFiscalSession(bool releaseDriver);

/// The speed code of the RCH vendor control for a port settings text: 1,
/// 2, 4, 8 or 16; 0 for a speed it does not know.
int16_t RCHSpeedCode(const QString &portParam);
/// The data-bits code of the RCH vendor control: 2 for 7 bits, else 3.
int16_t RCHDataBitsCode(const QString &portParam);

} // namespace quorvik
