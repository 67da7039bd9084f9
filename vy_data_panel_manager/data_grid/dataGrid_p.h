#pragma once

// The state of the data grid control and its routines, shared by the
// files of this folder.

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "database/itfProgress.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QToolButton;
class clsDataSource;
class clsDefColumn;

namespace com {
class ComError;
}
namespace kforms {
class clsGridSetting;
}
namespace ui {
class DataGrid;
class MSFlexGrid;
class ProgressBar;
class TimerControl;
}
namespace vy {
class ctlVyCommand;
}

namespace vy {

/// A message box with the error's text, the library's event tags removed.
void showPlainError(const com::ComError &e);
/// The forms library's error display for the error, the custom message
/// (when not empty) standing for its description; a plain message box
/// when there is no forms library.
void showCommonError(const com::ComError &e, const QString &customMessage);

class ctlVyDataGrid::Impl {
public:
    explicit Impl(ctlVyDataGrid *q) : q(q) {}

    ctlVyDataGrid *q;
    // inner controls
    ui::DataGrid *dgView = nullptr;
    ui::MSFlexGrid *dgTotals = nullptr;
    ui::MSFlexGrid *dgViewEx = nullptr;
    QToolButton *cmdGridSetting = nullptr;
    ctlVyCommand *cmdStop = nullptr;
    ui::ProgressBar *pbLoading = nullptr;
    ui::TimerControl *tmRefresh = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    QMenu *mnuGridSetting = nullptr;
    QAction *mnuGridFldAll = nullptr;
    QAction *mnuShowExtendedGrid = nullptr;
    QAction *mnuGridFldSequenceTmp = nullptr;
    QAction *mnuGridFldSequence = nullptr;
    QAction *mnuGridCancel = nullptr;
    QAction *mnuViewTotals = nullptr;
    QAction *mnuExportGrid_EXCEL = nullptr;
    QAction *mnuExportGrid_OOCalc = nullptr;
    QAction *mnuExportGrid_File_DB = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuAnlyzeAndGraph = nullptr;
    QAction *mnuQueryAnalyzer = nullptr;
    QMenu *mnuAssociation = nullptr;
    QAction *mnuRefItem = nullptr;          // the three group headers
    QAction *mnuContItem = nullptr;
    QAction *mnuReferencedItem = nullptr;

    // state
    std::shared_ptr<clsDataSource> ds;
    std::shared_ptr<int> eventLinks;   // the lifetime of the handlers on the data source's events
    std::shared_ptr<kforms::clsGridSetting> gridSetting;
    QString iniFile;
    QString contextName;
    QString fontNames, curFontName;
    float fontSizeSpin = 0;
    int32_t foreColor = int32_t(0x80000008u);
    int32_t backColor = int32_t(0x80000005u);
    bool enabled = true;
    bool border = false;
    bool keepDataOpen = false;
    bool disableSelection = false;
    bool readOnly = false;
    bool selectionOnly = false;
    bool autoBoundManger = false;
    bool disableTotalsView = false;
    bool showExtendedGrid = false;
    bool showSystemFields = false;
    bool showInhibitedFields = false;
    bool initialized = false;
    bool focusHeld = false;
    bool managerLookedUp = false;
    bool stopRequested = false;
    bool progressStopped = false;      ///< the progress sink answered stop since the export began
    bool funcBusy = false;
    bool paintRetryQueued = false;
    QPointer<QWidget> dataPanelManager;
    QStringList extendedFields;        ///< the extended grid's columns after column 0, the OID left out
    std::shared_ptr<itfProgress> progress;

    // ---- frame (ctlVyDataGrid.cpp)
    void FirstInitialization();
    void ApplyFontNames();
    void PrepareGridSettings();
    void ReadTableOptions();
    void ResizeHandling();
    void ArrangeControls();
    QString SettingsSection() const;   ///< the per-table options: context followed by the table
    void writeTableOption(const QString &key, bool value);

    // ---- following the data source (ctlVyDataGrid.cpp)
    void subscribe();
    void OnRefreshRecordset(bool withDataSource);
    void OnSetFilter();
    void tmRefreshTick();

    // ---- binding and fields (dataGrid_binding.cpp)
    void BindGrid();
    void Rebind();
    void AddFieldColumn(const com::Variant &field, bool force);
    void ClearGridView();
    bool IsColumnVisible(const clsDefColumn &column) const;
    bool SelectFieldSequence(bool temporary);
    void UpdateSequenceMenus();
    bool fieldsGuard() const;

    // ---- extended grid (dataGrid_extended.cpp)
    QStringList extendedGridFields() const;
    void LoadExtendedGrid();
    void BuildExtendedGridColumns();
    void SetExtendedGridColumn(const clsDefColumn &column, int c);
    void WriteExtendedGridRow(int r);
    int readExtendedGridRows(bool escapeStops);

    // ---- exports (dataGrid_exports.cpp)
    void buildExportMenu();
    void exportSpreadsheet(bool calc);
    void exportFileOrDatabase();

    // ---- totals (dataGrid_totals.cpp)
    void ResetTotals();
    void RefreshTotals();
    bool totalsWanted();

    // ---- events, menu and busy state (dataGrid_events.cpp)
    void connectGrid();
    void buildMenu();
    void HeadClick(int col);
    void GridMouseMove(int button, int shift, double x, double y);
    void TotalsMouseMove(double x);
    void EnterFocus();
    void SetBusy(bool enabled, int32_t maximum);

    // ---- related data and deferred functions (dataGrid_related.cpp)
    void buildRelatedMenu();
    void ClearRelatedDataMenu();
    void BuildRelatedDataMenu();
    void addRelatedItem(QAction *header, const char *prefix, const QString &caption, int index, bool canView);
    void queue(const QString &request);
    void tmFuncTick();
    void runQueryAnalyzer();
    void openRows(std::shared_ptr<clsDataSource> related);
    void showRelatedError();
};

} // namespace vy
