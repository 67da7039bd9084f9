#include "quorvik/app/frmMain.h"
#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/ui/shell/einvoice/MainEnvoice.h"
#include "quorvik/ui/shell/scheduler/MainScheduler.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/app/SessionNotices.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/common/clsOSTNA.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/configuration/OptionsHost.h"
#include "quorvik/ui/configuration/frmAbout.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/configuration/frmWebSettings.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"
#include "quorvik/ui/reminders/frmMemo.h"
#include "ui/controls/StatusBar.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/MainToolbar.h"
#include "quorvik/ui/shell/SectionTree.h"
#include "quorvik/ui/shell/commands/MainViewCommands.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "forms_common/clsGridSetting.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"
#include "ui/controls/Tag.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QGuiApplication>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QEvent>
#include <QRegularExpression>
#include <QStyle>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kSettings = u"Settings"_s;

/// A stored placement value in twips: the leading number of the text; a
/// text that begins with no number keeps the default, so a hand-edited
/// store cannot make the window vanish.
double placementValue(const QString &key, double defaultValue)
{
    const QString text = vb::GetSetting(kProductName, kSettings, key);
    static const QRegularExpression number(u"^\\s*[-+]?\\s*[0-9.]"_s);
    if (!number.match(text).hasMatch()) return defaultValue;
    try {
        return settingWholeNumber(text, 32);
    } catch (const com::ComError &) {
        return defaultValue;
    }
}

double twipsPerPixel() { return ui::Screen::TwipsPerPixelX(); }

/// The window of class W beside the main window, made when none is open
/// (else the open one comes forward) and gone once closed.
template <class W>
void showBeside(frmMain *main)
{
    if (auto *open = main->findChild<W *>(QString(), Qt::FindDirectChildrenOnly); open && open->isLoaded()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new W(main);
    QObject::connect(window, &ui::Form::unloaded, window, &QObject::deleteLater);
    window->Show(ui::vbModeless, main);
}

} // namespace

frmMain::frmMain(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMain"_s);
    // The caption until the session names the operator: the tray icon's tip.
    setCaption(kProductName);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    // Typing anywhere in the window reaches its keys first.
    setKeyPreview(true);
    m_frame = new MainFrame(this);
    m_frame->onRefreshDetailView = [this](const QString &order, bool noRefresh) { RefreshDetailView(order, noRefresh); };
    connectCommands();
    m_view = new DataView(this, m_frame->dataArea());
    m_frame->setDataControls(m_view->ShortSearch, m_view->dgView, m_view->DataPanel);
    // Each table keeps its own grid/panel split in its grid settings.
    m_frame->onPanelSplitDropped = [this](double split) {
        if (const auto setting = m_view->dgView->GridSetting()) setting->setDimY(split);
    };
    m_view->arrange = [this](double split) { m_frame->ArrangeMainWindow(m_frame->treeSplitterLeft(), split); };
    m_view->showSectionItems = [this] { m_frame->ShowSectionItems(); };
    m_view->sectionAsked = [this] { m_frame->NoteSelectedNodeShown(); };
    m_view->setCommand = [this](const QString &name, std::function<void()> command) {
        m_frame->setCommand(name, std::move(command));
    };
    m_view->attachCommands();
    m_viewCommands = std::make_unique<MainViewCommands>(this, *m_frame, *m_view);
    m_viewCommands->windowKeyDown = [this](int16_t &keyCode, int16_t shift) { MainWindowKeys(keyCode, shift); };
    m_viewCommands->conflictHandler = [this] { return DataConflictHandler(); };
    // The web shop's links go through the program's transfer control and
    // report to the message window.
    modGlobal::setWebLinkPlace([] {
        return modGlobal::WebLinkPlace{kforms::clsKestrelForm::Implicit()->GetInetControl(),
                                       kforms::frmMessage::Default().ProgressReceiver()};
    });
    m_fiscal = std::make_unique<MainFiscalPrinter>(this, *m_frame, *m_view);
    m_envoice = new MainEnvoice(this, *m_frame, *m_view);
    m_scheduler = new MainScheduler(this, *m_frame, *m_view, *m_envoice);
    m_scheduler->releaseDatabase = [this] { ReleaseDatabase(); };
    setMainDatabaseRelease([window = QPointer<frmMain>(this)] {
        if (window) window->ReleaseDatabase();
    });
    m_scheduler->openDatabase = [] { return OpenApplicationDatabase(); };
    m_tools = std::make_unique<MainBatchTools>(this, *m_frame, *m_view);
    m_fiscal->optionFormVisible = [this](bool visible) {
        m_blnOptionFormVisible = visible;
        if (!visible) setEnabled(true);
    };
    // The options windows keep the window from opening a session while they are open.
    optionsHost().setOptionFormVisible = [this](bool visible) { m_blnOptionFormVisible = visible; };
}

frmMain::~frmMain()
{
    // A later window has hooks of its own; none may reach this one.
    optionsHost() = OptionsHost();
}

MainFiscalPrinter &frmMain::fiscalPrinter() const { return *m_fiscal; }

void frmMain::connectCommands()
{
    MainFrame &f = *m_frame;
    f.setCommand(u"mnuChangeArchive"_s, [this] { mnuChangeArchive_Click(); });
    f.setCommand(u"mnuChangeUser"_s, [this] { mnuChangeUser_Click(); });
    f.setCommand(u"mnuChangePwd"_s, [this] { mnuChangePwd_Click(); });
    f.setCommand(u"mnuChangePwdDB"_s, [this] { mnuChangePwdDB_Click(); });
    f.setCommand(u"mnuBackup"_s, [this] { mnuBackup_Click(); });
    f.setCommand(u"mnuRestore"_s, [this] { mnuRestore_Click(); });
    f.setCommand(u"mnuCopyRow"_s, [this] { mnuCopyRow_Click(); });
    f.setCommand(u"mnuMoveRow"_s, [this] { mnuMoveRow_Click(); });
    f.setCommand(u"mnuCopyRowAuto"_s, [this] { mnuCopyRowAuto_Click(); });
    f.setCommand(u"mnuBackupAppMode"_s, [this] { mnuBackupAppMode_Click(); });
    f.setCommand(u"mnuFileClose"_s, [this] { mnuClose_Click(); });
    f.setCommand(u"mnuClose"_s, [this] { mnuClose_Click(); });
    f.setCommand(u"mnuActivate"_s, [this] { trayIcon().onShow(); });
    f.setCommand(u"mnuHelpContents"_s, [this] { ShowHelpContents(Caption()); });
    f.setCommand(u"mnuHelpSupport"_s, [] { RequestSupport(kProductName); });
    f.setCommand(u"mnuHelpAbout"_s, [this] {
        frmAbout about;
        about.Show(ui::vbModal, this);
    });
    f.setCommand(u"mnuMemo"_s, [this] { memoWindow().Show(ui::vbModeless, this); });
    f.setCommand(u"mnuSoftwareUpdate"_s, [this] { SoftwareUpdateCommand(this, nullptr); });
    f.setCommand(u"mnuToolsOptions"_s, [this] { mnuToolsOptions_Click(); });
    f.setCommand(u"mnuWebSetting"_s, [this] { showBeside<frmWebSettings>(this); });
    f.setCommand(u"mnuDataIVA"_s, [this] { mnuDataIVA_Click(); });
    // The activity data beside the main window, gone once closed.
    f.setCommand(u"mnuDataIdentify"_s, [this] {
        auto *identity = new frmDataIdentity(this);
        connect(identity, &ui::Form::unloaded, identity, &QObject::deleteLater);
        identity->Show(ui::vbModeless, this);
    });
    // "&Sezione" and the hide button: the tree goes while shown, comes back while hidden.
    const auto hideOrShowTree = [this] {
        m_frame->ArrangeMainWindow(m_frame->hideTreeCaption() == u"3"_s ? 0 : -1, m_frame->panelSplitterTop());
    };
    f.setCommand(u"mnuHideSection"_s, hideOrShowTree);
    connect(f.cmdHideTree(), &QPushButton::clicked, this, hideOrShowTree);
}

QAction *frmMain::menuItem(const QString &name) const { return m_frame->menus().item(name); }

MainFrame &frmMain::frame() const { return *m_frame; }

double frmMain::SplitLeft() const { return m_frame->treeSplitterLeft(); }

clsOSTNA &frmMain::trayIcon()
{
    if (!m_tray) {
        m_tray = std::make_unique<clsOSTNA>();
        m_tray->onShow = [this] { BringToFront(); };
        // Its right click opens the window's own pop-up ("&Visualizza", "&Chiudi").
        m_tray->menu = m_frame->menus().menu(u"mnuPopUp"_s);
    }
    return *m_tray;
}

void frmMain::BringToFront()
{
    if (!isVisible()) Show();
    if (WindowState() == ui::vbMinimized) setWindowState(ui::vbNormal);
    raise();
    activateWindow();
}

frmMemo &frmMain::memoWindow()
{
    auto *memo = findChild<frmMemo *>(QString(), Qt::FindDirectChildrenOnly);
    if (!memo) {
        memo = new frmMemo(this);
        memo->showStatusPanel = [this](bool visible) {
            ui::StatusBar *bar = m_frame->sbStatusBar();
            if (bar && bar->Panels().Count() >= 2) bar->Panels().Item(com::Variant(int32_t(2)))->setVisible(visible);
        };
        memo->refreshMainView = [this] { m_view->RefreshDetailView(); };
    }
    return *memo;
}

// --- load ------------------------------------------------------------------------

void frmMain::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    readPlacement();
    trayIcon().IconStart(windowIcon(), Caption());
    SetAppTitle();
    RefreshPeriodSelection();
    // The view's title returns to its design caption through the tag.
    ui::setTag(m_frame->lblTitle(1), m_frame->lblTitle(1)->text());
}

void frmMain::readPlacement()
{
    // A size of nothing or less keeps its default, and the window is kept
    // on the desktop: a hand-edited store cannot lose it.
    const auto size = [](const QString &key, double defaultValue) {
        const double value = placementValue(key, defaultValue);
        return value > 0 ? value : defaultValue;
    };
    const double t = twipsPerPixel();
    QRect bounds(qRound(placementValue(u"MainLeft"_s, 1000) / t), qRound(placementValue(u"MainTop"_s, 1000) / t),
                 qRound(size(u"MainWidth"_s, 6500) / t), qRound(size(u"MainHeight"_s, 6500) / t));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bounds = ui::keptInside(bounds, screen->availableVirtualGeometry());
    Move(bounds.x() * t, bounds.y() * t, bounds.width() * t, bounds.height() * t);
    // The stored bounds are the window's with its frame, which the window
    // manager makes only once the window is on screen: applied now they
    // place the inside there, and every restart would move the window up
    // and make it taller by the frame. They are applied again once the
    // frame is known (event).
    m_pendingBounds = bounds;
    const int state = int(placementValue(u"MainState"_s, 0));
    // Applied once the window is on screen at its normal bounds, so that it
    // returns to them when restored.
    m_pendingState = (state == ui::vbMinimized || state == ui::vbMaximized) ? int16_t(state) : int16_t(ui::vbNormal);
    m_frame->setTreeSplitterLeft(placementValue(u"MainSplit"_s, 3500));
}

bool frmMain::event(QEvent *e)
{
    // A deferred delete ends with the window destroyed: nothing of it may be
    // read once the base class has handled it.
    if (e->type() == QEvent::DeferredDelete) return ui::Form::event(e);
    const bool handled = ui::Form::event(e);
    // The first event of the window once its frame is there (a dialog of
    // the session's start may hold the activation meanwhile).
    if (m_pendingBounds.isValid() && isVisible() && !frameMargins().isNull()) {
        const QRect bounds = m_pendingBounds;
        m_pendingBounds = QRect();
        const double t = twipsPerPixel();
        if (WindowState() == ui::vbNormal) {
            m_normalFrame = frameMargins();
            Move(bounds.x() * t, bounds.y() * t, bounds.width() * t, bounds.height() * t);
        }
    }
    return handled;
}

void frmMain::SetAppTitle()
{
    const ProgramState &state = program();
    setCaption(AppTitleText(state.CurrentOperatorName, modOSWinUtil::GetLocalComputerName(),
                            state.profile.ArchiveName, state.BackupMode));
}

// --- the section tree and the data view ------------------------------------------

void frmMain::SetTreeViewNodes() { quorvik::SetTreeViewNodes(*m_frame->tvTreeView(), SectionTreeOptionsOfSession()); }

// --- keys ------------------------------------------------------------------------

void frmMain::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    // A cell being edited keeps its keys: the grid asks whether to edit the
    // row and passes on the others (MainWindowKeys).
    QWidget *focus = QApplication::focusWidget();
    if (m_view->dgView->hwndGridEditor() != 0 && focus && m_view->dgView->isAncestorOf(focus)) return;
    MainWindowKeys(keyCode, shift);
}

void frmMain::MainWindowKeys(int16_t &keyCode, int16_t shift)
{
    QWidget *focus = QApplication::focusWidget();
    const auto within = [focus](QWidget *control) {
        return control && focus && (focus == control || control->isAncestorOf(focus));
    };
    QWidget *search = m_frame->ShortSearch();
    QString typed;
    const bool isTyped = modOSWinUtil::KeyCodeToSendKeys(keyCode, typed);
    switch (MainKeyFor(keyCode, shift, isTyped, within(m_frame->DataPanel()), within(search),
                       search && search->isVisible())) {
    case MainKeyAction::None:
        return;
    case MainKeyAction::NewRow:
        m_frame->runCommand(u"mnuFileNew"_s);
        break;
    case MainKeyAction::DeleteRow:
        m_frame->runCommand(u"mnuFileDelete"_s);
        break;
    case MainKeyAction::StartSearch:
        // The search bar takes the focus with its text selected, and the
        // character replaces it: typing anywhere starts a new search.
        m_view->ShortSearch->SetFocusSearch();
        ui::SendKeys(typed);
        break;
    case MainKeyAction::OpenRow:
        m_frame->runCommand(u"dgView_DblClick"_s);
        break;
    }
    keyCode = 0;
}

void frmMain::RefreshDetailView(const QString &p_strSortOrder, bool p_blnNoRefresh)
{
    m_view->RefreshDetailView(p_strSortOrder, p_blnNoRefresh);
}

void frmMain::QueueDeferredFunction(const QString &name) { m_view->QueueDeferredFunction(name); }

void frmMain::RefreshPeriodSelection() { m_view->RefreshPeriodSelection(); }

// --- closing ---------------------------------------------------------------------

void frmMain::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    // The close button puts the window away in the notification area, where
    // the program keeps running. Without one a hidden window could not be
    // found again, nor a minimised one on a desktop without a task bar: the
    // button then closes the program, as its menu does.
    if (unloadMode == ui::vbFormControlMenu && clsOSTNA::DesktopHasTray() && trayIcon().IconShown()) {
        cancel = true;
        Hide();
        return;
    }
    // The program ends with this unload and its windows are never
    // destroyed: the grid's layout is written now or never.
    try {
        m_view->dgView->SaveSettings(false);
    } catch (const com::ComError &) {
        // An unwritable file keeps the layout stored before; closing goes on.
    }
}

void frmMain::Form_Unload(bool &)
{
    auto &messages = kforms::frmMessage::Default();
    try {
        messages.ShowMsg(u"Chiusura di "_s + ui::appTitle() + u" ..."_s, this);
    } catch (const com::ComError &) {
    }
    savePlacement();
    CreateFiscalPrinter(true);
    trayIcon().IconStop();
    while (ui::Forms::Count() > 1) {
        ui::Form *last = ui::Forms::Item(ui::Forms::Count() - 1);
        if (last == this) last = ui::Forms::Item(ui::Forms::Count() - 2);
        if (!last || !last->Unload()) break;
    }
    ReleaseDatabase();
    // A start under way sees that the window is gone.
    m_sessionGuard = false;
    // The form functions the session gave the entry object speak to this
    // window: none outlives it, or the next window's row forms would reach
    // a window that is gone.
    std::shared_ptr<kforms::itfFormFunctions> none;
    kforms::clsKestrelForm::Implicit()->SetFunctions(none);
    try {
        messages.Unload();
    } catch (const com::ComError &) {
    }
}

void frmMain::savePlacement()
{
    const auto save = [](const QString &key, double value) {
        vb::SaveSetting(kProductName, kSettings, key, QString::number(qRound64(value)));
    };
    save(u"MainState"_s, WindowState());
    // The bounds a maximised window returns to, frame included as Move takes
    // them, read before it is set back to normal: a window manager restores
    // it only later, and until then the window's bounds are the maximised
    // ones.
    const QMargins frame = WindowState() == ui::vbNormal || m_normalFrame.isNull() ? frameMargins() : m_normalFrame;
    const QRect normal = isVisible() ? normalGeometry().marginsAdded(frame) : QRect();
    setWindowState(ui::vbNormal);
    if (normal.isValid()) {
        const double t = twipsPerPixel();
        save(u"MainLeft"_s, normal.x() * t);
        save(u"MainTop"_s, normal.y() * t);
        save(u"MainWidth"_s, normal.width() * t);
        save(u"MainHeight"_s, normal.height() * t);
    } else {
        save(u"MainLeft"_s, Left());
        save(u"MainTop"_s, Top());
        save(u"MainWidth"_s, Width());
        save(u"MainHeight"_s, Height());
    }
    if (SplitLeft() > 0) save(u"MainSplit"_s, SplitLeft());
}

void frmMain::mnuClose_Click() { Unload(); }

void frmMain::mnuToolsOptions_Click() { showBeside<frmOptions>(this); }

void frmMain::mnuDataIVA_Click()
{
    CheckDefaultIVA();
    if (m_frame->SelectTreeNode(u"CodiciIva"_s)) RefreshDetailView();
}

void frmMain::ReleaseDatabase()
{
    // A release inside a start (the options confirmed while the archive is
    // being opened) leaves that start's guard as it was.
    const bool guarded = m_sessionGuard;
    m_sessionGuard = true;
    modPDFPrint::ClosePDFGenerator();
    // The view's controls first: a search bar's armed timer, say, would
    // otherwise act on rows whose database is gone.
    m_view->ReleaseViewData();
    m_viewReleased = true;
    modGlobal::CloseBackupConnection();
    ProgramState &state = program();
    if (state.connection) {
        try {
            state.connection->UserLogout(false);
        } catch (const com::ComError &) {
        }
        try {
            state.connection->Disconnect(true);
        } catch (const com::ComError &) {
        }
    }
    state.connection.reset();
    state.database.reset();
    state.currencies.reset();
    m_sessionGuard = guarded;
}

void frmMain::ReloadDatabase()
{
    program().database.reset();
    program().connection.reset();
}

} // namespace quorvik
