#include "quorvik/ui/shell/dataview/DataView.h"

#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"
#include "quorvik/ui/shell/dataview/dataview_p.h"
#include "quorvik/ui/shell/sections/SectionCases.h"

#include "kestrel_forms/common/frmMessage.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "kestrel_forms/common/ArchiveFollow.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/TreeView.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/DeferredCall.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

struct DataView::Rebuild {
    SectionNode node;
    SectionQuery query;
    QString previousTable;
    com::Variant previousOID;
};

namespace {

/// The selected node of the window's section tree.
bool treeSelection(const QWidget *window, SectionNode &node)
{
    auto *tree = window->findChild<ui::TreeView *>(u"tvTreeView"_s);
    if (!tree) return false;
    const ui::NodePtr selected = tree->SelectedItem();
    if (!selected) return false;
    node.Key = selected->Key();
    node.Text = selected->Text();
    return true;
}

void setLabel(QLabel *l, const QString &text)
{
    if (l) l->setText(text);
}

/// The table of the section. A key that names no table of the archive is
/// said in words: the library's own error would read as a cancellation.
std::shared_ptr<clsTable> sectionTable(const QString &name)
{
    std::shared_ptr<clsTable> table;
    const auto &database = program().database;
    if (!database || !database->Tables()->ExistEx(name, &table) || !table)
        com::Err().raise(5, kProductName, u"La tabella \""_s + name + u"\" non è presente nell'archivio."_s);
    return table;
}

/// Rows a section reads at its opening: more than a grid shows at once.
constexpr int kSectionFirstRows = 100;

// The commands that need a visible grid, enabled exactly while it is shown.
const char *const kGridMenus[] = {"mnuOrder",    "mnuFileNew",   "mnuFileProperties", "mnuFileDelete",
                                  "mnuSearch",   "mnuFilter",    "mnuPrintFunc",      "mnuFieldFuncs",
                                  "mnuDataSelection", "mnuBiDimGridAndGraph"};
const char *const kGridButtons[] = {"New", "Properties", "Delete", "Print", "Find", "Filter", "Graph"};

} // namespace

DataView::DataView(ui::Form *window, QWidget *dataArea)
    : QObject(window), m_window(window)
{
    setObjectName(u"DataView"_s);
    QWidget *area = dataArea ? dataArea : window;
    ShortSearch = new vy::VyShortSearch(area);
    ShortSearch->setObjectName(u"ShortSearch"_s);
    dgView = new vy::ctlVyDataGrid(area);
    dgView->setObjectName(u"dgView"_s);
    // A plain table section has no selection: the grid reads its rows itself.
    dgView->setKeepDataOpen(true);
    // Rows also come and go without a refresh: a row deleted, a document
    // written in its own window reaching the list. The count is of the
    // rows the grid shows.
    connect(dgView->DataGrid(), &ui::DataGrid::RowsChanged, this, [this] {
        // A section's first rows: its count comes once they are painted.
        if (m_countOwed) return;
        try {
            SetStatusRecords();
        } catch (const com::ComError &) {
            // The count is read again at the next change or refresh.
        }
    });
    DataPanel = new vy::ctlVyDataPanel(area);
    DataPanel->setObjectName(u"DataPanel"_s);
    for (QWidget *w : {static_cast<QWidget *>(ShortSearch), static_cast<QWidget *>(dgView),
                       static_cast<QWidget *>(DataPanel)})
        w->hide();
    SelectionDate = com::toQDateTime(clock::today()).date();
    // The main window is the library's notification object, unless the
    // program was given another before its window was made.
    if (!program().eventReceiver) program().eventReceiver = makeNotificationReceiver();
    giveTheRowCountItsPanel();
    selectedNode = [this](SectionNode &node) { return treeSelection(m_window, node); };
    connectSearchBar();
    // The section's rows follow the other workstations' writes while no
    // rebuild runs and the grid shows them.
    m_follow = std::make_unique<kforms::ArchiveFollow>(m_window, [this]() -> std::shared_ptr<clsDataSource> {
        if (m_busy || m_deferredBusy || dgView->isHidden()) return nullptr;
        return m_objCurDataSource;
    });
}

DataView::~DataView() = default;

void DataView::giveTheRowCountItsPanel()
{
    // The row count is the status bar's second panel, before the light.
    auto *bar = m_window->findChild<ui::StatusBar *>(u"sbStatusBar"_s);
    if (!bar) return;
    const auto second = statusPanel(m_window, 2);
    if (second && second->Key() != u"Semaforo"_s) return;
    if (bar->Panels().Count() < 1) return;
    const auto panel = bar->Panels().Add(second ? com::Variant(int32_t(2)) : com::Variant(), u"Records"_s);
    panel->setAutoSize(ui::sbrContents);
    panel->setMinWidth(1500);
}

// --- the rebuild ----------------------------------------------------------------------

void DataView::RefreshDetailView(const QString &p_strSortOrder, bool p_blnNoRefresh)
{
    if (!IsDatabaseReady() || m_busy) return;
    m_busy = true;
    const std::shared_ptr<clsDataSource> before = m_objCurDataSource;
    try {
        rebuild(p_strSortOrder, p_blnNoRefresh);
        postCompletion();
    } catch (const com::ComError &e) {
        failedView(e, m_objCurDataSource != before);
        // A failure before the data source was made leaves the previous
        // section shown, with what it still owes.
        postCompletion();
    }
}

// A view that failed once its data source was made would keep that source
// bound to the grid and current, half set up, with the search bar and the
// panel still on the previous section's: whatever touched it next could
// meet its error again. Its rows are let go and the view is closed as
// without a section. A failure before that leaves the previous rows shown.
// The user has been told already, so the closing stage's own errors are not.
namespace {

void quietly(const std::function<void()> &step)
{
    try {
        step();
    } catch (const com::ComError &) {
    }
}

/// Empties the status bar's row count; the light, should it stand in the
/// count's place, keeps its own.
void clearRowCount(const QWidget *window)
{
    if (const auto count = statusPanel(window, 2); count && count->Key() != u"Semaforo"_s) count->setText({});
}

} // namespace

// The count over every row (at a million articles as long as the first
// page itself) and the panel's editors (made and laid out for each field)
// would otherwise hold the first paint of the rows. They are posted behind
// the paint that the rebuild's changes have already asked for.
void DataView::oweCountAndPanel()
{
    m_countOwed = true;
    m_panelOwed = true;
    // Until then the previous section's count and panel are not shown.
    clearRowCount(m_window);
    quietly([&] { DataPanel->ReleaseAllData(); });
}

void DataView::postCompletion()
{
    if (m_countOwed || m_panelOwed) ui::callAfterPaints(this, [this] { completeSection(); });
}

void DataView::completeSection()
{
    // A rebuild under way (a dialog of its own loop) owes its own.
    if (m_busy || !(m_countOwed || m_panelOwed)) return;
    m_busy = true;
    const bool count = std::exchange(m_countOwed, false);
    const bool panel = std::exchange(m_panelOwed, false);
    try {
        if (count) {
            // The grid shows the rows it holds until they are counted: the
            // status bar's count is of the same rows, asked once.
            dgView->DataGrid()->CountPendingRows();
            SetStatusRecords();
        }
    } catch (const com::ComError &e) {
        failedView(e, true);
        return;
    }
    if (panel) bindPanel();
    m_busy = false;
}

void DataView::ReleaseViewData()
{
    m_countOwed = false;
    m_panelOwed = false;
    // Each control on its own: one that answers with an error does not
    // keep the others bound.
    std::shared_ptr<clsDataSource> none;
    quietly([&] { dgView->ManageDataSource(none); });
    quietly([&] { DataPanel->ReleaseAllData(); });
    quietly([&] { ShortSearch->ManageDataSource(none); });
    m_dsEventLinks.reset();
    m_objCurDSEvents.reset();
    m_objCurDataSource.reset();
}

void DataView::failedView(const com::ComError &e, bool madeItsDataSource)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(u"Visualizzazione dati fallita: \r\r"_s + e.description(), {});
    quietly([] { kforms::frmMessage::Default().Unload(); });
    closeFailedView(madeItsDataSource);
    m_busy = false;
    ui::Screen::setMousePointer(ui::vbDefault);
}

void DataView::closeFailedView(bool madeItsDataSource)
{
    if (madeItsDataSource) {
        ReleaseViewData();
        quietly([&] { modZentoFormUtility::RefreshRelatedMenus(m_window, m_objCurDataSource, true); });
    }
    quietly([&] { closing(madeItsDataSource); });
}

void DataView::rebuild(const QString &sortOrder, bool noRefresh)
{
    Rebuild r;
    if (!preamble(r, sortOrder)) {
        closing(true);
        return;
    }
    SectionCaseHost host(m_window);
    host.setSelectionDate(SelectionDate);
    FillSectionQuery(r.node, r.query, host);
    OpeningBalance = host.openingBalance();
    ViewCaption = r.query.ViewCaption;
    tail(r, noRefresh);
    closing(false);
}

bool DataView::preamble(Rebuild &r, const QString &sortOrder)
{
    if (QLabel *title = label(m_window, "lblTitle", 1)) {
        // The caption the window was made with, kept in the title's Tag.
        if (ui::Tag(title).isEmpty()) ui::setTag(title, title->text());
        title->setText(ui::Tag(title));
    }
    OpeningBalance = 0;
    unloadTotalsItems();
    setMenuChecked(m_window, "mnuDataSelBeforeQuery", false);
    refreshRelatedMenus(true);
    for (const char *name : {"mnuPrintDocument", "mnuPrintDocPreview", "mnuFiscalPrint", "mnuLabelPrint"})
        setMenuEnabled(m_window, name, false);

    const bool found = selectedNode && selectedNode(r.node);
    if (sectionAsked) sectionAsked();
    if (found) {
        const QLabel *section = label(m_window, "lblTitle", 0);
        SetStatusMsg((section ? section->text() : QString()) + u" <"_s + r.node.Text + u">"_s);
    }
    if (!found || r.node.Key.isEmpty()) return false;

    setLabel(label(m_window, "lblTitle", 1), u" "_s + r.node.Text);
    SectionQuery &q = r.query;
    q.TableName = GetSectionTableName(r.node.Key);
    ViewCaption.clear();
    q.SelOrderBy = sortOrder;

    // The same table again keeps its order and current row.
    const auto &ds = m_objCurDataSource;
    if (ds && dgView->DataSource() && ds->Table()->ObjectName() == q.TableName && ds->SelFields().isEmpty()) {
        r.previousTable = q.TableName;
        if (q.SelOrderBy.isEmpty()) q.SelOrderBy = ds->SortOrder();
        if (q.SelOrderBy.isEmpty()) q.SelOrderBy = ds->SelOrderBy();
        try {
            if (!ds->DataClosed() && !ds->BOF() && !ds->EOF_()) {
                const com::Variant bookmark = dgView->Bookmark();
                if (!bookmark.isNull()) {
                    ds->Recordset()->setBookmark(bookmark);
                    if (!ds->BOF() && !ds->EOF_() && !ds->RowDeleted()) r.previousOID = ds->RowOID();
                }
            }
        } catch (const com::ComError &) {
            // The previous row is then simply not selected again.
        }
    }
    return true;
}

void DataView::tail(Rebuild &r, bool noRefresh)
{
    SectionQuery &q = r.query;
    const SectionNode &node = r.node;
    const ProgramState &state = program();

    if (q.SelFields.isEmpty()) q.SelFields = DefaultSectionFields(q.TableName, FieldListGroup::First);
    if (!q.KeepDateColumn && !SelectionMentionsDate(q.SelWhere)) q.DateColumn = GetPeriodDateColumn(q.TableName);
    if (!ViewCaption.isEmpty()) setLabel(label(m_window, "lblTitle", 1), ViewCaption);
    const QWidget *dateButton = control(m_window, "cmdDateSel");
    if (dateButton && !dateButton->isHidden() && !ViewCaption.isEmpty() && !captionOf(dateButton).isEmpty()
        && period().anyMode())
        ViewCaption += u" - "_s + captionOf(dateButton);
    if (!ViewCaption.isEmpty()) SetStatusMsg(ViewCaption);
    if (IsDocumentPrintTable(q.TableName)) {
        setMenuEnabled(m_window, "mnuPrintDocument", true);
        setMenuEnabled(m_window, "mnuPrintDocPreview", true);
    }
    if (InCommaList(GetEnabledLabelTables(), q.TableName)) setMenuEnabled(m_window, "mnuLabelPrint", true);
    if (IsFiscalReprintTable(q.TableName)) setMenuEnabled(m_window, "mnuFiscalPrint", true);
    if (q.SelFields.isEmpty()) q.SelFields = DefaultSectionFields(q.TableName, FieldListGroup::Second);

    predefinedSelections(r, node);
    q.SelWhere = AddPeriodCriterion(q.SelWhere, period(), q.DateColumn);

    // A section reads a page of its rows, the others as the grid reaches
    // them, sooner than a person notices; the reading window, which holds
    // the whole main window disabled while it stands, is for a section that
    // reads every row at once: grouped rows and rows joined to their
    // children, as the rows of one key may repeat.
    const bool readsWhole = !q.SelGroupBy.isEmpty() || q.JoinChildTableSupport;
    ui::Screen::setMousePointer(ui::vbHourglass);
    if (readsWhole) kforms::frmMessage::Default().ShowMsg(u"Lettura "_s + node.Text + u"..."_s, m_window);

    const auto table = sectionTable(q.TableName);
    m_objCurDataSource = table->GetDataSource(
        state.connection, oqoComplete, false, q.SelWhere, q.SelOrderBy, q.SelGroupBy, 0, q.SelFields, vybDefault,
        vybDefault, {}, true, state.options.CurrencyConversion, {}, {}, false, q.JoinChildTableSupport, false);
    auto &ds = m_objCurDataSource;
    // A document in entry holds a payment and a movement of nothing until
    // its confirmation: no list of payments or of the cash book shows them,
    // whatever the user filters or searches after.
    for (const QString &added : {q.SelWhereFixed, tables::rowsOfConfirmedDocuments(ds->Table()->Name())})
        if (!added.isEmpty()) ds->setSelWhereFixed(CombinedFixedSelection(ds->SelWhereFixed(), added));
    if (!readsWhole) ds->setReadOnDemand(kSectionFirstRows);

    const QString objectName = ds->Table()->ObjectName();
    oweCountAndPanel();
    // Unbound first: a new context would otherwise bind the previous
    // section's rows again, reading its query once more.
    std::shared_ptr<clsDataSource> none;
    dgView->ManageDataSource(none);
    dgView->setContextName(GridContextName(node.Key, objectName));
    dgView->ManageDataSource(ds);
    ShortSearch->show();
    if (QWidget *splitter = control(m_window, "imgSplitterV")) splitter->show();

    const auto setting = dgView->GridSetting();
    const double windowHeight = m_window->Height();
    const double split = GridPanelSplit(setting ? setting->DimY() : -1, node.Key, objectName, windowHeight);
    dgView->show();
    if (arrange) arrange(split);

    if (ds->DataClosed() && q.OpenAlways) ds->OpenData();
    if (!(ds->DataClosed() && (ds->SelWhere().isEmpty() || noRefresh))) {
        ds->Refresh();
        SetTotalMenus();
    }
    m_objCurDSEvents = ds->Events();
    followDataSource();
    m_follow->Take(*ds);

    if (ds && !ds->DataClosed() && ds->Table()->ObjectName() == r.previousTable && ds->ColExist(u"OID"_s)
        && !r.previousOID.isEmpty() && !r.previousOID.isNull()) {
        if (ds->FindRowOID(r.previousOID, false)) dgView->setBookmark(ds->Recordset()->Bookmark());
    }

    QWidget *periodButton = control(m_window, "cmdDateSel");
    if (!q.DateColumn.isEmpty()) {
        if (periodButton) {
            periodButton->show();
            ui::setTag(periodButton, q.DateColumn);
        }
        setMenuVisible(m_window, "mnuSelection", true);
        RefreshPeriodSelection();
    } else {
        if (periodButton) {
            periodButton->hide();
            ui::setTag(periodButton, {});
        }
        setMenuVisible(m_window, "mnuSelection", false);
    }

    if (arrange) arrange(split);
    dgView->show();
    ShortSearch->ManageDataSource(ds);
    if (q.UnlimitedShortSearch) ShortSearch->setMaxElements(0);
    refreshRelatedMenus(false);
    if (readsWhole) kforms::frmMessage::Default().Unload();
}

void DataView::predefinedSelections(Rebuild &r, const SectionNode &node)
{
    SectionQuery &q = r.query;
    if (SectionSearch && SectionSearch->Description() != node.Text) SectionSearch.reset();
    if (!SectionSearch) SectionSearch = sectionTable(q.TableName)->NewSearch(false);
    if (SectionSearch->ProfileExist(node.Text, true)) {
        setMenuChecked(m_window, "mnuDataSelBeforeQuery", true);
        if (SectionSearch->Description() != node.Text) SectionSearch->LoadProfile(node.Text, true);
    }
    if (!menuChecked(m_window, "mnuDataSelBeforeQuery") || !q.SelWhere.isEmpty()) return;

    const bool confirmed = kforms::clsKestrelForm::Implicit()->EditSearch(
        SectionSearch, m_window, true, {}, true, u"Selezioni predefinite"_s, {}, false);
    if (confirmed) {
        q.SelWhere = SectionSearch->QueryString(true, true);
        if (!q.SelWhere.isEmpty()) ViewCaption = u"[selezioni impostate]"_s;
        else SectionSearch.reset();
        // The search's own date criterion replaces the period.
        if (!q.DateColumn.isEmpty() && SectionSearch && SectionSearch->Exist(q.DateColumn)) q.DateColumn.clear();
        return;
    }
    if (ui::MsgBox(u"Selezioni predefinite annullate...\r\rVuoi visualizzare tutti i dati?"_s,
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        == ui::vbNo) {
        const auto table = sectionTable(q.TableName);
        q.SelWhere = table->GetFieldQueryCriteria(table->OIDColumnName(false), com::Variant::null(), true,
                                                  omcMatchEqual, com::Variant::missing(), u"%"_s, false);
        ViewCaption = u"[nessun dato richiesto]"_s;
    }
}

void DataView::bindPanel()
{
    try {
        DataPanel->ReleaseAllData();
        DataPanel->ManageDataSource(m_objCurDataSource);
    } catch (const com::ComError &e) {
        // The grid and the search bar still show the data.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        try {
            DataPanel->ReleaseAllData();
        } catch (const com::ComError &) {
        }
    }
}

void DataView::followDataSource()
{
    auto links = std::make_shared<int>(0);
    QPointer<DataView> self(this);
    m_objCurDSEvents->OnRefreshRecordset.connect(links, [self](clsDataSource &ds) {
        if (self) self->dataSourceRefreshed(ds);
    });
    // A filter narrows the rows without reading them again: the count
    // follows it, as the grid's totals do.
    m_objCurDSEvents->OnSetFilter.connect(links, [self](clsDataSource &) {
        if (self) self->SetStatusRecords();
    });
    // A copied document about to change keeps the key its copy is filed
    // under, so that the next copy replaces that copy.
    m_objCurDSEvents->OnBeforeUpdateField.connect(
        links, [](clsDataSource &ds, QString &) { modGlobal::RememberBackupKey(ds); });
    // A document window works on the section's own rows: one it gives up
    // is deleted from them, and the list would go on standing on it.
    m_objCurDSEvents->OnExAfterDeleteRow.connect(links, [self](clsDataSource &, com::Variant &, bool, bool) {
        if (self) self->sectionRowDeleted();
    });
    m_rowsOwed = false;
    m_windowsOverRows.clear();
    m_dsEventLinks = links;
}

void DataView::sectionRowDeleted()
{
    // The windows the main window owns (a document's, opened on the
    // section's rows) go on with them until they close: the rows are read
    // again after that, not under them. A row deleted by the list's own
    // commands, with no such window, is theirs to follow (a move to the
    // backup deletes one selected row after another).
    for (ui::Form *form : ui::Forms::all()) {
        const QWidget *owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
        if (form == m_window || owner != m_window || !form->isVisible()) continue;
        m_rowsOwed = true;
        if (std::find(m_windowsOverRows.begin(), m_windowsOverRows.end(), form) != m_windowsOverRows.end()) continue;
        m_windowsOverRows.emplace_back(form);
        connect(form, &ui::Form::unloaded, this, &DataView::showRowsAsStored, Qt::QueuedConnection);
    }
}

void DataView::showRowsAsStored()
{
    if (!m_rowsOwed) return;
    for (const QPointer<ui::Form> &form : m_windowsOverRows)
        if (form && form->isLoaded() && form->isVisible()) return;
    const auto ds = m_objCurDataSource;
    // A command of the window or a question still at work on the rows.
    if (!ds || m_busy || m_deferredBusy || QApplication::activeModalWidget()) return;
    try {
        // A row being added, or a step of a row's change under way: the
        // rows stay as they are (the list follows the archive at its tick).
        if (!ds->DataClosed() && (ds->RowAdding() || ds->RowTransitionState(false))) return;
        m_rowsOwed = false;
        for (const QPointer<ui::Form> &form : m_windowsOverRows)
            if (form) disconnect(form, &ui::Form::unloaded, this, &DataView::showRowsAsStored);
        m_windowsOverRows.clear();
        if (ds->DataClosed()) return;
        // Read as a click on the section again reads them.
        ds->Refresh(false, true, false);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void DataView::dataSourceRefreshed(clsDataSource &ds)
{
    // What the section still owed is given here once, by the refresh's own
    // steps; a rebuild under way owes its own.
    m_follow->Take(ds);
    const bool panelOwed = !m_busy && std::exchange(m_panelOwed, false);
    if (!m_busy) m_countOwed = false;
    if (panelOwed) bindPanel();
    else if (!DataPanel->isHidden()) DataPanel->setDataSource(ds.ThisDS());
    SetTotalMenus();
    SetStatusRecords();
}

void DataView::closing(bool noSection)
{
    if (noSection) {
        m_countOwed = false;
        m_panelOwed = false;
        std::shared_ptr<clsDataSource> none;
        dgView->ManageDataSource(none);
        DataPanel->ReleaseAllData();
        dgView->hide();
        ShortSearch->hide();
        ShortSearch->ManageDataSource(none);
        SectionSearch.reset();
        for (const char *name : {"cmdDateSel", "cmdGridSetting", "imgSplitterV"})
            if (QWidget *w = control(m_window, name)) w->hide();
        DataPanel->hide();
        // No rows are shown, so none are counted: the previous section's
        // count would otherwise stay under a group's buttons.
        clearRowCount(m_window);
        if (arrange) arrange(0);
    }
    const bool gridShown = !dgView->isHidden();
    for (const char *name : kGridMenus) setMenuEnabled(m_window, name, gridShown);
    for (const char *key : kGridButtons) setToolbarEnabled(m_window, key, gridShown);

    bool files = false;
    if (m_objCurDataSource && gridShown) {
        try {
            files = m_objCurDataSource->Table()->SearchColInTableChain(u"File"_s, false) != nullptr;
        } catch (const com::ComError &) {
        }
    }
    setToolbarEnabled(m_window, "Image", files);
    setMenuEnabled(m_window, "mnuImaging", files);
    const auto setting = dgView->DataSource() ? dgView->GridSetting() : nullptr;
    setMenuChecked(m_window, "mnuGridFldSequence", setting && !setting->CustomSequence().isEmpty());

    const ConfigurationValues &o = program().options;
    setMenuEnabled(m_window, "mnuLabelSetting", o.EnableGenericLabel);
    setMenuVisible(m_window, "mnuLabelPrint", o.EnableGenericLabel);
    setMenuEnabled(m_window, "mnuPDFPrintSettings", o.EnablePDF);
    setMenuEnabled(m_window, "mnuPDF", o.EnablePDF);
    for (const char *name : {"mnuAdvDataMigrationSet", "mnuAdvDataExportSet", "mnuOpeActiveSchedule"})
        setMenuEnabled(m_window, name, o.Use_AdvancedMigrationExport);
    setToolbarVisible(m_window, "ActiveSchedule", o.Use_AdvancedMigrationExport);
    if (auto panel = statusPanel(m_window, u"Semaforo"_s)) panel->setVisible(o.Use_AdvancedMigrationExport);
    setMenuEnabled(m_window, "mnuOrderSetting", o.Use_Ordini);
    setMenuVisible(m_window, "mnuAcquireNEXTSHOP", o.AcquireNEXTSHOP);
    setMenuVisible(m_window, "mnuAcquireSolvane", o.AcquireSolvane);
    setMenuVisible(m_window, "mnuAcquirePendrix", o.AcquirePendrix);

    if (showSectionItems) showSectionItems();
    if (QWidget *focus = QApplication::focusWidget(); focus && DataPanel->isAncestorOf(focus)) dgView->setFocus();
    m_busy = false;
    ui::Screen::setMousePointer(ui::vbDefault);
}

QString DataView::GetEnabledLabelTables() const
{
    QStringList names;
    if (const auto &database = program().database) {
        const auto tables = database->Tables();
        for (int i = 1; i <= tables->Count(); ++i) names << tables->Item(com::Variant(int32_t(i)))->ObjectName();
    }
    return EnabledLabelTables(names);
}

} // namespace quorvik
