// The query analyzer's window: its design, the entry that opens it on a
// query's parts, the deferred rebuild of the query text, the waiting
// picture's timer, the layout and the closing rules.

#include "kestrel_forms/analysis/analyzer_p.h"

#include "kestrel_forms/analysis/AnalyzerLayout.h"
#include "kestrel_forms/common/WaitingAnimation.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/VyCommandLooks.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_db_data_tree/VyDBTree.h"
#include "vy_db_data_tree/VyDBTreeDesign.h"

#include "connection/clsConnection.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Key preview is not asked for here, so the shortcuts of the query box are caught by an event
// filter on that box and not in a form-wide key handler.
const ui::FormDesign kForm = {
    .Caption = "Kestrel Data Analizer",
    .Width = 11865,
    .Height = 8955,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
};

// Blue 00, green FF, red FF in that order, which gives yellow.
constexpr int64_t kYellow = 0x00FFFF; // the runtime's colours are BGR

const ui::ControlKind ctlVyDataGrid = ui::kindOf<vy::ctlVyDataGrid>("ctlVyDataGrid");

// The criteria buttons take the even tab indexes and their boxes the odd ones, so Tab goes from a
// button to its own box and then to the next row.
constexpr ui::ControlProps criteriaButton(const char *caption, int tabIndex, const char *toolTip = nullptr)
{
    return {.Caption = caption, .ToolTipText = toolTip, .TabIndex = tabIndex, .Container = "pnlSelCriteria",
            .Look = vy::ictBigComboLeft};
}
constexpr ui::ControlProps criteriaBox(int tabIndex)
{
    return {.Font = {"Arial", 9}, .TabIndex = tabIndex, .Container = "pnlSelCriteria"};
}
constexpr ui::ControlProps option(const char *caption, int tabIndex)
{
    return {.Caption = caption, .TabIndex = tabIndex, .Container = "pnlSelCriteria"};
}

// The boxes keep the designed places; where two designed rows overlapped by
// a pixel or three (a button and its box, two boxes), one ends where the
// other begins.
const ui::ControlDesign kControls[] = {
    {"otrNavigator", vy::kind::VyDBTree, {30, 30, 4305, 8565}, {.TabIndex = 0}},
    {"pnlSelCriteria", PictureBox, {4380, 30, 7455, 5625}, {.TabIndex = 1, .BorderStyle = 0}},
    {"cmdFields", ctlVyCommand, {0, 0, 960, 660}, criteriaButton("&FIELDS", 0, "Selezione campi")},
    {"txtFields", MultiLineTextBox, {960, 0, 6465, 645}, criteriaBox(1)},
    {"cmdWhere", ctlVyCommand, {0, 660, 960, 675}, criteriaButton("&WHERE", 2)},
    {"txtWhere", MultiLineTextBox, {960, 660, 6465, 675}, criteriaBox(3)},
    {"cmdOrder", ctlVyCommand, {0, 1350, 960, 330}, criteriaButton("&ORDER", 4)},
    {"txtOrder", TextBox, {960, 1350, 6465, 330}, criteriaBox(5)},
    {"cmdGroup", ctlVyCommand, {0, 1680, 960, 375}, criteriaButton("&GROUP", 6)},
    {"txtGroup", TextBox, {960, 1680, 6465, 375}, criteriaBox(7)},
    {"cmdHaving", ctlVyCommand, {0, 2100, 960, 675}, criteriaButton("&HAVING", 8)},
    {"txtHaving", MultiLineTextBox, {960, 2070, 5415, 675}, criteriaBox(9)},
    {"pnlMax", PictureBox, {6450, 2100, 945, 675}, {.TabIndex = 10, .Container = "pnlSelCriteria", .BorderStyle = 0}},
    {"chkMax", CheckBox, {0, 30, 915, 240}, {.Caption = "Max", .TabIndex = 0, .Container = "pnlMax"}},
    {"txtMax", MaskEdBox, {0, 270, 915, 345}, {.TabIndex = 1, .Container = "pnlMax"}},
    {"txtQuery", MultiLineTextBox, {60, 2790, 7395, 2265},
     {.Font = {"Times New Roman", 8.25, true}, .TabIndex = 11, .Container = "pnlSelCriteria",
      .BackColor = ui::vbInfoBackground}},
    {"cmdQuery", ctlVyCommand, {30, 5130, 1305, 465},
     {.Caption = "&QUERY", .TabIndex = 12, .Container = "pnlSelCriteria", .Look = vy::ictBigBase}},
    {"cmdIns", ctlVyCommand, {1830, 5130, 1125, 465},
     {.Caption = "&Ins. Dati", .ToolTipText = "Inserimento dati", .TabIndex = 13, .Container = "pnlSelCriteria",
      .Look = vy::ictBigBase}},
    {"chkSysFlds", CheckBox, {3210, 5130, 1395, 240}, option("Syst. Fields", 14)},
    {"chkCountFlds", CheckBox, {3150, 5370, 1455, 240}, option("Count Fields", 15)},
    {"chkInhibitedFlds", CheckBox, {4620, 5130, 1335, 240}, option("Inhib. Fields", 16)},
    {"chkCompleteInfo", CheckBox, {4770, 5370, 1185, 240}, option("Complete", 17)},
    {"cmdRefreshSQL", ctlVyCommand, {6000, 5130, 1425, 465},
     {.Caption = "&Aggiorna ^", .TabIndex = 18, .Container = "pnlSelCriteria", .Look = vy::ictBigBase}},
    {"odgView", ctlVyDataGrid, {4380, 5700, 7425, 2895}, {.TabIndex = 2}},
    {"sbInfos", StatusBar, {0, 8640, 11865, 315}, {.Align = ui::vbAlignBottom}},
    {"frmWaiting", Frame, {780, 3750, 705, 765},
     {.ToolTipText = "Waiting...", .Visible = false, .BorderStyle = 0, .BackColor = kYellow}},
    {"imgHourglass", Label, {120, 150, 540, 540},
     {.ToolTipText = "Attendere...", .Container = "frmWaiting", .BorderStyle = 1}},
};

// The tree as the window's design saved it: internal names, no system
// tables or members, the properties shown.
constexpr char kNavigatorSettings[] = "DataPath = \"\"\nIncludeTables = \"\"\nExcludeTables = \"\"\n"
                                      "InfoTypeSelection = 2&\nHideSystemInfo = True\nHidePropertiesInfo = False\n";

// Used once to fill the image list; the timer takes the number of frames from the list itself.
constexpr int kHourglassFrames = 9;

/// The connection's query notifications, told to the window while it lives.
class QueryListener final : public ConnectionEventsListener {
public:
    // The two flags name the notifications this listener wants, matching the two methods
    // overridden below.
    explicit QueryListener(frmDataAnalyzer::Impl *window)
        : ConnectionEventsListener(HearsQuerying | HearsQueryEnd), m_window(window)
    {
    }
    // The cancel flag is passed on by reference, so what the window sets in it gets back to the
    // connection.
    void OnQuerying(bool &p_blnCancel) override
    {
        // Null once forget has been called; a late notification then does nothing.
        if (m_window) m_window->OnQuerying(p_blnCancel);
    }
    void OnQueryEnd(bool p_blnCompleted) override
    {
        if (m_window) m_window->OnQueryEnd(p_blnCompleted);
    }
    // Called by the window's destructor. The connection may share ownership of the listener, which
    // can therefore outlive the window it points to.
    void forget() { m_window = nullptr; }

private:
    // Not owned: the window owns the listener, and a shared pointer back would keep both alive.
    frmDataAnalyzer::Impl *m_window;
};

} // namespace

frmDataAnalyzer::Impl::Impl(frmDataAnalyzer *window) : q(window) {}

void frmDataAnalyzer::Impl::findControls()
{
    // These names must match the strings in kControls. The lookups run once, in the constructor,
    // after buildForm.
    otrNavigator = ui::control<vy::VyDBTree>(q, "otrNavigator");
    pnlSelCriteria = ui::control<ui::PictureBox>(q, "pnlSelCriteria");
    cmdFields = ui::control<vy::ctlVyCommand>(q, "cmdFields");
    cmdWhere = ui::control<vy::ctlVyCommand>(q, "cmdWhere");
    cmdOrder = ui::control<vy::ctlVyCommand>(q, "cmdOrder");
    cmdGroup = ui::control<vy::ctlVyCommand>(q, "cmdGroup");
    cmdHaving = ui::control<vy::ctlVyCommand>(q, "cmdHaving");
    txtFields = ui::control<ui::MultiLineTextBox>(q, "txtFields");
    txtWhere = ui::control<ui::MultiLineTextBox>(q, "txtWhere");
    txtOrder = ui::control<QLineEdit>(q, "txtOrder");
    txtGroup = ui::control<QLineEdit>(q, "txtGroup");
    txtHaving = ui::control<ui::MultiLineTextBox>(q, "txtHaving");
    pnlMax = ui::control<ui::PictureBox>(q, "pnlMax");
    chkMax = ui::control<ui::CheckBox>(q, "chkMax");
    txtMax = ui::control<ui::MaskEdBox>(q, "txtMax");
    txtQuery = ui::control<ui::MultiLineTextBox>(q, "txtQuery");
    cmdQuery = ui::control<vy::ctlVyCommand>(q, "cmdQuery");
    cmdIns = ui::control<vy::ctlVyCommand>(q, "cmdIns");
    cmdRefreshSQL = ui::control<vy::ctlVyCommand>(q, "cmdRefreshSQL");
    chkSysFlds = ui::control<ui::CheckBox>(q, "chkSysFlds");
    chkCountFlds = ui::control<ui::CheckBox>(q, "chkCountFlds");
    chkInhibitedFlds = ui::control<ui::CheckBox>(q, "chkInhibitedFlds");
    chkCompleteInfo = ui::control<ui::CheckBox>(q, "chkCompleteInfo");
    odgView = ui::control<vy::ctlVyDataGrid>(q, "odgView");
    sbInfos = ui::control<ui::StatusBar>(q, "sbInfos");
    frmWaiting = ui::control<ui::Frame>(q, "frmWaiting");
    imgHourglass = ui::control<QLabel>(q, "imgHourglass");

    // The settings are read before a database is set, so the tree already knows what to hide when
    // ShowAnalyzer gives it one.
    otrNavigator->ReadProperties(ui::PropertyBag::fromText(QString::fromLatin1(kNavigatorSettings)));
    txtQuery->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Ticked before connectEvents runs, so chkMax_Click is not called by this; Form_Load calls it
    // to bring txtMax into line.
    chkMax->setValue(ui::vbChecked);
    imgHourglass->setAlignment(Qt::AlignCenter);
    const struct {
        const char *key, *toolTip;
    } panels[] = {{"Infos", "Informazioni relative al contesto corrente"},
                  {"Records", "Numero di elementi identificati"},
                  {"Time", "Tempo impiegato nell'ultima operazione"}};
    for (const auto &p : panels) {
        // The key is what setPanel and panel look up later, so it must stay the same here and in
        // their callers.
        ui::PanelPtr panel = sbInfos->Panels().Add({}, QLatin1String(p.key));
        panel->setToolTipText(QString::fromUtf8(p.toolTip));
    }
    // The springing panel takes the width the other two leave free, which gives room to long paths
    // and build errors.
    sbInfos->Panels().Item(com::Variant(QStringLiteral("Infos")))->setAutoSize(ui::sbrSpring);

    imgMsg = new ui::ImageList(q);
    imgMsg->setObjectName(QStringLiteral("imgMsg"));
    addHourglassFrames(*imgMsg, kHourglassFrames);
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(int32_t(1)))->Picture());
    // Both timers are created stopped: one waits for a change in the criteria, the other for a
    // query to run.
    const auto timer = [this](const char *name, int interval) {
        auto *t = new ui::TimerControl(q);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        t->setEnabled(false);
        return t;
    };
    tmBuildQuery = timer("tmBuildQuery", 300);
    tmHourglass = timer("tmHourglass", 200);
}

void frmDataAnalyzer::Impl::connectEvents()
{
    // One handler for whatever alters the query text. It just starts the timer, so typing is not
    // slowed by composing the text at each key.
    const auto arm = [this] { armRebuild(); };
    QObject::connect(txtFields, &ui::MultiLineTextBox::Change, q, arm);
    QObject::connect(txtWhere, &ui::MultiLineTextBox::Change, q, arm);
    QObject::connect(txtHaving, &ui::MultiLineTextBox::Change, q, arm);
    QObject::connect(txtOrder, &QLineEdit::textChanged, q, arm);
    QObject::connect(txtGroup, &QLineEdit::textChanged, q, arm);
    QObject::connect(txtMax, &ui::MaskEdBox::Change, q, arm);
    for (ui::CheckBox *box : {chkCompleteInfo, chkCountFlds, chkInhibitedFlds, chkSysFlds})
        QObject::connect(box, &ui::CheckBox::Click, q, arm);
    // Not connected to arm directly, because the box must also enable or disable txtMax; its
    // handler arms the rebuild at the end.
    QObject::connect(chkMax, &ui::CheckBox::Click, q, [this] { chkMax_Click(); });
    QObject::connect(tmBuildQuery, &ui::TimerControl::Timer, q, [this] { tmBuildQuery_Timer(); });
    QObject::connect(tmHourglass, &ui::TimerControl::Timer, q, [this] { tmHourglass_Timer(); });
    // Builds at once without the timer and shows a failure in a box, since the user asked for it.
    // The timed rebuild reports in the status bar instead.
    QObject::connect(cmdRefreshSQL, &vy::ctlVyCommand::Click, q, [this] {
        try {
            BuildQueryText();
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
    });
    // The first flag is true for the three comma lists (fields, grouping, order) and false for the
    // two conditions. The order dialog alone sets the second flag.
    QObject::connect(cmdFields, &vy::ctlVyCommand::Click, q, [this] { criteriaDialog(txtFields, "SELEZIONE CAMPI", true); });
    QObject::connect(cmdGroup, &vy::ctlVyCommand::Click, q, [this] { criteriaDialog(txtGroup, "RAGGRUPPAMENTO", true); });
    QObject::connect(cmdOrder, &vy::ctlVyCommand::Click, q,
                     [this] { criteriaDialog(txtOrder, "ORDINAMENTO", true, true); });
    QObject::connect(cmdWhere, &vy::ctlVyCommand::Click, q, [this] { criteriaDialog(txtWhere, "SELEZIONE DATI", false); });
    QObject::connect(cmdHaving, &vy::ctlVyCommand::Click, q,
                     [this] { criteriaDialog(txtHaving, "FILTRO RAGGRUPPAMENTO", false); });
    QObject::connect(cmdQuery, &vy::ctlVyCommand::Click, q, [this] { cmdQuery_Click(); });
    QObject::connect(cmdIns, &vy::ctlVyCommand::Click, q, [this] { cmdIns_Click(); });
    QObject::connect(odgView, &vy::ctlVyDataGrid::DblClick, q, [this] { odgView_DblClick(); });
    QObject::connect(otrNavigator, &vy::VyDBTree::OnClick, q, [this](const QString &path) { setPanel("Infos", path); });
    // Appends the path to the field list and adds a comma where one is missing: "A" becomes "A,B",
    // "A," also becomes "A,B", and an empty box becomes "B". Setting the text arms the rebuild
    // like typing does.
    QObject::connect(otrNavigator, &vy::VyDBTree::OnDblClick, q, [this](const QString &path) {
        QString fields = txtFields->Text();
        if (!fields.isEmpty() && !fields.endsWith(QLatin1Char(','))) fields += QLatin1Char(',');
        txtFields->setText(fields + path);
    });
    QObject::connect(otrNavigator, &vy::VyDBTree::OnClickTable, q, [this](const QString &table) {
        // Must come before setPanel, because it empties the status panels too.
        ClearAnalysis();
        setPanel("Infos", table);
    });
    // Lets eventFilter see F2 and Ctrl+Enter before the text box does.
    txtQuery->installEventFilter(q);
}

// Brings txtMax into line with its tick and arms the rebuild. Form_Load calls it directly, as no
// click has happened by then.
void frmDataAnalyzer::Impl::chkMax_Click()
{
    const bool on = chkMax->Value() == ui::vbChecked;
    txtMax->setEnabled(on);
    // Ticking the box with no usable number in it supplies 50, so a row limit that is switched on
    // has a value. A number already there is kept, also while the box is unticked.
    if (on && !vb::IsNumeric(com::Variant(txtMax->Text()))) txtMax->setText(QStringLiteral("50"));
    armRebuild();
}

// A burst of changes is composed once, 300 ms after its first change: an
// enabled timer is not started again.
void frmDataAnalyzer::Impl::armRebuild() { tmBuildQuery->setEnabled(true); }

void frmDataAnalyzer::Impl::tmBuildQuery_Timer()
{
    // Stopped first, which makes the timer fire once per burst. A change arriving later can start
    // it again, and a failing build is not repeated every 300 ms.
    tmBuildQuery->setEnabled(false);
    // Without a table selected in the tree there is nothing to build a query on.
    if (otrNavigator->TableName().isEmpty()) return;
    try {
        BuildQueryText();
    } catch (const com::ComError &e) {
        // Shown in the status bar and not in a box: this runs while the user is typing, when a
        // half-written condition is normal and a box would interrupt.
        setPanel("Infos", QStringLiteral("Build Error: ") + e.description());
        // The failure has been dealt with here, so it must not be left for later code to find in
        // the shared error object.
        com::Err().clear();
    }
}

void frmDataAnalyzer::Impl::tmHourglass_Timer()
{
    ++hourglassFrame;
    // Image list positions start at 1, so after frame 9 the counter goes from 10 back to 1.
    if (hourglassFrame > imgMsg->ListImages().Count()) hourglassFrame = 1;
    imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(int32_t(hourglassFrame)))->Picture());
}

// Empties the criteria, the query text, the grid and the status panels. The row limit and the
// option ticks stay as they are. Emptying a box that held text arms the rebuild through its change
// signal, so the query text may be composed again shortly after.
void frmDataAnalyzer::Impl::ClearAnalysis()
{
    for (ui::MultiLineTextBox *box : {txtFields, txtWhere, txtHaving, txtQuery}) box->setText(QString());
    txtOrder->setText(QString());
    txtGroup->setText(QString());
    std::shared_ptr<clsDataSource> none;
    // An empty pointer is handed over so that the grid no longer shows rows of the former query.
    odgView->ManageDataSource(none);
    for (int i = 1; i <= sbInfos->Panels().Count(); ++i)
        sbInfos->Panels().Item(com::Variant(int32_t(i)))->setText(QString());
}

void frmDataAnalyzer::Impl::setPanel(const char *key, const QString &text)
{
    // The panel is looked up by its key, not its position, so the key has to be one of those added
    // in findControls.
    sbInfos->Panels().Item(com::Variant(QString::fromLatin1(key)))->setText(text);
}

QString frmDataAnalyzer::Impl::panel(const char *key) const { return sbInfos->Panels().Item(com::Variant(QString::fromLatin1(key)))->Text(); }

// Time since startTime as hours, minutes and seconds: 3725 seconds give 01.02.05. Just the time of
// day is kept, so whole days drop out of the result.
QString frmDataAnalyzer::Impl::elapsed() const
{
    int seconds = startTime.secsTo(QTime::currentTime());
    // From 23.59.50 to 00.00.05 the difference is -86385 seconds; adding 86400 gives the 15 that
    // really passed.
    if (seconds < 0) seconds += 24 * 3600;   // past midnight
    return QStringLiteral("%1.%2.%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ---- the window ---------------------------------------------------------------

frmDataAnalyzer::frmDataAnalyzer(QWidget *owner) : ui::Form(owner), d(std::make_unique<Impl>(this))
{
    // The steps depend on each other: the controls are built, then found by name, then connected.
    // The listener comes last and is registered with a connection in ShowAnalyzer.
    setObjectName(QStringLiteral("frmDataAnalyzer"));
    ui::buildForm(this, kForm, kControls);
    d->findControls();
    d->connectEvents();
    d->listener = std::make_shared<QueryListener>(d.get());
}

frmDataAnalyzer::~frmDataAnalyzer()
{
    // First of all the listener drops its pointer, so a notification can no longer reach an Impl
    // that is being destroyed. The cast holds because the constructor stores a QueryListener
    // there.
    static_cast<QueryListener &>(*d->listener).forget();
    // The events pointer is still set only if neither closing nor giveBack has taken the listener
    // off.
    if (d->m_objCnnEvents) d->m_objCnnEvents->removeListener(d->listener.get());
}

void frmDataAnalyzer::Form_Load()
{
    // The box is already ticked by findControls; running its handler enables txtMax and fills in
    // 50 if it holds no number.
    d->chkMax_Click();
    // The designed size is laid out (and grown to the least size) at once.
    Form_Resize();
}

// Opens the window on the parts of a query and returns the last query. The criteria arguments work
// both ways: they fill the boxes at the start and receive the texts as they stood at closing. For
// the length of the call the connection is switched to asynchronous queries, and its former mode
// is put back afterwards.
QString frmDataAnalyzer::ShowAnalyzer(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                                      std::shared_ptr<clsConnection> &p_objConnection, QString &p_strDataPath,
                                      QString &p_strSelFields, QString &p_strSelWhere, QString &p_strSelOrderBy,
                                      QString &p_strSelGroupBy, QString &p_strSelHaving, int32_t *p_strSelMax)
{
    // Loaded first so that Form_Load's defaults are in place before the caller's values overwrite
    // them.
    Load();
    d->database = p_objDatabase;
    d->connection = p_objConnection;
    // Undoes the borrowing of the connection. The events pointer is the sign that it is still
    // borrowed, which is why it is reset at the end; Form_QueryUnload does the same on an ordinary
    // close.
    const auto giveBack = [this] {
        if (!d->connection) return;
        d->connection->setQueryModeAsync(d->savedAsyncMode);
        if (d->m_objCnnEvents) d->m_objCnnEvents->removeListener(d->listener.get());
        d->m_objCnnEvents.reset();
    };
    if (d->connection) {
        // The mode has to be read before it is changed, or the caller's setting would be lost.
        d->savedAsyncMode = d->connection->QueryModeAsync();
        d->connection->setQueryModeAsync(true);
        d->m_objCnnEvents = d->connection->Events();
        d->m_objCnnEvents->addListener(d->listener);
    }
    try {
        // The database goes in before the path, which is a path within it.
        d->otrNavigator->setDatabase(d->database);
        d->otrNavigator->setDataPath(p_strDataPath);
    } catch (...) {
        // The window never opens: the connection goes back to its own mode.
        giveBack();
        // Passed on unchanged: the caller learns why the window did not open.
        throw;
    }
    // Has to come before the boxes are filled, as it would wipe the caller's criteria.
    d->ClearAnalysis();
    d->txtFields->setText(p_strSelFields);
    d->txtWhere->setText(p_strSelWhere);
    d->txtOrder->setText(p_strSelOrderBy);
    d->txtGroup->setText(p_strSelGroupBy);
    d->txtHaving->setText(p_strSelHaving);
    // A null pointer means the caller has no interest in a limit, and the box keeps its default.
    // Zero means no limit and unticks it; another number is shown and ticked.
    if (p_strSelMax) {
        if (*p_strSelMax != 0) {
            d->txtMax->setText(QString::number(*p_strSelMax));
            d->chkMax->setValue(ui::vbChecked);
        } else {
            d->chkMax->setValue(ui::vbUnchecked);
        }
    }

    try {
        // The closing values are read below, so the call has to last until the window is closed.
        modForm::ShowFormSafe(this, p_objParentForm, false);
    } catch (const com::ComError &) {
        // What the window could not show is shown by ShowFormSafe itself.
    }
    // A window closed by its owner's unloading has had no Unload of its own.
    if (d->connection && d->m_objCnnEvents) giveBack();

    // Taken from the copies Form_QueryUnload makes, not from the boxes themselves.
    p_strSelFields = d->closingFields;
    p_strSelWhere = d->closingWhere;
    p_strSelOrderBy = d->closingOrder;
    p_strSelGroupBy = d->closingGroup;
    p_strSelHaving = d->closingHaving;
    // An unticked limit was stored as an empty text, which is not numeric and so gives 0, the same
    // value that unticks the box on the way in.
    if (p_strSelMax)
        *p_strSelMax = vb::IsNumeric(com::Variant(d->closingMax)) ? com::Variant(d->closingMax).toLong() : 0;
    return d->lastQuery;
}

// Measures the controls in twips, has layAnalyzerOut compute the layout and applies the result.
// The left edges are read from the widgets, so they follow the places in kControls.
void frmDataAnalyzer::Form_Resize()
{
    AnalyzerLayoutInput in;
    in.width = Width();
    in.height = Height();
    in.scaleWidth = ScaleWidth();
    in.scaleHeight = ScaleHeight();
    const auto twipsRect = [](const QWidget *w) { return ui::twipsFromPixels(w->geometry(), ui::screenDpiX()); };
    const ui::TwipsRect grid = twipsRect(d->odgView);
    in.gridLeft = grid.left;
    in.gridTop = grid.top;
    in.treeTop = twipsRect(d->otrNavigator).top;
    in.statusHeight = twipsRect(d->sbInfos).height;
    in.panelLeft = twipsRect(d->pnlSelCriteria).left;
    in.margin = twipsRect(d->cmdFields).left;
    in.boxLeft = twipsRect(d->txtFields).left;
    in.queryLeft = twipsRect(d->txtQuery).left;
    in.havingLeft = twipsRect(d->txtHaving).left;
    in.maxWidth = twipsRect(d->pnlMax).width;
    // Just under the width of one pixel, 14.99 at 15 twips to the pixel.
    in.tolerance = ui::screenTwipsPerPixelX() - 0.01;
    const AnalyzerLayout out = layAnalyzerOut(in);
    // Growing comes before placing: the method returns without moving a control, and width is
    // dealt with before height.
    if (out.growWidth) return setWidth(*out.growWidth);
    if (out.growHeight) return setHeight(*out.growHeight);
    // These two change one dimension and keep the other, so the rows of criteria hold their
    // designed heights. Negative results are cut to 0.
    const auto width = [](QWidget *w, double twips) { w->resize(std::max(0, ui::twipsToPixelsX(twips)), w->height()); };
    const auto height = [](QWidget *w, double twips) { w->resize(w->width(), std::max(0, ui::twipsToPixelsY(twips))); };
    d->odgView->resize(std::max(0, ui::twipsToPixelsX(out.gridWidth)), std::max(0, ui::twipsToPixelsY(out.gridHeight)));
    height(d->otrNavigator, out.treeHeight);
    width(d->pnlSelCriteria, out.panelWidth);
    for (QWidget *box : std::initializer_list<QWidget *>{d->txtFields, d->txtWhere, d->txtOrder, d->txtGroup})
        width(box, out.boxWidth);
    width(d->txtQuery, out.queryWidth);
    // The row-limit panel keeps its size and moves sideways, while the HAVING box beside it
    // changes width. In the design the box ends at 6375 and the panel begins at 6450.
    d->pnlMax->move(ui::twipsToPixelsX(out.maxLeft), d->pnlMax->y());
    width(d->txtHaving, out.havingWidth);
}

// Decides whether the window may close. While a query runs it stays open; otherwise the connection
// is given back and the texts are kept for ShowAnalyzer to return.
void frmDataAnalyzer::Form_QueryUnload(bool &cancel, int16_t)
{
    // The window's own flag is tested as well as the connection's state, so a query started
    // elsewhere on the same connection does not hold the window open.
    if (d->running && d->connection && d->connection->Querying()) {
        if (ui::MsgBox(QStringLiteral("Una richiesta risulta ancora in esecuzione, vuoi interromperla ?"),
                       ui::vbYesNo | ui::vbExclamation)
            == ui::vbYes)
            d->connection->QueryingBreak();
        // Either way the window stays: it closes again once the query ended.
        cancel = true;
        // Leaves before the connection is given back, because the running query still needs the
        // listener and the asynchronous mode.
        return;
    }
    if (d->connection) {
        d->connection->setQueryModeAsync(d->savedAsyncMode);
        if (d->m_objCnnEvents) d->m_objCnnEvents->removeListener(d->listener.get());
        // Resetting the pointer tells ShowAnalyzer and the destructor that the listener is already
        // off.
        d->m_objCnnEvents.reset();
    }
    // Copied now, while the boxes still hold what the user left in them.
    d->closingFields = d->txtFields->Text();
    d->closingWhere = d->txtWhere->Text();
    d->closingOrder = d->txtOrder->text();
    d->closingGroup = d->txtGroup->text();
    d->closingHaving = d->txtHaving->Text();
    // The limit counts just when it is ticked. A number left in the disabled box is dropped and
    // reaches the caller as 0.
    d->closingMax = d->chkMax->Value() == ui::vbChecked ? d->txtMax->Text() : QString();
}

bool frmDataAnalyzer::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses of the query box alone are looked at; the rest goes to the base class.
    if (watched == d->txtQuery && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2) {
            d->editQuery();
            // True marks the key as handled, so the text box does not see it.
            return true;
        }
        // Ctrl+Enter: the character 10 of a multi-line box runs the statement.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            d->cmdQuery_Click();
            // Swallowed as well, so that running the statement does not also put a line break into
            // its text.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

} // namespace kforms
