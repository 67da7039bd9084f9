#pragma once

// The windows of the e-invoice writer's corrections (the activity data
// window in correction mode, the data form of the customer or of the
// invoice, the common error box), the program's message box for its
// questions and the desktop's opening of addresses,
// handed to the headless e-invoice module once, when the program connects
// to its archive.

namespace quorvik {

/// Sets the writer's correction windows, the message box of electronic
/// invoicing, the address opener of the send state's portal, the windows
/// of the sending (text preview, input box, error box) and the user's mail
/// program. Calling it again changes nothing.
void InstallElectronicInvoiceWindows();

} // namespace quorvik
