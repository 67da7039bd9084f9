// The data grid control's frame: its inner controls, stored properties,
// first initialization, fonts, layout, the binding to a data source and the
// following of its events with the deferred totals refresh.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/data_grid/gridLayout.h"
#include "vy_data_panel_manager/support/stopButton_p.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_config.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/ProgressBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace vy {

namespace {

constexpr int kRefreshInterval = 750;
// The commas at both ends let ApplyFontNames search for the kind with a comma on each side.
// Without them a kind "Bar" would be found inside "ProgressBar".
const char kSkippedFontKinds[] = ",ctlVyCommand,Menu,Timer,Toolbar,Line,ProgressBar,";

// Cuts the namespace off the class name: in "vy::ctlVyCommand" the last "::" is at 2, so the text
// from 4 on, "ctlVyCommand", is returned. A class that does not declare Q_OBJECT gives the name of
// its nearest base that does.
QString plainTypeName(const QObject *o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    const auto colons = name.lastIndexOf(QStringLiteral("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// The kind of an inner control as the skip list names it: the runtime's
// own classes by name, Qt's menus and tool bars by what they are.
QString controlKind(const QObject *o)
{
    if (qobject_cast<const QMenu *>(o)) return QStringLiteral("Menu");
    if (qobject_cast<const QToolBar *>(o)) return QStringLiteral("Toolbar");
    return plainTypeName(o);
}

void placeTwips(QWidget *w, const gridlayout::Rect &r)
{
    w->setGeometry(ui::twipsToPixelsX(r.left), ui::twipsToPixelsY(r.top), ui::twipsToPixelsX(r.width),
                   ui::twipsToPixelsY(r.height));
}

// A colour that cannot be translated leaves its palette entry as it was, so the two colours are
// applied independently of each other.
void applyColors(QWidget *w, int32_t fore, int32_t back)
{
    QPalette p = w->palette();
    if (const auto c = ui::translateColor(ui::OleColor(fore))) p.setColor(QPalette::Text, *c);
    if (const auto c = ui::translateColor(ui::OleColor(back))) p.setColor(QPalette::Base, *c);
    w->setPalette(p);
}

// A message box of the control's own: the event's name and the description.
void showEventError(const char *event, const com::ComError &e)
{
    ui::MsgBox(QString::fromLatin1(event) + e.description(), ui::vbOKOnly);
}

} // namespace

// Searches the whole window of the control, at any depth, and returns the first other widget whose
// class or object name contains the key. The result is null for a null control or when nothing
// matches.
QWidget *FindDataPanelManager(const QWidget *control)
{
    const QWidget *form = control ? control->window() : nullptr;
    if (!form) return nullptr;
    const QString key = QStringLiteral("VyDataPnlManager");
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w == control) continue;
        if (plainTypeName(w).contains(key) || w->objectName().contains(key)) return w;
    }
    return nullptr;
}

// ---- construction ---------------------------------------------------------------------

ctlVyDataGrid::ctlVyDataGrid(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    // The inner controls are created with the grid as their parent, so Qt deletes them with it and
    // Impl holds plain pointers to them.
    setObjectName(QStringLiteral("ctlVyDataGrid"));
    resize(ui::twipsToPixelsX(6120), ui::twipsToPixelsY(3090));
    d->dgView = new ui::DataGrid(this);
    d->dgView->setObjectName(QStringLiteral("dgView"));
    d->dgTotals = new ui::MSFlexGrid(this);
    d->dgTotals->setObjectName(QStringLiteral("dgTotals"));
    d->dgTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->dgTotals->hide();
    d->dgViewEx = new ui::MSFlexGrid(this);
    d->dgViewEx->setObjectName(QStringLiteral("dgViewEx"));
    d->dgViewEx->hide();
    d->cmdGridSetting = new QToolButton(this);
    d->cmdGridSetting->setObjectName(QStringLiteral("cmdGridSetting"));
    d->cmdGridSetting->setToolTip(QStringLiteral("Impostazione della Griglia dati"));
    d->cmdGridSetting->setText(QStringLiteral("\u2261"));
    d->cmdGridSetting->setAutoRaise(false);
    d->cmdStop = createStopButton(this);
    d->pbLoading = new ui::ProgressBar(this);
    d->pbLoading->setObjectName(QStringLiteral("pbLoading"));
    d->pbLoading->setToolTip(QStringLiteral("Loading..."));
    d->pbLoading->hide();
    d->tmRefresh = new ui::TimerControl(this);
    d->tmRefresh->setObjectName(QStringLiteral("tmRefresh"));
    d->tmRefresh->setInterval(kRefreshInterval);
    d->tmFunc = new ui::TimerControl(this);
    d->tmFunc->setObjectName(QStringLiteral("tmFunc"));
    d->tmFunc->setInterval(1);
    connect(d->tmRefresh, &ui::TimerControl::Timer, this, [this] { d->tmRefreshTick(); });
    // The click only raises a flag and interrupts nothing by itself.
    connect(d->cmdStop, &ctlVyCommand::Click, this, [this] { d->stopRequested = true; });
    // The settings and stop buttons lie on the grid's corner, the progress
    // bar on its top row, and the totals strip touches the grid's last pixel.
    for (QWidget *w : std::initializer_list<QWidget *>{d->cmdGridSetting, d->cmdStop, d->pbLoading, d->dgTotals})
        w->setProperty("overlapsByDesign", true);
    setFocusProxy(d->dgView);
    d->buildMenu();
    d->connectGrid();
    // The path is taken at construction, before any source can be bound, because the options and
    // the column layout are read from this file during ManageDataSource.
    d->iniFile = modForm::GetConfigINIFile();
    modForm::CreateFormsLibraryObject();
    d->ResetTotals();
}

ctlVyDataGrid::~ctlVyDataGrid()
{
    // The event links are dropped before the layout is saved, so that the data source no longer
    // drives a grid that is being taken down.
    d->eventLinks.reset();
    try {
        // An exception that left the destructor would end the program, so a failed save has to be
        // caught here.
        SaveSettings(false);
    } catch (const com::ComError &) {
        // The layout is the user's convenience: an unwritable file keeps
        // the one stored before.
    }
}

// ---- frame ----------------------------------------------------------------------------

void ctlVyDataGrid::Impl::FirstInitialization()
{
    // Set before the work, not after it: ResizeHandling does nothing while the flag is false, and
    // OnRefreshRecordset would call back into this method without end. A failure clears it again,
    // so that a later showing or painting can make a new attempt.
    initialized = true;
    try {
        // The base class setter is called on purpose: the control's own setEnabled would also lay
        // out the controls and report a property change.
        q->ui::UserControl::setEnabled(enabled);
        applyColors(dgView, foreColor, backColor);
        ApplyFontNames();
        ResizeHandling();
        OnRefreshRecordset(ds != nullptr);
    } catch (const com::ComError &e) {
        initialized = false;
        // Number and source are kept and only the description gets the prefix, so callers can
        // still tell errors apart by number.
        throw com::ComError(e.number(), e.source(), QStringLiteral("[First Initialization] ") + e.description());
    }
}

void ctlVyDataGrid::Impl::ApplyFontNames()
{
    // The first installed font of the list wins; when none is installed, the family of the
    // control's own font is used.
    curFontName = FirstInstalledFont(fontNames);
    if (curFontName.isEmpty()) curFontName = q->font().family();
    // Only direct children are visited. The family alone is replaced, so each control keeps its
    // own size and weight.
    for (QObject *o : q->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) continue;
        if (QString::fromLatin1(kSkippedFontKinds).contains(QLatin1Char(',') + controlKind(w) + QLatin1Char(',')))
            continue;
        QFont f = w->font();
        f.setFamily(curFontName);
        w->setFont(f);
    }
    // The forms library takes this font as its default only while it has none, so a later grid
    // does not override an earlier choice.
    if (const auto forms = modForm::FormsLibraryObject(); forms && forms->DefaultFontName().isEmpty())
        forms->setDefaultFontName(curFontName);
}

void ctlVyDataGrid::Impl::PrepareGridSettings()
{
    // An empty context name is derived from the form: "frmOrders" gives "Orders_". A grid that is
    // itself the window gives just "_". Once derived the name is no longer empty, so it stays
    // until setContextName changes it.
    if (contextName.isEmpty()) {
        const QWidget *form = q->window();
        QString name = form && form != q ? form->objectName() : QString();
        contextName = name.remove(QStringLiteral("frm")) + QLatin1Char('_');
    }
    // The layout object is made once for each binding; ManageDataSource drops it, so that the next
    // one is defined for the new table.
    if (!gridSetting && ds) {
        // The forms library's folder may not be there yet: the layout is
        // written into it when it changes.
        QDir().mkpath(QFileInfo(iniFile).absolutePath());
        gridSetting = std::make_shared<kforms::clsGridSetting>();
        gridSetting->Define(iniFile, ds->Table()->ObjectName(), contextName);
    }
}

// Needs a bound data source. With the context "Orders_" and a table "Items" the section is
// "Orders_Items", so the same table keeps separate options on different forms.
QString ctlVyDataGrid::Impl::SettingsSection() const { return contextName + ds->Table()->ObjectName(); }

void ctlVyDataGrid::Impl::writeTableOption(const QString &key, bool value)
{
    ::modOSWinUtil::WriteIniString(iniFile, SettingsSection(), key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void ctlVyDataGrid::Impl::ReadTableOptions()
{
    // Must come first: it fills in an empty context name, which is part of the section read below.
    PrepareGridSettings();
    try {
        const QString text = ::modOSWinUtil::ReadIniString(iniFile, SettingsSection(), QStringLiteral("DisableTotalsView"),
                                                           QStringLiteral("0"));
        // A missing key reads as "0" and leaves the totals on, while a key with an empty text
        // keeps the present option.
        if (!text.isEmpty()) disableTotalsView = ::modOSWinUtil::TextToBoolean(text);
    } catch (const com::ComError &) {
        // An unreadable file keeps the option as it was.
    }
    // Each binding starts with the normal grid, whichever one was shown before.
    showExtendedGrid = false;
}

void ctlVyDataGrid::Impl::ResizeHandling()
{
    // Resizes and property changes before the first initialization are ignored, since
    // FirstInitialization does the layout itself once the flag is set.
    if (!initialized) return;
    q->update();
    ArrangeControls();
}

bool ctlVyDataGrid::Impl::totalsWanted()
{
    // The order matters: the source is tested for null first, and its sum fields are only asked
    // for when the data is open and the totals are not switched off.
    return ds && !ds->DataClosed() && !disableTotalsView && !ds->GetCalculableSumFields().isEmpty();
}

// Shows one of the two grids, hides the other and lays out the settings button and the totals
// strip around it. The geometry is calculated in twips by gridlayout and turned into pixels by
// placeTwips.
void ctlVyDataGrid::Impl::ArrangeControls()
{
    QWidget *shown = showExtendedGrid ? static_cast<QWidget *>(dgViewEx) : dgView;
    QWidget *other = showExtendedGrid ? static_cast<QWidget *>(dgView) : dgViewEx;
    other->hide();
    shown->setEnabled(enabled);
    cmdGridSetting->setEnabled(enabled);
    gridlayout::LayoutIn in;
    in.scaleWidth = ui::pixelsToTwipsX(q->width());
    in.scaleHeight = ui::pixelsToTwipsY(q->height());
    // The size of one pixel in twips, which depends on the screen: at 96 dots per inch it is 1440
    // / 96 = 15.
    in.px = ui::pixelsToTwipsX(1);
    in.py = ui::pixelsToTwipsY(1);
    in.buttonWidth = ui::pixelsToTwipsX(cmdGridSetting->width());
    in.buttonHeight = ui::pixelsToTwipsY(cmdGridSetting->height());
    // The first pass runs without the totals and only answers whether the controls can be placed
    // at all. If not, the method ends before the totals are looked at, and positions stay as they
    // were.
    const auto out0 = gridlayout::ArrangeControls(in);
    if (!out0.placed) return;
    mnuViewTotals->setChecked(!disableTotalsView);
    in.totalsShown = totalsWanted();
    in.totalsRowHeight = dgTotals->RowHeight(1);
    auto out = gridlayout::ArrangeControls(in);
    if (out.totalsVisible) {
        // Totals wider than the strip scroll: the bar is added to the strip's
        // two rows, so that the values stay in sight.
        double columns = 0;
        for (int c = 0; c < dgTotals->Cols(); ++c) columns += dgTotals->ColWidth(c);
        // The strip grows upwards and the grid gives up the same height. With a bar of 255, a
        // strip at 2500 of height 500 becomes 2245 and 755, so its lower edge stays at 3000, and a
        // grid height of 2400 becomes 2145.
        if (columns > out.totals.width) {
            const double bar = ui::pixelsToTwipsY(dgTotals->horizontalScrollBar()->sizeHint().height());
            out.totals.top -= bar;
            out.totals.height += bar;
            out.grid.height -= bar;
        }
    }
    if (out.totalsVisible) {
        placeTwips(dgTotals, out.totals);
        dgTotals->show();
    } else {
        dgTotals->hide();
    }
    placeTwips(cmdGridSetting, out.button);
    placeTwips(shown, out.grid);
    shown->show();
    // The button lies over the grid's corner, so it has to be put on top again after the grid is
    // shown.
    cmdGridSetting->raise();
    mnuViewTotals->setChecked(!disableTotalsView);
    mnuShowExtendedGrid->setChecked(showExtendedGrid);
}

// ---- binding --------------------------------------------------------------------------

void ctlVyDataGrid::ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS)
{
    // Remembered now because FirstInitialization may clear the flag. A grid that was never
    // initialized is only given its source here; its first showing does the binding.
    const bool wasInitialized = d->initialized;
    try {
        // The layout of the old source is saved while gridSetting still belongs to it; the resets
        // below drop both the layout and the old event links before the source is replaced.
        SaveSettings(false);
    } catch (const com::ComError &) {
        // The old layout stays as stored before.
    }
    d->gridSetting.reset();
    d->eventLinks.reset();
    // Allows one more attempt from the painting, in case the initialization for the new source
    // fails.
    d->paintRetryQueued = false;
    d->ds = p_objDS;
    // Switched off first, so that it stays off for a null source or when one of the checks below
    // raises an error. It needs an access level of at least 1, the right to edit and a forms
    // library object.
    d->mnuQueryAnalyzer->setEnabled(false);
    if (d->ds) {
        d->ReadTableOptions();
        d->subscribe();
        try {
            d->mnuQueryAnalyzer->setEnabled(d->ds->Database()->UALevel() >= 1 && d->ds->CanUserEdit()
                                            && modForm::FormsLibraryObject() != nullptr);
        } catch (const com::ComError &) {
            // The analyzer stays off.
        }
    }
    if (wasInitialized) {
        // An initialized grid is emptied and then initialized again in full. An error from this
        // goes on to the caller, unlike the errors caught above.
        d->ClearGridView();
        d->FirstInitialization();
    }
}

// Takes the pointer by value, so a temporary can be passed, which the non-const reference of
// ManageDataSource does not accept.
void ctlVyDataGrid::ManageDataSourceEx(std::shared_ptr<clsDataSource> p_objDS) { ManageDataSource(p_objDS); }

void ctlVyDataGrid::Impl::subscribe()
{
    // The token ties all the connections below together. It ends up in eventLinks, and resetting
    // that member is how ManageDataSource and the destructor give them up.
    auto links = std::make_shared<int>(0);
    // The handlers hold this guarded pointer instead of the grid itself: it turns null when the
    // grid is destroyed, and a late event then does nothing.
    QPointer<ctlVyDataGrid> self(q);
    auto *events = ds->Events().get();
    // Runs a handler and shows its ComError in a message box, so that an error in the display does
    // not travel back into the data source that raised the event.
    const auto guarded = [self](const char *title, auto &&run) {
        if (!self) return;
        try {
            run(*self->d);
        } catch (const com::ComError &e) {
            ui::MsgBox(QLatin1Char('(') + QString::number(e.number()) + QStringLiteral(") ") + e.description(),
                       ui::vbOKOnly, QString::fromLatin1(title));
        }
    };
    events->OnRefreshRecordset.connect(links, [guarded](clsDataSource &) {
        guarded("ctlVyDataGrid.OnRefreshRecordset", [](Impl &d) { d.OnRefreshRecordset(true); });
    });
    // Closing passes false, which empties an initialized grid although ds still points to the
    // source.
    events->OnClose.connect(links, [guarded](clsDataSource &) {
        guarded("ctlVyDataGrid.OnRefreshRecordset", [](Impl &d) { d.OnRefreshRecordset(false); });
    });
    const auto filter = [guarded](clsDataSource &) {
        guarded("ctlVyDataGrid.OnSetFilter", [](Impl &d) { d.OnSetFilter(); });
    };
    events->OnSetFilter.connect(links, filter);
    // A deleted row changes the sums just as a new filter does, so both go the same way.
    events->OnDeleteRow.connect(links, filter);
    events->OnUpdateRow.connect(links, [guarded](clsDataSource &source) {
        if (source.RowChanging(false, false) || source.RowTransitionState(false)) return;
        guarded("ctlVyDataGrid.OnSetFilter", [](Impl &d) { d.OnSetFilter(); });
    });
    // A row is told of before it is written, while it still changes: the
    // strip adds it up once written, or once its change is given up (a
    // document whose rows move its totals is written at each row).
    const auto settled = [guarded](clsDataSource &, bool, bool, bool) {
        guarded("ctlVyDataGrid.OnSetFilter", [](Impl &d) { d.OnSetFilter(); });
    };
    events->OnExAfterUpdateRow.connect(links, settled);
    events->OnExAfterCancelRow.connect(links, settled);
    eventLinks = links;
}

void ctlVyDataGrid::Impl::OnRefreshRecordset(bool withDataSource)
{
    // FirstInitialization sets the flag and then calls this method again, deciding by itself
    // whether there is a source. Going on from here would do the work twice.
    if (!initialized) {
        FirstInitialization();
        return;
    }
    if (!withDataSource || !ds) {
        ClearGridView();
    } else if (!ds->DataClosed()) {
        // Open data is bound as it is. Closed data is opened only when keepDataOpen is set;
        // otherwise the grid is emptied and the source stays closed.
        BindGrid();
    } else if (keepDataOpen) {
        ds->OpenData();
        BindGrid();
    } else {
        ClearGridView();
    }
    mnuGridFldSequence->setChecked(false);
    mnuGridFldSequenceTmp->setChecked(false);
    UpdateSequenceMenus();
    if (withDataSource && ds) OnSetFilter();
}

void ctlVyDataGrid::Impl::OnSetFilter()
{
    // With the totals switched off the timer is not started at all.
    if (disableTotalsView) return;
    // The strip is cleared at once, so that old sums do not stand beside the changed rows while
    // the refresh is pending.
    ResetTotals();
    // Switching the timer off and on starts its wait again, so a burst of changes leads to one
    // refresh. With events at 0, 200 and 400 and a wait of 750, the tick comes at 1150 and not at
    // 750.
    tmRefresh->setEnabled(false);
    tmRefresh->setEnabled(true);
}

void ctlVyDataGrid::Impl::tmRefreshTick()
{
    try {
        if (!ds) return;
        const auto cn = ds->Connection();
        if (!cn || !ds->Database()) {
            // The archive was closed under the grid: nothing is left to total.
            tmRefresh->setEnabled(false);
            return;
        }
        // This return and the next leave the timer running: while the connection is busy or a row
        // is being changed, the refresh is put off to the next tick.
        if (cn->Querying()) return;
        if (!ds->DataClosed() && ds->RowChanging(false, false)) return;
        // One request gives one refresh; the timer then rests until OnSetFilter starts it again.
        tmRefresh->setEnabled(false);
        if (!disableTotalsView) RefreshTotals();
    } catch (const com::ComError &) {
        // Tried again at the next tick.
    }
}

std::shared_ptr<clsDataSource> ctlVyDataGrid::DataSource() const { return d->ds; }

QString ctlVyDataGrid::ContextName() const { return d->contextName; }

void ctlVyDataGrid::setContextName(const QString &value)
{
    d->contextName = value;
    PropertyChanged(QStringLiteral("ContextName"));
    if (!d->ds) return;
    // The new name selects another section, so the source is bound again to read its options and
    // layout. ManageDataSource first saves the present layout, which was defined under the old
    // name. An empty name is derived from the form again.
    auto ds = d->ds;
    ManageDataSource(ds);
}

// Creates the layout object when it is first asked for, and returns null without a source.
// GridSettings returns whatever is there and creates nothing.
std::shared_ptr<kforms::clsGridSetting> ctlVyDataGrid::GridSetting()
{
    if (!d->ds) return nullptr;
    if (!d->gridSetting) d->PrepareGridSettings();
    return d->gridSetting;
}

void ctlVyDataGrid::setGridSetting(std::shared_ptr<kforms::clsGridSetting> value)
{
    // After a null value the next call of GridSetting builds the layout from the file again.
    d->gridSetting = std::move(value);
    if (d->initialized) d->OnRefreshRecordset(d->ds != nullptr);
}

std::shared_ptr<kforms::clsGridSetting> ctlVyDataGrid::GridSettings() const { return d->gridSetting; }

void ctlVyDataGrid::SaveSettings(bool p_blnForce)
{
    // Without a layout object there is nothing to save; an unchanged layout is written only when
    // forced.
    if (d->gridSetting && (d->gridSetting->SettingsChanged() || p_blnForce)) d->gridSetting->SaveSetting();
}

bool ctlVyDataGrid::KeepDataOpen() const { return d->keepDataOpen; }
void ctlVyDataGrid::setKeepDataOpen(bool value)
{
    // Only stored: closed data is not opened here but at the next OnRefreshRecordset.
    d->keepDataOpen = value;
    PropertyChanged(QStringLiteral("KeepDataOpen"));
}

// ---- properties -----------------------------------------------------------------------

bool ctlVyDataGrid::Enabled() const { return isEnabled(); }
void ctlVyDataGrid::setEnabled(bool value)
{
    d->enabled = value;
    ui::UserControl::setEnabled(value);
    // The layout passes the new state on to the shown grid and the settings button.
    d->ResizeHandling();
    PropertyChanged(QStringLiteral("Enabled"));
}

// Makes the getter and the setter of one flag; #Name turns the argument into the reported name, so
// ReadOnly yields ReadOnly(), setReadOnly() and "ReadOnly". ResizeHandling also asks for a
// repaint, which is how a changed border becomes visible on an initialized grid.
#define VY_GRID_FLAG(Name, member)                                                                                    \
    bool ctlVyDataGrid::Name() const { return d->member; }                                                            \
    void ctlVyDataGrid::set##Name(bool value)                                                                         \
    {                                                                                                                 \
        d->member = value;                                                                                            \
        d->ResizeHandling();                                                                                          \
        PropertyChanged(QStringLiteral(#Name));                                                                       \
    }
VY_GRID_FLAG(DisableSelection, disableSelection)
VY_GRID_FLAG(ReadOnly, readOnly)
VY_GRID_FLAG(SelectionOnly, selectionOnly)
VY_GRID_FLAG(Border, border)
#undef VY_GRID_FLAG

bool ctlVyDataGrid::AutoBoundManger() const { return d->autoBoundManger; }
void ctlVyDataGrid::setAutoBoundManger(bool value)
{
    d->autoBoundManger = value;
    PropertyChanged(QStringLiteral("AutoBoundManger"));
    if (value) {
        // A search that finds nothing keeps a manager set earlier, while switching the option off
        // drops it.
        if (QWidget *found = FindDataPanelManager(this)) d->dataPanelManager = found;
    } else {
        d->dataPanelManager = nullptr;
    }
    d->managerLookedUp = true;
}

QWidget *ctlVyDataGrid::DataPanelManger() const { return d->dataPanelManager; }
void ctlVyDataGrid::setDataPanelManger(QWidget *manager)
{
    d->dataPanelManager = manager;
    // A null manager also clears the mark, so the lookup no longer counts as done.
    d->managerLookedUp = manager != nullptr;
}

int32_t ctlVyDataGrid::ForeColor() const { return d->foreColor; }
void ctlVyDataGrid::setForeColor(int32_t value)
{
    d->foreColor = value;
    PropertyChanged(QStringLiteral("ForeColor"));
    applyColors(d->dgView, d->foreColor, d->backColor);
}
int32_t ctlVyDataGrid::BackColor() const { return d->backColor; }
void ctlVyDataGrid::setBackColor(int32_t value)
{
    d->backColor = value;
    PropertyChanged(QStringLiteral("BackColor"));
    applyColors(d->dgView, d->foreColor, d->backColor);
}

QString ctlVyDataGrid::FontNames() const { return d->fontNames; }
void ctlVyDataGrid::setFontNames(const QString &value)
{
    // The inner controls are not touched here; the new list takes effect when ApplyFontNames runs,
    // as it does in FirstInitialization.
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
}
QString ctlVyDataGrid::CurFontName() const { return d->curFontName; }
float ctlVyDataGrid::FontSizeSpin() const { return d->fontSizeSpin; }
void ctlVyDataGrid::setFontSizeSpin(float value)
{
    d->fontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}

std::shared_ptr<kforms::itfKestrelForms> ctlVyDataGrid::KestrelForms() const { return vy::KestrelForms(); }
void ctlVyDataGrid::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    // The value is not kept in this grid but handed to the function of the namespace, so it is
    // shared. The qualified name is needed because the member of the same name would otherwise
    // call itself.
    vy::setKestrelForms(std::move(value));
}

ui::DataGrid *ctlVyDataGrid::DataGrid() const { return d->dgView; }
ui::MSFlexGrid *ctlVyDataGrid::TotalsGrid() const { return d->dgTotals; }
ui::MSFlexGrid *ctlVyDataGrid::ExtendedGrid() const { return d->dgViewEx; }

// ---- stored properties ------------------------------------------------------------------

namespace {

// Reads a flag through its text form, so numbers and words are both accepted. A missing key yields
// the fallback as 1 or 0; a null value or a text that is no boolean gives the fallback too.
bool readTextBool(const ui::PropertyBag &bag, const char *key, bool fallback)
{
    const com::Variant v = bag.ReadProperty(QString::fromLatin1(key), com::Variant(fallback ? 1 : 0));
    try {
        if (v.isNullish()) return fallback;
        return ::modOSWinUtil::TextToBoolean(v.toString());
    } catch (const com::ComError &) {
        return fallback;
    }
}

} // namespace

void ctlVyDataGrid::ReadProperties(const ui::PropertyBag &bag)
{
    double size = bag.readDouble(QStringLiteral("FontSizeSpin"), -9999);
    // -9999 marks a missing key, and only then is the second key read. A bag with just
    // "FontSizeUpDown" at 2 gives 2, and one with neither key gives 0.
    if (size == -9999) size = bag.readDouble(QStringLiteral("FontSizeUpDown"), 0);
    d->fontSizeSpin = float(size);
    d->fontNames = bag.readString(QStringLiteral("FontNames"), d->fontNames);
    // The members are set directly, not through the setters, so nothing is laid out or reported as
    // changed while loading.
    d->enabled = bag.readBool(QStringLiteral("Enabled"), true);
    d->selectionOnly = bag.readBool(QStringLiteral("SelectionOnly"), false);
    d->border = bag.readBool(QStringLiteral("Border"), true);
    d->contextName = bag.readString(QStringLiteral("ContextName"), d->contextName);
    d->autoBoundManger = readTextBool(bag, "AutoBoundManger", true);
    d->disableSelection = readTextBool(bag, "DisableSelection", false);
    d->readOnly = readTextBool(bag, "ReadOnly", false);
    d->keepDataOpen = readTextBool(bag, "KeepDataOpen", false);
    d->foreColor = bag.readLong(QStringLiteral("ForeColor"), d->foreColor);
    d->backColor = bag.readLong(QStringLiteral("BackColor"), d->backColor);
    // Clearing both flags makes the loaded values count: the manager is no longer marked as looked
    // up, and the next showing or painting runs FirstInitialization again.
    d->managerLookedUp = false;
    d->initialized = false;
}

void ctlVyDataGrid::WriteProperties(ui::PropertyBag &bag) const
{
    // Flags are stored as 1 or 0 together with their default. That default has to agree with the
    // one in ReadProperties, or a flag omitted because it equals its default would come back
    // reversed.
    const auto flag = [&bag](const char *key, bool value, bool fallback) {
        bag.WriteProperty(QString::fromLatin1(key), com::Variant(int16_t(value ? 1 : 0)),
                          com::Variant(int16_t(fallback ? 1 : 0)));
    };
    flag("Border", d->border, true);
    // The default is the same -9999 that ReadProperties takes as the mark of a missing key.
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(d->fontSizeSpin), com::Variant(-9999.0f));
    bag.WriteProperty(QStringLiteral("ContextName"), com::Variant(d->contextName), com::Variant(QString()));
    flag("AutoBoundManger", d->autoBoundManger, true);
    flag("DisableSelection", d->disableSelection, false);
    flag("ReadOnly", d->readOnly, false);
    flag("KeepDataOpen", d->keepDataOpen, false);
    flag("Enabled", d->enabled, true);
    flag("SelectionOnly", d->selectionOnly, false);
    bag.WriteProperty(QStringLiteral("ForeColor"), com::Variant(d->foreColor), com::Variant(int32_t(0x80000008u)));
    bag.WriteProperty(QStringLiteral("BackColor"), com::Variant(d->backColor), com::Variant(int32_t(0x80000005u)));
}

// ---- widget events --------------------------------------------------------------------

void ctlVyDataGrid::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    // Each showing gives the painting a new attempt, should the initialization below fail.
    d->paintRetryQueued = false;
    if (d->initialized) return;
    try {
        d->FirstInitialization();
    } catch (const com::ComError &err) {
        // Without a bound source a failure stays silent; the painting tries once more.
        if (d->ds) showEventError("Show: ", err);
    }
}

void ctlVyDataGrid::hideEvent(QHideEvent *e)
{
    ui::UserControl::hideEvent(e);
    // The next focus after the control is shown again then counts as a new entry and runs
    // EnterFocus.
    d->focusHeld = false;
}

void ctlVyDataGrid::paintEvent(QPaintEvent *e)
{
    ui::UserControl::paintEvent(e);
    // A first initialization that failed at the showing is tried again at
    // the next painting, right after it: binding inside the painting would
    // move and paint the inner controls in the middle of it.
    if (!d->initialized && !d->paintRetryQueued) {
        // Set before the call is queued, so that further paintings before it runs do not queue
        // more.
        d->paintRetryQueued = true;
        // Passing the grid as context drops the queued call if the grid is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // A showing or a binding may have done the initialization since the call was queued.
            if (d->initialized) {
                d->paintRetryQueued = false;
                return;
            }
            try {
                d->FirstInitialization();
                d->paintRetryQueued = false;
            } catch (const com::ComError &err) {
                // The failed attempt repaints the control: it is not tried
                // again from the painting before the next showing or binding.
                if (d->ds) showEventError("Paint: ", err);
            }
        });
    }
    if (!d->border) return;
    const double w = ui::pixelsToTwipsX(width()), h = ui::pixelsToTwipsY(height());
    const auto lines = gridlayout::ShowBorderLines(w, h, ui::pixelsToTwipsX(1), ui::pixelsToTwipsY(1));
    QPainter p(this);
    const auto draw = [&p](const gridlayout::Line &l, QColor color) {
        p.setPen(color);
        p.drawLine(ui::twipsToPixelsX(l.x1), ui::twipsToPixelsY(l.y1), ui::twipsToPixelsX(l.x2),
                   ui::twipsToPixelsY(l.y2));
    };
    // White on the left and top with grey on the right and bottom gives a raised edge; the grey
    // lines are drawn last and win where the lines meet.
    draw(lines.left, Qt::white);
    draw(lines.top, Qt::white);
    draw(lines.right, QColor(0x80, 0x80, 0x80));
    draw(lines.bottom, QColor(0x80, 0x80, 0x80));
}

void ctlVyDataGrid::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    try {
        d->ResizeHandling();
    } catch (const com::ComError &err) {
        if (d->ds) showEventError("Resize: ", err);
    }
}

void ctlVyDataGrid::focusInEvent(QFocusEvent *e)
{
    ui::UserControl::focusInEvent(e);
    if (!d->focusHeld) d->EnterFocus();
    // Focus that reaches the frame itself is passed on to the grid, which handles the keys.
    d->dgView->setFocus();
}

} // namespace vy
