#pragma once

// The configuration windows of the scripted migration and export, shown
// modeless with the main window as owner. Their subsystem is not built
// yet: shown, each says so and nothing opens.
//
//     quorvik::frmDataMigrationConfig::Show(ui::vbModeless, mainWindow);

#include <cstdint>

class QWidget;

namespace quorvik {

class frmDataMigrationConfig {
public:
    /// The migration's configuration: "... non ancora disponibile".
    static void Show(int16_t modal, QWidget *owner);
};

class frmDataExportConfig {
public:
    /// The export's configuration: "... non ancora disponibile".
    static void Show(int16_t modal, QWidget *owner);
};

} // namespace quorvik
