/*
 * Finds an object's widget by casting its dispatch pointer to HostedObject, then moves it into or
 * out of a window.
 */
#include "ui/runtime/ObjectHost.h"

#include <QWidget>

namespace ui {

HostedObject::~HostedObject() = default;

QWidget *hostObjectWidget(const com::DispatchPtr &object, QWidget *parent)
{
    auto *hosted = dynamic_cast<HostedObject *>(object.get());
    QWidget *widget = hosted ? hosted->hostedWidget() : nullptr;
    if (!widget) return nullptr;
    widget->setParent(parent);
    // Giving a widget a new parent hides it.
    widget->show();
    return widget;
}

void releaseObjectWidget(const com::DispatchPtr &object)
{
    auto *hosted = dynamic_cast<HostedObject *>(object.get());
    if (QWidget *widget = hosted ? hosted->hostedWidget() : nullptr) {
        widget->hide();
        // A parent deletes its children, so the widget must leave before its window goes.
        widget->setParent(nullptr);
    }
}

} // namespace ui
