#pragma once

// The exception a catch-all handler holds, as the component error that the
// error boxes show:
//
//     } catch (...) {
//         com::Err().set(com::caughtError(u"frmVendite"_s));
//         ShowError(...);
//     }

#include "com/ComError.h"

namespace com {

/// The exception being handled (call it inside a catch block): a ComError as
/// it is, running out of memory as error 7 and any other failure as error 51
/// (internal error) with its own text.
ComError caughtError(const QString &source = {});

} // namespace com
