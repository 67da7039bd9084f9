#include "quorvik/app/frmMain.h"

#include "quorvik/app/SessionNotices.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/clsOSTNA.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmMessage.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTreeWidget>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kSettings = u"Settings"_s;

struct MenuRow {
    const char *menu;   // the top menu's caption
    const char *name;   // empty: a separator
    const char *caption;
    void (frmMain::*click)() = nullptr;   // none: the command comes with a later part of the program
};

// The commands the session start enables or hides; the sections' own
// commands come with the data view.
const MenuRow kMenus[] = {
    {"&File", "mnuOperation", "&NUOVA OPERAZIONE"},
    {"&File", "", ""},
    {"&File", "mnuChangeArchive", "Cambia Archivio...", &frmMain::mnuChangeArchive_Click},
    {"&File", "mnuChangeUser", "Cambia &Operatore...", &frmMain::mnuChangeUser_Click},
    {"&File", "mnuChangePwd", "Cambia &Password Operatore...", &frmMain::mnuChangePwd_Click},
    {"&File", "mnuChangePwdDB", "Cambia Password Archivio...", &frmMain::mnuChangePwdDB_Click},
    {"&File", "", ""},
    {"&File", "mnuClose", "&Chiudi", &frmMain::mnuClose_Click},
    {"&Dati", "mnuBackupRestore", "Salva / &Ripristina (backup)"},
    {"&Dati", "mnuBackup", "Salva dati...", &frmMain::mnuBackup_Click},
    {"&Dati", "mnuRestore", "Ripristina dati..."},
    {"&Dati", "", ""},
    {"&Dati", "mnuBackupAppMode", "Gestione Archivio di Backup..."},
    {"&Dati", "mnuCopyRowAuto", "Copia Sempre Operazioni Completate in Backup"},
    {"&Dati", "", ""},
    {"&Dati", "mnuWebSetting", "Pubblicazione Dati (Web)..."},
    {"&Dati", "mnuWebPublish", "Pubblicazione dati su Internet (Web)"},
    {"&Visualizza", "mnuViewCurrencyConversion", "&Importi in"},
    {"&Strumenti", "mnuToolsOptions", "Parametri &Generali..."},
    {"&Strumenti", "mnuTool_FatturaTrasporti", "&Genera Fatture / Vendite da D.D.T. / Bolle..."},
    {"&Strumenti", "mnuTool_StampaAutomatica", "Stampa Automatica Fatture / Vendite..."},
    {"&Strumenti", "mnuAcquireSolvane", "Acquisisci da &Commesse Chiuse di Solvane..."},
    {"&Strumenti", "mnuAcquirePendrix", "Acquisisci da Pendrix"},
    {"Avanzate", "mnuAdvancedConnections", "Connessioni..."},
    {"&?", "mnuHelpContents", "&Sommario"},
};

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

/// A command whose window or work is not built yet says so (a check mark
/// it would have set stays as it was).
void sayNotAvailable(QAction *action)
{
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    QString caption = action->text().remove(u'&');
    if (caption.endsWith(u"..."_s)) caption.chop(3);
    ui::MsgBox(u"La funzione \""_s + caption.trimmed() + u"\" non è ancora disponibile."_s, ui::vbInformation);
}

} // namespace

frmMain::frmMain(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMain"_s);
    // The caption until the session names the operator: the tray icon's tip.
    setCaption(kProductName);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stored placement rules, as small as the user left it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"splitter"_s);
    tvwSections = new QTreeWidget(m_splitter);
    tvwSections->setObjectName(u"tvwSections"_s);
    tvwSections->header()->hide();
    auto *dataArea = new QWidget(m_splitter);
    dataArea->setObjectName(u"picDataArea"_s);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int pos, int) { m_splitTwips = pos * twipsPerPixel(); });
    layout->addWidget(m_splitter);
    buildMenus();
    m_view = new DataView(this, dataArea);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"menuBar"_s);
    layout()->setMenuBar(bar);
    QMap<QString, QMenu *> menus;
    for (const MenuRow &row : kMenus) {
        const QString menuCaption = QString::fromUtf8(row.menu);
        QMenu *&menu = menus[menuCaption];
        if (!menu) {
            menu = bar->addMenu(menuCaption);
            if (menuCaption == u"Avanzate"_s) menu->menuAction()->setObjectName(u"mnuAdvanced"_s);
        }
        if (!*row.name) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(row.caption));
        action->setObjectName(QString::fromUtf8(row.name));
        if (row.click) connect(action, &QAction::triggered, this, row.click);
        else connect(action, &QAction::triggered, this, [action] { sayNotAvailable(action); });
    }
    menuItem(u"mnuCopyRowAuto"_s)->setCheckable(true);
    menuItem(u"mnuViewCurrencyConversion"_s)->setCheckable(true);
}

QAction *frmMain::menuItem(const QString &name) const
{
    for (QAction *action : findChildren<QAction *>(name)) return action;
    return nullptr;
}

double frmMain::SplitLeft() const { return m_splitTwips; }

void frmMain::applySplit()
{
    const int split = int(m_splitTwips / twipsPerPixel());
    const int total = m_splitter->width();
    const QSignalBlocker quiet(m_splitter);
    m_splitter->setSizes({split, std::max(1, total - split - m_splitter->handleWidth())});
}

void frmMain::Form_Resize() { applySplit(); }

clsOSTNA &frmMain::trayIcon()
{
    if (!m_tray) {
        m_tray = std::make_unique<clsOSTNA>();
        m_tray->onShow = [this] {
            Show();
            if (WindowState() == ui::vbMinimized) setWindowState(ui::vbNormal);
            activateWindow();
        };
        m_tray->onClose = [this] { mnuClose_Click(); };
    }
    return *m_tray;
}

// --- load ------------------------------------------------------------------------

void frmMain::Form_Load()
{
    readPlacement();
    trayIcon().IconStart(windowIcon(), Caption());
    SetAppTitle();
    RefreshPeriodSelection();
}

void frmMain::readPlacement()
{
    Move(placementValue(u"MainLeft"_s, 1000), placementValue(u"MainTop"_s, 1000), placementValue(u"MainWidth"_s, 6500),
         placementValue(u"MainHeight"_s, 6500));
    const int state = int(placementValue(u"MainState"_s, 0));
    // Applied once the window is on screen at its normal bounds, so that it
    // returns to them when restored.
    m_pendingState = (state == ui::vbMinimized || state == ui::vbMaximized) ? int16_t(state) : int16_t(ui::vbNormal);
    m_splitTwips = placementValue(u"MainSplit"_s, 3500);
    applySplit();
}

void frmMain::SetAppTitle()
{
    const ProgramState &state = program();
    setCaption(AppTitleText(state.CurrentOperatorName, modOSWinUtil::GetLocalComputerName(),
                            state.profile.ArchiveName, state.BackupMode));
}

// --- the section tree and the data view ------------------------------------------

void frmMain::SetTreeViewNodes()
{
    // The sections come with the data view; until then the tree stays empty.
    tvwSections->clear();
}

void frmMain::RefreshDetailView(const QString &p_strSortOrder, bool p_blnNoRefresh)
{
    m_view->RefreshDetailView(p_strSortOrder, p_blnNoRefresh);
}

void frmMain::QueueDeferredFunction(const QString &) {}

void frmMain::RefreshPeriodSelection() { m_view->RefreshPeriodSelection(); }

// --- closing ---------------------------------------------------------------------

void frmMain::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    if (unloadMode != ui::vbFormControlMenu) return;
    cancel = true;
    // Without a notification area a hidden window could not be found again.
    if (QSystemTrayIcon::isSystemTrayAvailable() && trayIcon().IconShown()) Hide();
    else setWindowState(ui::vbMinimized);
}

void frmMain::Form_Unload(bool &)
{
    auto &messages = kforms::frmMessage::Default();
    try {
        messages.ShowMsg(u"Chiusura di "_s + Caption() + u" ..."_s, this);
    } catch (const com::ComError &) {
    }
    savePlacement();
    trayIcon().IconStop();
    while (ui::Forms::Count() > 1) {
        ui::Form *last = ui::Forms::Item(ui::Forms::Count() - 1);
        if (last == this) last = ui::Forms::Item(ui::Forms::Count() - 2);
        if (!last || !last->Unload()) break;
    }
    ReleaseDatabase();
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
    setWindowState(ui::vbNormal);
    // The bounds a maximised window returns to, frame included as Move takes them.
    const QRect normal = isVisible() ? normalGeometry().marginsAdded(frameMargins()) : QRect();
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

void frmMain::ReleaseDatabase()
{
    m_sessionGuard = true;
    m_view->m_objCurDataSource.reset();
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
    m_sessionGuard = false;
}

void frmMain::ReloadDatabase()
{
    program().database.reset();
    program().connection.reset();
}

} // namespace quorvik
