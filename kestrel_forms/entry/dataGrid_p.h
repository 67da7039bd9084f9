#pragma once

// Private to the row browser's files: what its commands share.

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "com/ComError.h"

#include <memory>

class QWidget;
class clsDataSource;

namespace kforms::datagrid {

/// A dispatcher of the library's default entry object on the data source,
/// owned by `window`.
inline std::shared_ptr<clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *window)
{
    return clsKestrelForm::Implicit()->GetDataForm(ds, window);
}

/// Shows a command's failure through the entry object's error display,
/// with the error's own text (or none).
inline void showException(const com::ComError &e, bool withText = true)
{
    com::Err().set(e);
    clsKestrelForm::Implicit()->ShowException(withText ? e.description() : QString());
}

} // namespace kforms::datagrid
