#pragma once

// The exception a catch-all handler holds, as the component error that the
// error boxes show:
//
//     } catch (...) {
//         com::Err().set(com::caughtError(u"frmVendite"_s));
//         ShowError(...);
//     }

#include "com/ComError.h"

#include <exception>

namespace com {

/// The exception being handled (call it inside a catch block): a ComError as
/// it is, running out of memory as error 7 and any other failure as error 51
/// (internal error). The text of a C++ exception names nothing the user
/// knows: it goes to the program's log, never into the error.
ComError caughtError(const QString &source = {});

/// The text a message gives for `e`: a ComError's description, else the
/// runtime's text of the failure caughtError makes of it.
QString failureText(const std::exception &e);

} // namespace com
