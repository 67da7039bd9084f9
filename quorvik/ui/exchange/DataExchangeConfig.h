#pragma once

// The configuration windows of the scripted migration and export, each
// shown modeless with the main window as owner, one instance each (the
// command shows the same window again).
//
//     quorvik::frmDataMigrationConfig::Show(ui::vbModeless, mainWindow);
//
// "Configurazione Migrazione Dati" edits the origin's connection (string,
// user schema, table-name prefix), the migration's steps by profile with
// their field mappings, and the restart date; it lists the origin's tables
// and fields, shows an origin table's data, copies names to the clipboard
// and fills the current step's origin and destination on a double click,
// runs a test of the current step, and opens the data analyzer on an
// origin table. "Configurazione Script di Esportazione Dati" edits the
// destination's connection and the export's steps by profile, and runs
// the current step on its first 5 rows.

#include "quorvik/ui/exchange/ExchangeConfigWindow.h"

#include "ado/Recordset.h"

#include <cstdint>

class QLabel;
class clsDefColumn;
class clsTable;
namespace ui {
class DataGrid;
class Frame;
class ListBox;
class MaskEdBox;
}

namespace vy {
class VyDBTree;
}

namespace quorvik {

class frmDataMigrationConfig final : public ExchangeConfigWindow {
    Q_OBJECT
public:
    /// Shows the one window, loading it when it is not loaded.
    static void Show(int16_t modal, QWidget *owner);
    /// The one window; made when first asked.
    static frmDataMigrationConfig &Instance();

    /// What a double click on a node of the destination tree does, with the
    /// table holding the node's field and the field (none for a table or
    /// a reference): the tree's OnDblClick.
    void DestinationChosen(const QString &dataPath, const std::shared_ptr<clsTable> &fieldTable,
                           const std::shared_ptr<clsDefColumn> &column);

    /// Connects to the origin and fills the table combo (the prefix keeps
    /// the tables whose names begin with it; a user schema lists the
    /// schema's tables instead).
    void LoadOriginTables();
    void SetOriginStructureEnabled(bool enabled);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
    void storeParameters() override;
    void cmdTest_Click() override;

private:
    frmDataMigrationConfig();
    void cmdConnectionConfig_Click();
    void cboOriginTables_Click();
    void lstOriginFields_Click();
    void lstOriginFields_DblClick();
    void cmdViewData_Click();
    void cmdDBManager_Click();
    void hideOriginData();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *txtUserSchema = nullptr;
    QLineEdit *txtOriginTableFilter = nullptr;
    ui::Frame *frmArchiveStruct = nullptr;
    ui::ComboBox *cboOriginTables = nullptr;
    vy::ctlVyCommand *cmdViewData = nullptr;
    ui::ListBox *lstOriginFields = nullptr;
    vy::VyDBTree *odbtDestinationTree = nullptr;
    ui::MaskEdBox *mskUltimaDataMigrazione = nullptr;
    ui::MaskEdBox *mskVerUltimaMigrazione = nullptr;
    vy::ctlVyCommand *cmdDBManager = nullptr;
    ui::DataGrid *dbgOriginData = nullptr;

    /// The origin table whose columns the catalog listed (none when the
    /// schema rowset did, or nothing is listed).
    QString m_originTable;
    /// The viewer's recordset, kept until it is opened again or the window closes.
    ado::RecordsetPtr m_originData;
    bool m_activated = false;
};

class frmDataExportConfig final : public ExchangeConfigWindow {
    Q_OBJECT
public:
    static void Show(int16_t modal, QWidget *owner);
    static frmDataExportConfig &Instance();

    /// What a click and a double click on a node of the database tree do
    /// (the tree's OnClick and OnDblClick).
    void TreeClicked(const QString &dataPath);
    void TreeChosen(const QString &dataPath, const std::shared_ptr<clsTable> &fieldTable,
                    const std::shared_ptr<clsDefColumn> &column);

protected:
    void Form_Load() override;
    void storeParameters() override;
    void cmdTest_Click() override;

private:
    frmDataExportConfig();

    vy::VyDBTree *odbtDBTree = nullptr;
};

} // namespace quorvik
