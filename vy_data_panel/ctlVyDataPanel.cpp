// The data panel's frame: its design (fixed controls and the templates of
// the editor arrays), the public members that hand over to the roads of
// panel/, and the members that later work completes.

#include "ctlVyDataPanel.h"

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/TabStrip.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_errors.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace vy {

namespace {

using namespace ui::kind;

// These kinds must stand above kControls, whose rows use them: static objects within one file are
// initialised from top to bottom.
const ui::ControlKind DataReferenceKind = ui::kindOf<ctlVyDataReference>("ctlVyDataReference");
const ui::ControlKind DataGridKind = ui::kindOf<ctlVyDataGrid>("ctlVyDataGrid");
const ui::ControlKind BidimDataKind = ui::kindOf<ctlVyBidimData>("ctlVyBidimData");

constexpr const char *kTimes = "Times New Roman";
constexpr const char *kCourier = "Courier New";
constexpr const char *kSansSerif = "MS Sans Serif";
// Shared by the two multi-line templates, atxtLargeText and atxtMultiLine.
constexpr const char *kMultiLineTip = "{Doppio Click} oppure [F2] Funzioni";

// Every array's element 0 is a template that stays hidden; loaded copies
// take its font, colours, tool tip and size.
const ui::ControlDesign kControls[] = {
    {"tsFieldGroups", TabStrip, {0, 0, 6000, 360}, {.Visible = false, .TabStop = false}},
    {"frmClip", Frame, {0, 0, 6000, 4000}, {.TabStop = false, .BorderStyle = 0}},
    {"frmScroll", Frame, {0, 0, 6000, 4000}, {.TabStop = false, .Container = "frmClip", .BorderStyle = 0}},
    {"vsScroll", VScrollBar, {5775, 0, 225, 4000}, {.Visible = false, .TabStop = false}},
    {"hsScroll", HScrollBar, {0, 3775, 5775, 225}, {.Visible = false, .TabStop = false}},
    {"lblFieldSign", Label, {0, 0, 240, 285},
     {.Caption = "4", .Font = {"Webdings", 12}, .Visible = false, .Container = "frmScroll", .ForeColor = 0x00FF0000}},
    // The side buttons beside the focused editor, hidden until it shows them.
    {"cmdFunc", vy::kind::ctlVyCommand, {0, 0, 285, 345},
     {.Caption = "F2", .Font = {kTimes, 9, true}, .ToolTipText = "Funzioni [F2]", .Visible = false, .TabStop = false,
      .Container = "frmScroll", .Look = 11}},
    {"cmdViewRef", vy::kind::ctlVyCommand, {0, 0, 285, 345},
     {.Caption = "2", .Font = {"Webdings", 11.25}, .ToolTipText = "[F8] Visualizza i dati completi", .Visible = false,
      .TabStop = false, .Container = "frmScroll", .Look = 11}},
    {"cmdViewImage", vy::kind::ctlVyCommand, {0, 0, 345, 345},
     {.Caption = "8", .Font = {"Webdings", 11.25}, .ToolTipText = "[F8]  Presentazione / Acquisizione",
      .Visible = false, .TabStop = false, .Container = "frmScroll", .Look = 10}},
    {"cmdRefAdd", vy::kind::ctlVyCommand, {0, 0, 285, 315},
     {.Caption = "+", .Font = {kCourier, 14.25, true}, .ToolTipText = "Imposta un altro elemento", .Visible = false,
      .TabStop = false, .Container = "frmScroll", .Look = 11}},
    {"cmdRefDel", vy::kind::ctlVyCommand, {0, 0, 285, 315},
     {.Caption = "-", .Font = {kCourier, 15.75, true}, .ToolTipText = "Toglie l'elemento selezionato", .Visible = false,
      .TabStop = false, .Container = "frmScroll", .Look = 11}},
    {"cmdApply", vy::kind::ctlVyCommand, {0, 0, 1095, 315},
     {.Caption = "Memorizza", .ToolTipText = "Memorizza le modifiche", .Visible = false, .TabStop = false,
      .Look = vy::ictSmallBase}},
    {"cmdCancel", vy::kind::ctlVyCommand, {0, 0, 1095, 315},
     {.Caption = "Annulla", .ToolTipText = "Annulla le modifiche", .Visible = false, .TabStop = false,
      .Look = vy::ictSmallBase}},
    {"cmdFind", vy::kind::ctlVyCommand, {0, 0, 375, 330},
     {.Caption = "Ctrl", .ToolTipText = "Tasto [Ctrl] per identificare dati equivalenti", .Visible = false,
      .Enabled = false, .TabStop = false, .Container = "frmScroll"}},
    {"atxtString", TextBox, {0, 0, 3255, 360},
     {.Font = {kTimes, 11.25}, .ToolTipText = "[F2] Funzioni", .Visible = false, .Container = "frmScroll",
      .Index = 0, .ForeColor = 0x00800000}},
    {"amskCustom", MaskEdBox, {0, 0, 3255, 345}, {.Visible = false, .Container = "frmScroll", .Index = 0}},
    {"achkBoolean", CheckBox, {0, 0, 195, 315},
     {.Caption = "", .Font = {kSansSerif, 8.25}, .ToolTipText = "[Spazio] oppure {Click} Selezione",
      .Visible = false, .Container = "frmScroll", .Index = 0, .BackColor = 0x00CFCFCF}},
    {"acboSelection", ComboBox, {0, 0, 3285, 375},
     {.Font = {kTimes, 11.25}, .ToolTipText = "Seleziona", .Visible = false, .Container = "frmScroll", .Index = 0,
      .Style = 2, .BackColor = 0x00F0F0E0, .ForeColor = 0x00400000}},
    {"atxtDateTime", TextBox, {0, 0, 3255, 360},
     {.Font = {kTimes, 11.25}, .ToolTipText = "[+] Modifica", .Visible = false, .Container = "frmScroll",
      .Index = 0, .ForeColor = 0x00800000}},
    {"atxtLargeText", MultiLineTextBox, {0, 0, 3255, 1035},
     {.Font = {kCourier, 11.25}, .ToolTipText = kMultiLineTip, .Visible = false, .Container = "frmScroll",
      .Index = 0, .ForeColor = 0x00800000}},
    {"atxtMultiLine", MultiLineTextBox, {0, 0, 3255, 645},
     {.Font = {kCourier, 11.25}, .ToolTipText = kMultiLineTip, .Visible = false, .Container = "frmScroll",
      .Index = 0, .ForeColor = 0x00800000}},
    {"atxtReference", DataReferenceKind, {0, 0, 2205, 360}, {.Visible = false, .Container = "frmScroll", .Index = 0}},
    {"adgMultiRef", DataGridKind, {0, 0, 3135, 1665}, {.Visible = false, .Container = "frmScroll", .Index = 0}},
    {"aflxMultiRef", MSFlexGrid, {0, 0, 3255, 1755},
     {.ToolTipText = "[+] Agg. - [-] Togli - [/] Modifica - [F8] Dettagli - [Click Sin] Ordina - [Click Des] Cerca",
      .Visible = false, .Container = "frmScroll", .Index = 0}},
    {"advCustomGrid", BidimDataKind, {0, 0, 2145, 1335}, {.Visible = false, .Container = "frmScroll", .Index = 0}},
    {"alblCtrl", Label, {0, 0, 1200, 285},
     {.Font = {kTimes, 11.25, true}, .Visible = false, .Container = "frmScroll", .Index = 0, .ForeColor = 0x00C00000}},
    {"alblTableDescription", Label, {0, 0, 3000, 375},
     {.Font = {kTimes, 14.25, true, true}, .Visible = false, .Container = "frmScroll", .Index = 0,
      .BackColor = 0x00C0C0CF}},
    {"alblParentHead", Label, {0, 0, 3000, 285},
     {.Font = {kTimes, 9.75, true, true}, .ToolTipText = "{Click} per Funzioni", .Visible = false,
      .Container = "frmScroll", .Index = 0, .BackColor = 0x00DFCFCF}},
    {"lblStatusHead", Label, {0, 0, 1605, 255},
     {.Font = {kTimes, 9, false, true},
      .ToolTipText = "Indicatore dello stato di aggiunta/modifica dei dati relativi alla sezione", .Visible = false,
      .Container = "frmScroll", .Index = 0}},
};

// Being [[noreturn]] lets getters with a result type consist of this call alone, without a return
// statement.
[[noreturn]] void raiseNotAvailable(const QString &member)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyDataPanel"), QStringLiteral("ctlVyDataPanel"), member);
}

} // namespace

// Runs inside the initialiser list of the panel's constructor: q is already a working widget, but
// q->d is still empty. The set-up routines called from here must therefore use the Impl directly
// and not go through public members that read d.
ctlVyDataPanel::Impl::Impl(ctlVyDataPanel *owner) : q(owner)
{
    // Comes first, because every lookup below finds its control by a name that this call gives
    // out.
    ui::buildControls(q, kControls);
    for (const auto &row : kControls) {
        // A row with an Index is element 0 of a control array and is reached through that array;
        // the others are found by name alone.
        QObject *c = row.Props.Index >= 0 ? ui::controlArrayNamed(q, row.Name).itemObject(0) : ui::controlNamed(q, row.Name);
        // One entry for each row, in table order. An object that is no widget still adds a null
        // entry, so the positions keep matching the table.
        controls.emplace_back(qobject_cast<QWidget *>(c));
    }
    tsFieldGroups = ui::control<ui::TabStrip>(q, "tsFieldGroups");
    frmClip = ui::control<ui::Frame>(q, "frmClip");
    frmScroll = ui::control<ui::Frame>(q, "frmScroll");
    vsScroll = ui::control<ui::VScrollBar>(q, "vsScroll");
    hsScroll = ui::control<ui::HScrollBar>(q, "hsScroll");
    lblFieldSign = ui::control<QLabel>(q, "lblFieldSign");
    cmdFind = ui::control<ctlVyCommand>(q, "cmdFind");
    setupFieldButtons();
    cmdApply = ui::control<ctlVyCommand>(q, "cmdApply");
    cmdCancel = ui::control<ctlVyCommand>(q, "cmdCancel");
    // The corner buttons stand over the editors' window while a row changes.
    cmdApply->setProperty("overlapsByDesign", true);
    cmdCancel->setProperty("overlapsByDesign", true);
    // The arrays are kept by address and not copied, so elements loaded later are seen through the
    // same pointers. The element type named here has to fit the kind in the table, such as
    // QLineEdit for a TextBox row.
    atxtString = &ui::controlArray<QLineEdit>(q, "atxtString");
    amskCustom = &ui::controlArray<ui::MaskEdBox>(q, "amskCustom");
    achkBoolean = &ui::controlArray<ui::CheckBox>(q, "achkBoolean");
    acboSelection = &ui::controlArray<ui::ComboBox>(q, "acboSelection");
    atxtDateTime = &ui::controlArray<QLineEdit>(q, "atxtDateTime");
    atxtLargeText = &ui::controlArray<ui::MultiLineTextBox>(q, "atxtLargeText");
    atxtMultiLine = &ui::controlArray<ui::MultiLineTextBox>(q, "atxtMultiLine");
    atxtReference = &ui::controlArray<ctlVyDataReference>(q, "atxtReference");
    adgMultiRef = &ui::controlArray<ctlVyDataGrid>(q, "adgMultiRef");
    aflxMultiRef = &ui::controlArray<ui::MSFlexGrid>(q, "aflxMultiRef");
    advCustomGrid = &ui::controlArray<ctlVyBidimData>(q, "advCustomGrid");
    alblCtrl = &ui::controlArray<QLabel>(q, "alblCtrl");
    alblTableDescription = &ui::controlArray<QLabel>(q, "alblTableDescription");
    alblParentHead = &ui::controlArray<QLabel>(q, "alblParentHead");
    lblStatusHead = &ui::controlArray<QLabel>(q, "lblStatusHead");
    // Element 0 is the hidden template, so these settings are made before any copy is loaded from
    // it.
    atxtReference->item(0)->setAutoBoundManger(true);
    adgMultiRef->item(0)->setBorder(true);
    adgMultiRef->item(0)->setKeepDataOpen(true);
    adgMultiRef->item(0)->setAutoBoundManger(true);
    // Both colours share one try: if the first call throws, the second is not made and the
    // constructor goes on. Errors of other types still leave the constructor.
    try {
        advCustomGrid->item(0)->setForeColorSel(255);
        advCustomGrid->item(0)->setBackColorSel(12648447);
    } catch (const com::ComError &) {
        // The cross-table control takes its selection colours once it is
        // built; until then its grids keep their own.
    }
    // The editors' area is a plain container: no title, no frame.
    frmClip->setFlat(true);
    frmScroll->setFlat(true);
    frmScroll->setProperty("scrolledByDesign", true);
    QObject::connect(tsFieldGroups, &ui::TabStrip::Click, q, [this] { groupChosen(); });
    QObject::connect(cmdFind, &ctlVyCommand::Click, q, [this] { cmdFindClick(); });
    // Both corner buttons end in the same routine; the flag tells storing from cancelling.
    QObject::connect(cmdApply, &ctlVyCommand::Click, q, [this] { applyCancelClick(true); });
    QObject::connect(cmdCancel, &ctlVyCommand::Click, q, [this] { applyCancelClick(false); });
    // These run last, when the control pointers and arrays above are all filled in.
    setupShell();
    setupGroups();
    setupSettings();
    setupContentHelp();
}

ctlVyDataPanel::ctlVyDataPanel(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("ctlVyDataPanel"));
    // The call gets a local copy, so d->colorMap cannot be changed through its argument. It needs
    // d, which the initialiser list has completed by now.
    int32_t map = d->colorMap;
    ChangeColorMap(map);
    // As a control of the window: the focus going to another window (a
    // message, a dialog) is no leaving of the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { d->focusChanged(old, now); });
}

// Gets every focus change of the application and sorts it by where it starts and ends. Take A and
// B as editors of this panel and X as a box elsewhere in its window. A to X emits LostFocus and
// then calls focusLeft(); X to A calls focusEntered(); A to B does neither and only updates the
// records at the end. From A to another window, focusLeft() runs without the signal, and from A to
// nowhere both are left out.
void ctlVyDataPanel::Impl::focusChanged(QWidget *old, QWidget *now)
{
    // The panel itself counts as inside, and null, meaning no focus at all, counts as outside.
    const auto within = [this](const QWidget *w) { return w && (w == q || q->isAncestorOf(w)); };
    // Entering lands where the requests say, before the new editor
    // counts as the last one.
    focusMoved(old, now);
    // The window test limits only this signal; the call to focusLeft() below does not depend on
    // it.
    if (within(old) && now && !within(now) && now->window() == q->window()) emit q->LostFocus();
    // An editor unloaded with the focus leaves it nowhere: the panel keeps it.
    if (within(old) && now && !within(now)) focusLeft();
    // Coming back from nowhere counts as entering too, since a null old widget is outside.
    if (within(now) && !within(old)) focusEntered();
    // Also runs when the focus moves between two editors of the panel, not only on entering.
    if (within(now)) {
        // The panel manager is looked up when the focus first enters.
        if (!managerResolved && autoBoundManger) FindDataPanelManager(true);
        // The focus may sit in an editor's inner box (a masked one's).
        QWidget *editor = editorHolding(now);
        // On a button or on the panel itself there may be no editor; the field name is then empty
        // and the last active field stays as it was.
        const QString field = editor ? GetControlFieldName(editor, false) : QString();
        // Landing may have moved the focus on: the field it went to counts.
        if (!field.isEmpty() && QApplication::focusWidget() == now) lastActiveField = field;
        // While the find button itself has the focus it is not refreshed, so it keeps the state it
        // had for the editor before it.
        if (now != cmdFind) RefreshFindButton();
        // Only a change to a different editor counts. When the focus moves between an editor and
        // its own inner box, old is the editor or lies within it, and the size is not remembered
        // again.
        if (QWidget *active = activeEditor(); active && !(old && active->isAncestorOf(old)) && active != old)
            rememberFocusSize(active);
    }
}

ctlVyDataPanel::~ctlVyDataPanel()
{
    // The panel's state goes before its controls: a control deleted with the
    // focus would tell the panel of the focus leaving after that state is
    // gone. The focus leaves now, while the panel and its controls are whole.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // The application outlives the panel, and Qt would drop this connection only in the QObject
    // destructor, after d is gone. The child controls are deleted in between and can still move
    // the focus, so the connection has to end here.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The child controls are deleted later, by the base class, so Terminate() still finds them
    // alive.
    d->Terminate();
}

// ---- composition ------------------------------------------------------------------------

void ctlVyDataPanel::AddPanelFields(QString &p_strExcludeFields, Kestrel_OptionBoolean &p_blnInvertParent)
{
    // The short form starts with headers shown and no list of exclusive fields. The flag is a
    // throwaway variable, so a change made to it does not reach the caller, unlike in
    // AddPanelFieldsEx().
    bool hide = false;
    d->ComposePanelFields(p_strExcludeFields, p_blnInvertParent, hide, {});
}

QString ctlVyDataPanel::AddPanelFieldsEx(QString &p_sCustomExcludeFields, Kestrel_OptionBoolean &p_blnInvertParent,
                                         bool &p_blnHideHeaders, QString &p_strCustomOnlyFields)
{
    d->ComposePanelFields(p_sCustomExcludeFields, p_blnInvertParent, p_blnHideHeaders, p_strCustomOnlyFields);
    // Read from the shared state after the composition, so the order of the two lines matters.
    return d->composedFields;
}

void ctlVyDataPanel::ComposeDataControls(DataSourcePtr &p_objDS, bool p_blnAdd, bool p_blnReadOnly,
                                         bool p_blnInvertParent, com::Variant &p_vntFields)
{
    d->Compose(p_objDS, p_blnAdd, p_blnReadOnly, p_blnInvertParent, p_vntFields);
}

com::Variant ctlVyDataPanel::InitialFields() const { return d->initialFields; }
void ctlVyDataPanel::setInitialFields(const com::Variant &value)
{
    // The check stands before the assignment. Even a single value has to come wrapped in an array.
    if (!value.isArray())
        ::modGlobal::RaiseLibraryError(QStringLiteral("ctlVyDataPanel"), krxrInvalidProperty,
                                       QStringLiteral("Previsto [Array] di dati per la proprietà [InitialFields]"));
    d->initialFields = value;
}
QString ctlVyDataPanel::InitialFocusedFieldName() const { return d->initialFocusedField; }
void ctlVyDataPanel::setInitialFocusedFieldName(const QString &value) { d->initialFocusedField = value; }
QString ctlVyDataPanel::ContextName() const { return d->contextName; }
void ctlVyDataPanel::setContextName(const QString &value)
{
    d->contextName = value;
    PropertyChanged(QStringLiteral("ContextName"));
}
bool ctlVyDataPanel::InvertParent() const { return d->invertParent; }
void ctlVyDataPanel::setInvertParent(bool value)
{
    d->invertParent = value;
    PropertyChanged(QStringLiteral("InvertParent"));
    // InvertParent, HideDataHeaders, PanelBorder and EnableFieldGroups each rebuild the whole
    // panel on assignment, even when the value is the same as before. ReadOnly and AggregateFields
    // are lighter: they rearrange the controls that exist, and only with a data source.
    ReBuildPanel();
}
// Two switches count: the one set here and the one given when the panel was composed. After a
// read-only composition, setReadOnly(false) still reads back as true.
bool ctlVyDataPanel::ReadOnly() const { return d->readOnly || d->composeReadOnly; }
void ctlVyDataPanel::setReadOnly(bool value)
{
    d->readOnly = value;
    PropertyChanged(QStringLiteral("ReadOnly"));
    // Without a data source the value is only kept and announced.
    if (!d->ds) return;
    // The locks are brought up to date first, so the arrangement that follows meets the editors in
    // their new state.
    d->RefreshControlsLockState();
    d->ArrangeControls(true, true);
}
bool ctlVyDataPanel::AggregateFields() const { return d->aggregateFields; }
void ctlVyDataPanel::setAggregateFields(bool value)
{
    d->aggregateFields = value;
    PropertyChanged(QStringLiteral("Aggregate"));
    // Same rule as for ReadOnly: before a data source is set, the value is just stored.
    if (d->ds) d->ArrangeControls(true, true);
}
bool ctlVyDataPanel::HideDataHeaders() const { return d->hideDataHeaders; }
void ctlVyDataPanel::setHideDataHeaders(bool value)
{
    d->hideDataHeaders = value;
    PropertyChanged(QStringLiteral("HideDataHeaders"));
    ReBuildPanel();
}
bool ctlVyDataPanel::PanelBorder() const { return d->panelBorder; }
void ctlVyDataPanel::setPanelBorder(bool value)
{
    d->panelBorder = value;
    PropertyChanged(QStringLiteral("PanelBorder"));
    ReBuildPanel();
}
bool ctlVyDataPanel::EnableFieldGroups() const { return d->enableFieldGroups; }
void ctlVyDataPanel::setEnableFieldGroups(bool value)
{
    d->enableFieldGroups = value;
    PropertyChanged(QStringLiteral("EnableFieldGroups"));
    ReBuildPanel();
}
bool ctlVyDataPanel::NeedFileBasePath() const { return d->needFileBasePath; }

bool ctlVyDataPanel::IsCustomControlName(const QString &p_strName) const
{
    // Case counts: "CUSTOM:Map" is a custom control name and "custom:Map" is not. A name shorter
    // than seven characters is compared whole and cannot match.
    return p_strName.left(7) == QLatin1String("CUSTOM:");
}

// ---- binding ----------------------------------------------------------------------------

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::DataSource() const { return d->ds; }

void ctlVyDataPanel::setDataSource(const DataSourcePtr &value)
{
    // ManageDataSource() takes its argument by a non-const reference, so it gets a copy of the
    // pointer. If it puts another source there, the caller's pointer is unaffected. Assigning the
    // property also asks for a forced opening.
    DataSourcePtr ds = value;
    ManageDataSource(ds, true);
}

void ctlVyDataPanel::ManageDataSource(DataSourcePtr &p_objDS, bool p_blnForceOpen)
{
    d->ManageDataSource(p_objDS, p_blnForceOpen);
}

void ctlVyDataPanel::ReleaseAllData() { d->ReleaseAllData(); }

bool ctlVyDataPanel::CommitEditingControl()
{
    // For callers that do not commit from a focus event: the flag starts as false, and whatever
    // comes back in it is dropped.
    bool fromGotFocus = false;
    return CommitEditingControl(fromGotFocus);
}

bool ctlVyDataPanel::CommitEditingControl(bool &p_blnFromGotFocusEvent)
{
    return d->CommitEditingControl(p_blnFromGotFocusEvent);
}

bool ctlVyDataPanel::ExistFieldControl(const QString &p_strName) const
{
    // Before the field index exists the answer is false for any name. The name is put in upper
    // case first, so "Nome" and "NOME" ask for the same field; the index has to hold upper-case
    // keys for this to work.
    return d->fieldIndex && d->fieldIndex->contains(p_strName.toUpper());
}

void ctlVyDataPanel::SetBusy(bool p_blnBusy, bool p_blnDisableSetFocus) { d->SetBusy(p_blnBusy, p_blnDisableSetFocus); }
bool ctlVyDataPanel::BusyState() const { return d->busy; }
bool ctlVyDataPanel::RaisingEvent() const { return d->raisingEvent; }
// focusChanged() writes this only for a field with a name and does not clear it when the focus
// leaves, so a host can still ask afterwards where the user was.
QString ctlVyDataPanel::LastActiveFieldName() const { return d->lastActiveField; }

// ---- the host and the groups ------------------------------------------------------------

QWidget *ctlVyDataPanel::GetParenForm() const { return window(); }

QString ctlVyDataPanel::MainGroupName() const { return QStringLiteral("GENERALE"); }

// ---- fields and controls ----------------------------------------------------------------

QWidget *ctlVyDataPanel::GetFieldControl(const QString &p_strCtrlName) const { return d->GetFieldEditor(p_strCtrlName); }

QWidget *ctlVyDataPanel::GetCustomControl(const QString &p_strCtrlName) const
{
    // Adds the prefix that IsCustomControlName() tests for, so callers pass the bare name: "Map"
    // looks for "CUSTOM:Map".
    return d->GetFieldEditor(QStringLiteral("CUSTOM:") + p_strCtrlName);
}

void ctlVyDataPanel::RebindField(const QString &p_strFieldName) { d->RebindField(p_strFieldName); }

// Reading a selection colour raises the same not-available error as setting one, each time with
// the member's name, so a caller must be ready for an error even from the getters.
int32_t ctlVyDataPanel::ForeColorSel() const { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
void ctlVyDataPanel::setForeColorSel(int32_t) { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
int32_t ctlVyDataPanel::BackColorSel() const { raiseNotAvailable(QStringLiteral("BackColorSel")); }
void ctlVyDataPanel::setBackColorSel(int32_t) { raiseNotAvailable(QStringLiteral("BackColorSel")); }

QString ctlVyDataPanel::ExcludeFieldNames() const { return d->excludeFieldNames; }
QString ctlVyDataPanel::OnlyFieldNames() const { return d->onlyFieldNames; }
QString ctlVyDataPanel::ExcludeGroupNames() const { return d->excludeGroupNames; }
QString ctlVyDataPanel::OnlyGroupNames() const { return d->onlyGroupNames; }

} // namespace vy
