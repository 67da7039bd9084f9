#pragma once

// The program's controls as creatable classes of their libraries, so that a
// page or a window can make one from the class identifier it stores:
// each control library registers its classes when it is loaded, under the
// library's file name as pages name it ("VyDataPanelManager.ocx"), and the
// type information of that name lists them with their identifiers.
//
//     // in the control library, at load:
//     static const QString id = ui::registerControlClass(
//         u"VyDataPanelManager.ocx"_s, u"ctlVyDataGrid"_s, ui::makeControl<vy::ctlVyDataGrid>, giveDataSource);
//     // in a host:
//     QWidget *live = ui::createControl(id, viewport);
//
// An identifier is "{XXXXXXXX-...}" (braces optional, letter case ignored),
// derived from the library and class names, so it stays the same from run
// to run and pages saved with it find their control again.
//
// Errors: createControl of an identifier no library registered raises 429;
// setControlObject on a class that takes no such object raises 438.

#include <QString>

#include <memory>

class QWidget;

namespace ui {

using ControlMaker = QWidget *(*)(QWidget *parent);
/// Hands a control the object a host assigns to it by reference (a data
/// source): the control's class knows the object's type.
using ControlObjectSetter = void (*)(QWidget *control, const std::shared_ptr<void> &object);

template <class C>
QWidget *makeControl(QWidget *parent)
{
    return new C(parent);
}

/// Registers a class of a control library and answers its identifier.
QString registerControlClass(const QString &libraryFile, const QString &className, ControlMaker make,
                             ControlObjectSetter setObject = nullptr);
/// The identifier a class has (whether or not it is registered).
QString controlClassId(const QString &libraryFile, const QString &className);
/// Whether some library registered a class of that identifier.
bool isControlClass(const QString &classId);
/// A new control of that class inside `parent`.
QWidget *createControl(const QString &classId, QWidget *parent);
/// Gives a control made by createControl the object its host assigns.
void setControlObject(QWidget *control, const std::shared_ptr<void> &object);

} // namespace ui
