#pragma once

// The query analyzer's state and the routines its two files share: the
// window, its layout and life (frmDataAnalyzer.cpp), and the composition,
// the criteria dialogs and the running of statements (analyzer_query.cpp).

#include "kestrel_forms/analysis/frmDataAnalyzer.h"

#include "connection/clsConnectionEvents.h"

#include <QString>
#include <QTime>

#include <memory>

class QLineEdit;
class clsConnection;
class clsConnectionEvents;
class clsDatabase;
class clsDataSource;
class clsTable;

namespace ui {
class CheckBox;
class Frame;
class ImageList;
class MaskEdBox;
class MultiLineTextBox;
class PictureBox;
class StatusBar;
class TimerControl;
}
namespace vy {
class VyDBTree;
class ctlVyCommand;
class ctlVyDataGrid;
}

class QLabel;

namespace kforms {

class frmDataAnalyzer::Impl {
public:
    explicit Impl(frmDataAnalyzer *window);

    // ---- frmDataAnalyzer.cpp
    void findControls();
    void connectEvents();
    void chkMax_Click();
    void armRebuild();
    void tmBuildQuery_Timer();
    void tmHourglass_Timer();
    void ClearAnalysis();
    void setPanel(const char *key, const QString &text);
    QString panel(const char *key) const;
    /// "Hh.Nn.Ss" since the start time.
    QString elapsed() const;

    // ---- analyzer_query.cpp
    /// The table chosen in the tree, or null.
    std::shared_ptr<clsTable> chosenTable() const;
    /// The data source of the table with the criteria and options; never opened here.
    std::shared_ptr<clsDataSource> composedDataSource(const std::shared_ptr<clsTable> &table) const;
    static QString composedText(clsDataSource &ds);
    int32_t maximumRows() const;
    void BuildQueryText();
    void criteriaDialog(QWidget *box, const char *title, bool fields, bool descending = false);
    QString GetQueryToRun() const;
    void cmdQuery_Click();
    void odgView_DblClick();
    void cmdIns_Click();
    void editQuery();
    void OnQuerying(bool &p_blnCancel);
    void OnQueryEnd(bool p_blnCompleted);

    frmDataAnalyzer *q;

    vy::VyDBTree *otrNavigator = nullptr;
    ui::PictureBox *pnlSelCriteria = nullptr;
    vy::ctlVyCommand *cmdFields = nullptr, *cmdWhere = nullptr, *cmdOrder = nullptr, *cmdGroup = nullptr,
                     *cmdHaving = nullptr;
    ui::MultiLineTextBox *txtFields = nullptr, *txtWhere = nullptr, *txtHaving = nullptr, *txtQuery = nullptr;
    QLineEdit *txtOrder = nullptr, *txtGroup = nullptr;
    ui::PictureBox *pnlMax = nullptr;
    ui::CheckBox *chkMax = nullptr;
    ui::MaskEdBox *txtMax = nullptr;
    vy::ctlVyCommand *cmdQuery = nullptr, *cmdIns = nullptr, *cmdRefreshSQL = nullptr;
    ui::CheckBox *chkSysFlds = nullptr, *chkCountFlds = nullptr, *chkInhibitedFlds = nullptr,
                 *chkCompleteInfo = nullptr;
    vy::ctlVyDataGrid *odgView = nullptr;
    ui::StatusBar *sbInfos = nullptr;
    ui::Frame *frmWaiting = nullptr;
    QLabel *imgHourglass = nullptr;
    ui::ImageList *imgMsg = nullptr;
    ui::TimerControl *tmBuildQuery = nullptr;
    ui::TimerControl *tmHourglass = nullptr;

    std::shared_ptr<clsDatabase> database;
    std::shared_ptr<clsConnection> connection;
    std::shared_ptr<clsConnectionEvents> m_objCnnEvents;
    /// Hears the connection's query notifications while the window is open.
    std::shared_ptr<ConnectionEventsListener> listener;
    bool savedAsyncMode = false;
    QString lastQuery;
    QTime startTime;
    int16_t hourglassFrame = 0;
    /// True from the start of a run to its end or failure (the busy pointer).
    bool running = false;
    QString closingFields, closingWhere, closingOrder, closingGroup, closingHaving, closingMax;
};

} // namespace kforms
