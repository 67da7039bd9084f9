#pragma once

// The main window's data view: the rows of the selected section in the grid
// dgView, the data panel that edits the grid's current row, and the short
// search bar, with the period selection, the status bar's texts and the
// totals menus. RefreshDetailView is the one place where a section becomes
// a query: the section cases fill a SectionQuery for the section's key, and
// the view composes the data source from it and binds its controls.
//
//     auto *view = new quorvik::DataView(mainWindow, dataArea);
//     view->RefreshDetailView();                       // the selected section
//     if (view->m_objCurDataSource) ...                // the rows shown
//
// The view drives the window's controls that it finds by name (lblTitle,
// cmdDateSel, cmdGridSetting, imgSplitterV, sbStatusBar, tbToolBar, the
// section tree tvTreeView and the menus); a control the window lacks is
// skipped. A rebuild requested while one runs (from a dialog, a timer or
// the library's message pumping) is dropped. A failure of a rebuild is told
// in the program's error box ("Visualizzazione dati fallita: ...") and
// leaves the window usable: a view that failed after making its data source
// shows no rows and holds none.

#include "quorvik/ui/shell/SectionQuery.h"
#include "quorvik/ui/shell/dataview/DataViewRules.h"

#include "database/itfNotifyEvent.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class clsDataSource;
class clsDataSourceEvents;
class clsSearch;

namespace com {
class ComError;
}

namespace ui {
class Form;
class MenuArray;
class TimerControl;
}
namespace kforms {
class ArchiveFollow;
}
namespace vy {
class VyShortSearch;
class ctlVyDataGrid;
class ctlVyDataPanel;
}

namespace quorvik {

class DataView final : public QObject {
    Q_OBJECT
public:
    /// Makes the grid, the panel and the search bar in `dataArea` (the
    /// window itself when null).
    explicit DataView(ui::Form *window, QWidget *dataArea = nullptr);
    ~DataView() override;

    // ---- the view's state, read by the window's commands
    /// The data source of the section shown; none before any section.
    std::shared_ptr<clsDataSource> m_objCurDataSource;
    std::shared_ptr<clsDataSourceEvents> m_objCurDSEvents;
    /// The predefined selections of the section shown.
    std::shared_ptr<clsSearch> SectionSearch;
    /// The caption of the view, printed by the view's reports.
    QString ViewCaption;
    /// Added to the totals of the per-subject cash-book view.
    double OpeningBalance = 0;
    /// True while a rebuild runs.
    bool Busy() const { return m_busy; }

    // ---- the controls
    vy::ctlVyDataGrid *dgView = nullptr;
    vy::ctlVyDataPanel *DataPanel = nullptr;
    vy::VyShortSearch *ShortSearch = nullptr;

    // ---- what the window may put in place of the defaults
    /// The selected section node; false without one. Default: the selected
    /// node of the window's tree "tvTreeView".
    std::function<bool(SectionNode &node)> selectedNode;
    /// Lays out grid, panel and search bar with the grid/panel split (twips
    /// from the data area's top); the window's to give: without it the
    /// controls keep their places.
    std::function<void(double split)> arrange;
    /// Rebuilds the section buttons once the view is shown.
    std::function<void()> showSectionItems;
    /// Told when the view asks for the data of the selected section, by
    /// whichever road (a click, a command, a restart).
    std::function<void()> sectionAsked;
    /// Puts a command of the view behind the window's menu item of that
    /// name. Default: the view connects to the item itself.
    std::function<void(const QString &name, std::function<void()> command)> setCommand;
    /// The library's request to print (0) or preview (1) a data source as
    /// a list, from its row browser; nothing without it.
    std::function<void(const std::shared_ptr<clsDataSource> &ds, int16_t function)> reportRequest;
    /// Puts the view's commands behind the window's menu items that exist
    /// now and are not served yet; the window calls it once its hooks are set.
    void attachCommands();

    // ---- the rebuild
    /// Rebuilds the view for the selected section. `p_strSortOrder` is an
    /// explicit order (empty keeps the previous one where that applies);
    /// `p_blnNoRefresh` leaves unqueried a data source that binding left
    /// closed.
    void RefreshDetailView(const QString &p_strSortOrder = {}, bool p_blnNoRefresh = false);
    /// A section's row count and data panel come once its rows have been
    /// painted, a moment after RefreshDetailView: the rows show without
    /// waiting for the count over every row or for the panel's editors.
    /// This gives them at once when they are still to come, for a command
    /// that needs them; otherwise it does nothing.
    void completeSection();
    /// False while the section shown still owes its count or its panel.
    bool SectionComplete() const { return !m_countOwed && !m_panelOwed; }
    /// The tables whose rows print labels: the fixed list, then the user tables.
    QString GetEnabledLabelTables() const;

    // ---- the period (DataViewPeriod.cpp)
    PeriodState period() const;
    QDate SelectionDate;
    QDate PeriodFromDate;
    QDate PeriodToDate;
    /// Menu checks, the period button's caption, tooltip and colour, the
    /// period menu's caption.
    void RefreshPeriodSelection();
    void cmdDateSel_Click();
    void mnuSelAll_Click();
    void mnuSelCurYear_Click();
    void mnuSelPrevYear_Click();
    void mnuSelDate_Click();
    void mnuSelMonth_Click();
    void mnuSelPeriod_Click();
    void mnuSelYear_Click();

    // ---- the status bar and the totals menus (DataViewStatus.cpp)
    void SetStatusMsg(const QString &sMsg);
    QString GetStatusMsg() const;
    /// The row count of the data source shown, in the status bar's second panel.
    void SetStatusRecords();
    /// The numeric columns of the data source shown, as items of the totals
    /// and averages menus; once per view.
    void SetTotalMenus();
    /// The library's confirmation question: True unless the user answered OK.
    void OnQueryMessage(Kestrel_QueryMessageType p_MessageType, const QString &p_strQueryMessage, bool &p_blnCancel);

    // ---- commands on the view (DataViewCommands.cpp)
    void mnuFieldFilter_Click();
    void mnuFieldSearchNext_Click();
    void mnuFieldFilterCancel_Click();
    void mnuFilterCancel_Click();
    /// "&Annulla ordinamento": the search bar's order is dropped.
    void mnuOrderCancel_Click();
    /// "&Cerca successivo...": the search bar's value after the current row.
    void mnuSearch_Click();
    void mnuTotalCount_Click();
    void mnuTotalItems_Click(int index);
    void mnuAverageItems_Click(int index);
    void mnuViewRefresh_Click();
    /// "Richiedi selezioni prima di visualizzare i dati...": the section's
    /// selections edited and stored; "Elimina selezioni": deleted
    /// (DataViewSelections.cpp).
    void mnuDataSelBeforeQuery_Click();
    void mnuDataSelCancel_Click();
    void mnuViewCurrencyConversion_Click();
    /// The sum of a column over every row of the data source shown (Null
    /// when a row holds Null; 0 without rows); the view's rows do not move.
    com::Variant CalculateTotalColumn(const QString &p_strColName);
    /// The library's action events, in the status bar's first panel.
    void OnEvent(Kestrel_ActionEvents p_evtAction, const QString &p_strDetail);
    /// Runs the named function at the next turn of the message loop: the
    /// name goes into the Tag of the window's 1 ms timer tmFunc (and of the
    /// scheduler's tmProcessControl when the window has one); a second
    /// request before the tick replaces the first.
    void QueueDeferredFunction(const QString &name);
    /// What a deferred name runs; a name without one runs nothing.
    void setDeferredFunction(const QString &name, std::function<void()> function);
    void mnuFilterComplex_Click();
    /// The search bar's composed order, once the menu has closed.
    void mnuOrderComplex_Click();
    void mnuAssociateReport_Click();
    /// An item of the related-data menus: queues the rows it names for the
    /// next tick ("mnuRefItem(" & its Tag & ")" and so on), unless no row is
    /// shown.
    void mnuRefItem_Click(int Index);
    void mnuContItem_Click(int Index);
    void mnuReferencedItem_Click(int Index);

    /// A receiver of the library's notifications that hands them to this
    /// view while it lives.
    std::shared_ptr<itfNotifyEvent> makeNotificationReceiver();
    /// The grid, the data panel and the search bar let go of the rows shown
    /// (each on its own, failures ignored), then the view releases them and
    /// their events: nothing of the view acts on them afterwards.
    void ReleaseViewData();

private slots:
    void periodButtonClicked();

private:
    struct Rebuild;
    void rebuild(const QString &sortOrder, bool noRefresh);
    /// False when no section is selected.
    bool preamble(Rebuild &r, const QString &sortOrder);
    void tail(Rebuild &r, bool noRefresh);
    void closing(bool noSection);
    /// After a failed rebuild: lets its data source go, when it made one,
    /// and runs the closing stage.
    void closeFailedView(bool madeItsDataSource);
    /// A failed rebuild (or the count it owed) told, and its view closed.
    void failedView(const com::ComError &e, bool madeItsDataSource);
    void predefinedSelections(Rebuild &r, const SectionNode &node);
    void bindPanel();
    /// The count and the panel owed to the section, for after its first paint.
    void oweCountAndPanel();
    void postCompletion();
    void giveTheRowCountItsPanel();
    void connectSearchBar();
    /// The search bar's short message while it queries, and the grid
    /// focused when it found.
    void connectSearchMessages();
    void closeSearchMessage();
    /// The section's search object kept for the node shown; false without a view.
    bool alignSectionSearch(QString &nodeText);
    void followDataSource();
    void unloadTotalsItems();
    /// The related-data menus for the view's data source (their headings
    /// only with `resetOnly`), their clicks connected once.
    void refreshRelatedMenus(bool resetOnly);
    void queueRelatedItem(ui::MenuArray *array, int index, const QString &prefix);
    /// A totals or averages menu: the window's element 0 and the items
    /// loaded after it for the view shown.
    struct TotalsMenu {
        QPointer<QAction> element0;
        std::vector<QPointer<QAction>> items;
    };
    TotalsMenu *totalsMenu(bool averages);
    QAction *loadTotalsItem(TotalsMenu &array, const QString &caption, const QString &column, bool averages);
    void dataSourceRefreshed(clsDataSource &ds);
    /// A row of the section deleted through the section's own rows while a
    /// window the main window owns is shown (a document window opened from
    /// the list works on them, and deletes the document it gives up): the
    /// rows are owed as the archive holds them.
    void sectionRowDeleted();
    /// What sectionRowDeleted owes, given once none of those windows is
    /// shown any more, no command or question of the window is at work and
    /// no row of the section is being added: the rows read again as a click
    /// on the section reads them, the grid and the panel on a live row (or
    /// on none).
    void showRowsAsStored();
    ui::TimerControl *deferredTimer();
    void tmFunc_Timer();

    ui::Form *m_window;
    bool m_busy = false;
    /// A deferred function runs: a tick meanwhile (a dialog's own loop) waits.
    bool m_deferredBusy = false;
    bool m_searchMessageShown = false;
    /// What the section shown still owes after its first paint.
    bool m_countOwed = false;
    bool m_panelOwed = false;
    TotalsMenu m_totalItems;
    TotalsMenu m_averageItems;
    std::shared_ptr<int> m_dsEventLinks;
    std::map<QString, std::function<void()>> m_deferred;
    /// The section's rows follow the other workstations' writes (the
    /// window's timer "tmFollowArchive").
    std::unique_ptr<kforms::ArchiveFollow> m_follow;
    /// The rows are owed as stored (sectionRowDeleted), once the windows
    /// over the list at that time are gone.
    bool m_rowsOwed = false;
    std::vector<QPointer<ui::Form>> m_windowsOverRows;
};

} // namespace quorvik
