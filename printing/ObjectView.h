#pragma once

// The object view window of label printing, through which the report page
// object prints an outside component (a browser showing a page ...). The
// forms library registers its window when it loads; the print library
// never links it.

#include "com/Dispatch.h"

#include <QString>

#include <memory>

namespace printing {

class itfObjectView {
public:
    virtual ~itfObjectView();
    /// Creates the component of class `className` as the control
    /// `controlName`, with its print method; nullptr after a failure, which
    /// the window has shown in a message box.
    virtual com::DispatchPtr SetObject(const QString &className, const QString &controlName,
                                       const QString &printMethod, bool userConfirmation, bool largeCentred) = 0;
    /// Fits the window to a page of that size.
    virtual void SizeToPage(double widthMm, double heightMm) = 0;
    /// Shown modally: prints the component, or lets the user confirm first.
    virtual void ShowModal() = 0;
    virtual void Unload() = 0;
};

/// The window in use; nullptr: none registered (printing an object then
/// fails with a message box).
itfObjectView *objectView();
void setObjectView(std::shared_ptr<itfObjectView> view);

} // namespace printing
