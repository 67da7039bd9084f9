// The entry points of the two configuration windows: one window each,
// made when first shown and dropped when the program ends.

#include "quorvik/ui/exchange/DataExchangeConfig.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QPointer>

namespace quorvik {

frmDataMigrationConfig &frmDataMigrationConfig::Instance()
{
    static QPointer<frmDataMigrationConfig> window;
    if (!window) {
        window = new frmDataMigrationConfig;
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *window;
}

void frmDataMigrationConfig::Show(int16_t modal, QWidget *owner)
{
    try {
        Instance().ui::Form::Show(modal, owner);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

frmDataExportConfig &frmDataExportConfig::Instance()
{
    static QPointer<frmDataExportConfig> window;
    if (!window) {
        window = new frmDataExportConfig;
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *window;
}

void frmDataExportConfig::Show(int16_t modal, QWidget *owner)
{
    try {
        Instance().ui::Form::Show(modal, owner);
    } catch (const com::ComError &e) {
        showCaught(e);
    }
}

} // namespace quorvik
