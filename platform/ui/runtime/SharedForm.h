#pragma once

// The one instance of a form that the program keeps for all its callers
// (the old runtime's form named after its class): made on first use,
// made again after something deleted it, deleted when the application quits.
//
//     frmDateSetting &dialog = ui::sharedForm<frmDateSetting>();

#include <QCoreApplication>
#include <QPointer>

namespace ui {

template <class F>
F &sharedForm()
{
    static QPointer<F> form;
    if (!form) {
        form = new F;
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
    }
    return *form;
}

} // namespace ui
