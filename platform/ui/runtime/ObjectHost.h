#pragma once

// Objects created by their programmatic identifier that a window can host:
// the object shows itself in a widget of its own, which the host window
// places like any of its controls.
//
//     com::DispatchPtr browser = com::CreateObject(u"Shell.Explorer"_s);
//     QWidget *view = ui::hostObjectWidget(browser, window);   // nullptr: not hostable
//     view->setGeometry(...);

#include "com/Dispatch.h"

class QWidget;

namespace ui {

class HostedObject {
public:
    virtual ~HostedObject();
    /// The widget the object shows itself in; it lives as long as the object.
    virtual QWidget *hostedWidget() = 0;
};

/// Places the object's widget in `parent` and returns it; nullptr when the
/// object has no widget.
QWidget *hostObjectWidget(const com::DispatchPtr &object, QWidget *parent);
/// Takes the object's widget out of its window again (nothing when it has none).
void releaseObjectWidget(const com::DispatchPtr &object);

} // namespace ui
