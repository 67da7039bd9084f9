// The search window's design, its one entry, its life from loading to
// unloading, its keys, and the predicates and row lookups every other part
// of the window uses.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "vy_short_search/search_bar/searchBar_p.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "forms_common/frmFieldHelp.h"
#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_fonts.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "database/clsTables.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>

namespace vy::search {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Sizes are in twips. KeyPreview lets Form_KeyDown and Form_KeyPress see a key before the focused
// control does, which paging and Enter depend on.
const ui::FormDesign kForm = {
    .Caption = "[ PARAMETRI DI SELEZIONE ]",
    .Width = 9960,
    .Height = 6000,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = 2,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// Colours are written 0x00BBGGRR, so 0x00800000 has its 0x80 in the blue byte.
constexpr int64_t kGrey = 0x00E0E0E0;
constexpr int64_t kDarkBlue = 0x00800000;

// Element 0 of every row array: invisible, the template the rows are loaded from.
constexpr ui::ControlProps templ(ui::DesignFont font, const char *tip = nullptr, int64_t fore = kDarkBlue,
                                 int64_t back = -1, bool enabled = true, int style = -1)
{
    return {.Font = font, .ToolTipText = tip, .Visible = false, .Enabled = enabled, .Container = "frmScroll",
            .Index = 0, .Style = style, .BackColor = back, .ForeColor = fore};
}

constexpr ui::DesignFont kTimes975 = {"Times New Roman", 9.75};
constexpr ui::DesignFont kTimes9 = {"Times New Roman", 9};

// The names are a contract: the constructor finds the controls by them, and IsCompanionControl and
// Form_KeyPress compare them as text, so a renamed entry must be changed there too. frmClip is the
// fixed opening, and frmScroll is the frame inside it that m_glide moves up and down with the
// rows.
const ui::ControlDesign kControls[] = {
    {"frmClip", Frame, {0, 0, 9960, 4500}, {.BorderStyle = 0}},
    {"frmScroll", Frame, {0, 0, 9700, 4500}, {.Container = "frmClip", .BorderStyle = 0}},
    {"vsScroll", VScrollBar, {9700, 0, 255, 4500}, {.Visible = false, .TabStop = false, .Container = "frmClip"}},
    {"cmdFunc", ctlVyCommand, {0, 0, 375, 300},
     {.Caption = "F2", .ToolTipText = "Funzioni [F2]", .Visible = false, .TabStop = false, .Container = "frmScroll",
      .Look = vy::ictSmallBaseShort}},
    {"alblCtrl", Label, {0, 0, 765, 225}, templ({"Times New Roman", 9.75, true}, nullptr, kDarkBlue, kGrey)},
    {"atxtString", TextBox, {0, 0, 2955, 360}, templ(kTimes975)},
    {"atxtMultiLine", MultiLineTextBox, {0, 0, 2955, 360}, templ(kTimes9)},
    {"atxtBlobText", MultiLineTextBox, {0, 0, 2955, 360}, templ(kTimes9)},
    {"amskCustom", MaskEdBox, {0, 0, 2955, 360}, templ({})},
    {"atxtDateTime", TextBox, {0, 0, 2955, 360}, templ(kTimes9, "[+] Modifica")},
    {"acboSelection", ComboBox, {0, 0, 2985, 345}, templ(kTimes975, "Seleziona", kDarkBlue, -1, true, 2)},
    {"alstMatchCriteria", ComboBox, {0, 0, 2475, 360},
     templ({"MS Serif", 9.75}, "Tipo di confronto", 0x00C00000, 0x80000018, true, 2)},
    {"amskCustomTo", MaskEdBox, {0, 0, 2955, 360}, templ({}, "Imposta l'estremo finale", -1)},
    {"atxtDateTimeTo", TextBox, {0, 0, 2955, 360}, templ(kTimes9, "[+] Modifica", kDarkBlue, -1, false)},
    {"acboSelectionTo", ComboBox, {0, 0, 2985, 345}, templ(kTimes975, "Seleziona", kDarkBlue, -1, false, 2)},
    {"alblTableDescription", Label, {0, 0, 2325, 345},
     templ({"Times New Roman", 14.25, true, true}, nullptr, kDarkBlue, kGrey)},
    {"lblFieldSign", Label, {0, 0, 240, 240},
     {.Caption = "\u25BA", .Font = {"DejaVu Sans", 12}, .Visible = false, .Container = "frmScroll",
      .ForeColor = 0x000000C0}},
    {"lnButtons", Line, {2, 4500, 9958, 4500}, {.Visible = false, .ForeColor = 0x00FFFFFF}},
    {"cmdOk", ctlVyCommand, {100, 4700, 1395, 495},
     {.Caption = "&Conferma", .ToolTipText = "Archivia i dati", .Visible = false, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {1545, 4700, 1395, 495},
     {.Caption = "&Annulla", .ToolTipText = "Uscita ([Esc])", .Visible = false, .Look = vy::ictBigCancel}},
    {"cmdClear", ctlVyCommand, {3140, 4700, 1155, 495},
     {.Caption = "&Pulisci", .ToolTipText = "Pulisce i campi di ricerca", .Look = vy::ictBigBase}},
    {"cboSelProfile", ComboBox, {4495, 4700, 4000, 315},
     {.ToolTipText = "Seleziona il profilo di ricerca", .Style = 0}},
    {"cmdSaveProfile", ctlVyCommand, {4495, 5015, 1065, 330},
     {.Caption = "&Salva", .ToolTipText = "Salva il profilo di ricerca corrente", .Look = vy::ictSmallComboLeft}},
    {"cmdDeleteProfile", ctlVyCommand, {5560, 5015, 1065, 330},
     {.Caption = "Eli&mina", .ToolTipText = "Elimina il profilo di ricerca corrente", .Look = vy::ictSmallComboRight}},
    {"lblFieldSel", Label, {6600, 5015, 240, 240},
     {.Caption = "\u2714", .Font = {"DejaVu Sans", 12}, .ToolTipText = "Sono attive le selezioni sui campi",
      .Visible = false, .ForeColor = 0x00808080}},
    {"cmdFieldsSelection", ctlVyCommand, {6815, 5015, 1680, 330},
     {.Caption = "Imposta &Campi", .ToolTipText = "Seleziona i campi di ricerca", .Look = vy::ictSmallBaseLong}},
    {"cmdTools", ctlVyCommand, {9155, 4700, 705, 495},
     {.Caption = "...", .ToolTipText = "[F10] Strumenti", .Look = vy::ictSmallBaseShort}},
    {"sbMsg", StatusBar, {0, 5700, 9960, 300}, {.Align = ui::vbAlignBottom}},
};

// The commas at both ends let IsFieldControl look for a whole name between commas. Of the names
// typeName can return, only MaskEdBox, ComboBox and TextBox are not listed here.
constexpr const char *kNonEditorTypes =
    ",Menu,Timer,CommonDialog,Line,Label,CommandButton,StatusBar,Frame,VScrollBar,FlatScrollBar,";

// qobject_cast also accepts derived classes, so a class must be tested before its base. Whatever
// matches nothing is called TextBox, which covers the single-line and multi-line editors;
// IsFieldControl needs the numeric tag as a second test for that reason.
QString typeName(const QWidget *control)
{
    if (qobject_cast<const QLabel *>(control)) return QStringLiteral("Label");
    if (qobject_cast<const vy::ctlVyCommand *>(control)) return QStringLiteral("CommandButton");
    if (qobject_cast<const ui::Frame *>(control)) return QStringLiteral("Frame");
    if (qobject_cast<const ui::VScrollBar *>(control)) return QStringLiteral("VScrollBar");
    if (qobject_cast<const ui::StatusBar *>(control)) return QStringLiteral("StatusBar");
    if (qobject_cast<const ui::Line *>(control)) return QStringLiteral("Line");
    if (qobject_cast<const ui::MaskEdBox *>(control)) return QStringLiteral("MaskEdBox");
    if (qobject_cast<const ui::ComboBox *>(control)) return QStringLiteral("ComboBox");
    return QStringLiteral("TextBox");
}

// Writes to value only when the tag is a number, so a caller's starting 0 survives a failure. The
// number is cut to an integer, and an empty tag is not a number.
bool numericTag(const QString &tag, int *value = nullptr)
{
    bool ok = false;
    const double v = tag.trimmed().toDouble(&ok);
    if (ok && value) *value = int(v);
    return ok && !tag.trimmed().isEmpty();
}

} // namespace

// The order matters: buildForm creates the controls, the lookups then fetch them by name, and only
// after that can they be adjusted and connected.
SearchWindow::SearchWindow(const QString &productName, QWidget *owner) : ui::Form(owner), m_productName(productName)
{
    setObjectName(QStringLiteral("frmSearchForm"));
    ui::buildForm(this, kForm, kControls);

    frmClip = ui::control<ui::Frame>(this, "frmClip");
    frmScroll = ui::control<ui::Frame>(this, "frmScroll");
    vsScroll = ui::control<ui::VScrollBar>(this, "vsScroll");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    cmdClear = ui::control<vy::ctlVyCommand>(this, "cmdClear");
    cmdSaveProfile = ui::control<vy::ctlVyCommand>(this, "cmdSaveProfile");
    cmdDeleteProfile = ui::control<vy::ctlVyCommand>(this, "cmdDeleteProfile");
    cmdFieldsSelection = ui::control<vy::ctlVyCommand>(this, "cmdFieldsSelection");
    cmdTools = ui::control<vy::ctlVyCommand>(this, "cmdTools");
    cmdFunc = ui::control<vy::ctlVyCommand>(this, "cmdFunc");
    cboSelProfile = ui::control<ui::ComboBox>(this, "cboSelProfile");
    lblFieldSel = ui::control<QLabel>(this, "lblFieldSel");
    lblFieldSign = ui::control<QLabel>(this, "lblFieldSign");
    lnButtons = ui::control<ui::Line>(this, "lnButtons");
    sbMsg = ui::control<ui::StatusBar>(this, "sbMsg");
    alblCtrl = &ui::controlArray<QLabel>(this, "alblCtrl");
    atxtString = &ui::controlArray<QLineEdit>(this, "atxtString");
    atxtMultiLine = &ui::controlArray<ui::MultiLineTextBox>(this, "atxtMultiLine");
    atxtBlobText = &ui::controlArray<ui::MultiLineTextBox>(this, "atxtBlobText");
    amskCustom = &ui::controlArray<ui::MaskEdBox>(this, "amskCustom");
    atxtDateTime = &ui::controlArray<QLineEdit>(this, "atxtDateTime");
    acboSelection = &ui::controlArray<ui::ComboBox>(this, "acboSelection");
    alstMatchCriteria = &ui::controlArray<ui::ComboBox>(this, "alstMatchCriteria");
    amskCustomTo = &ui::controlArray<ui::MaskEdBox>(this, "amskCustomTo");
    atxtDateTimeTo = &ui::controlArray<QLineEdit>(this, "atxtDateTimeTo");
    acboSelectionTo = &ui::controlArray<ui::ComboBox>(this, "acboSelectionTo");
    alblTableDescription = &ui::controlArray<QLabel>(this, "alblTableDescription");

    // Enter is the window's own (it moves on, then confirms): the confirm
    // look's default flag would take it first.
    cmdOk->setDefault(false);

    // Row labels size themselves to their caption; the template's font is
    // underlined as designed.
    QFont labelFont = alblCtrl->item(0)->font();
    labelFont.setUnderline(true);
    alblCtrl->item(0)->setFont(labelFont);
    alblCtrl->item(0)->setWordWrap(false);
    alblTableDescription->item(0)->setWordWrap(false);
    lblFieldSign->setWordWrap(false);
    lblFieldSign->adjustSize();
    lblFieldSel->setWordWrap(false);
    lblFieldSel->adjustSize();
    vsScroll->setSmallChange(100);
    vsScroll->setLargeChange(1000);
    // The Field panel takes the width left over, while the Hint panel is as wide as its text.
    sbMsg->Panels().Add({}, QStringLiteral("Field"))->setAutoSize(ui::sbrSpring);
    sbMsg->Panels().Add({}, QStringLiteral("Hint"))->setAutoSize(ui::sbrContents);

    // Both timers start disabled. tmFunc is armed by ConfirmAfterTab and, with its interval of 1,
    // fires as soon as the event loop gets to it, that is after the handler that armed it has
    // returned.
    tmFunc = new ui::TimerControl(this);
    tmFunc->setObjectName(QStringLiteral("tmFunc"));
    tmFunc->setEnabled(false);
    tmFunc->setInterval(1);
    tmFieldHelp = new ui::TimerControl(this);
    tmFieldHelp->setObjectName(QStringLiteral("tmFieldHelp"));
    tmFieldHelp->setEnabled(false);
    tmFieldHelp->setInterval(150);
    m_glide = new QVariantAnimation(this);
    m_glide->setDuration(120);
    buildMenus();

    connect(cmdOk, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdOk_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdCancel_Click);
    // Annulla writes nothing into the search: a click on it leaves the
    // window as Esc does, also from a row whose text was refused.
    ui::setCausesValidation(cmdCancel, false);
    connect(cmdClear, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdClear_Click);
    connect(cmdTools, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdTools_Click);
    connect(cmdFieldsSelection, &vy::ctlVyCommand::Click, this, &SearchWindow::mnuFieldsSelection_Click);
    connect(cmdSaveProfile, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdSaveProfile_Click);
    connect(cmdDeleteProfile, &vy::ctlVyCommand::Click, this, &SearchWindow::cmdDeleteProfile_Click);
    // activated is emitted for a choice by the user and not for a change made in code, so filling
    // in the description in Form_Load does not count as choosing a profile.
    connect(cboSelProfile, &QComboBox::activated, this, &SearchWindow::cboSelProfile_Click);
    connect(tmFunc, &ui::TimerControl::Timer, this, &SearchWindow::RunDeferredCommand);
    connect(tmFieldHelp, &ui::TimerControl::Timer, this, &SearchWindow::tmFieldHelp_Timer);
    connect(vsScroll, &QScrollBar::valueChanged, this, &SearchWindow::vsScroll_Change);
    // The animated value is a scroll offset in twips, and the frame moves the opposite way: at 96
    // dpi, 1440 twips put frmScroll at y = -96 pixels.
    connect(m_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { frmScroll->move(frmScroll->x(), -ui::twipsToPixels(v.toDouble(), ui::screenDpiY())); });
    // This signal belongs to the whole application, so the handler is also called for focus
    // changes in other windows.
    connect(qApp, &QApplication::focusChanged, this, &SearchWindow::onFocusChanged);
}

SearchWindow::~SearchWindow() = default;

// ---- entry ---------------------------------------------------------------------------

bool SearchWindow::Edit(const std::shared_ptr<clsSearch> &p_objSearch, bool p_blnInvertParent,
                        const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
                        const QString &p_strTitleDescription, const QString &p_strFixedSelections,
                        bool p_blnSimpleMode, QWidget *p_objParentForm,
                        const std::shared_ptr<clsConnection> &p_objConnection)
{
    // Starts at false so that each way out other than a successful cmdOk_Click answers false.
    m_blnConfirmed = false;
    const int16_t pointer = ui::Screen::MousePointer();
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        // A missing search is raised as a ComError to end in the catch below, which restores the
        // pointer, shows the message and answers false.
        if (!p_objSearch) throw com::ComError(91, QStringLiteral("frmSearchForm"), QStringLiteral("Object variable or With block variable not set"));
        m_objSearch = p_objSearch;
        m_objTable = p_objSearch->Table();
        m_strSelectedNames = p_objSearch->GetSelectedNames();
        m_strTitle = p_strTitleDescription;
        m_strDefaultSelections.clear();
        m_strFixedSelections.clear();
        // The prefix is recognised in any case and cut off: "default:A,B" stores "A,B" as default
        // selections and leaves the fixed ones empty. Without the prefix the whole text is the
        // fixed list.
        if (p_strFixedSelections.left(8).toUpper() == QLatin1String("DEFAULT:")) {
            m_strDefaultSelections = p_strFixedSelections.mid(8);
            // The defaults give way only when a profile exists for the title and the search
            // already has selected names; if either is missing, they replace the selected names.
            if (!(p_objSearch->ProfileExist(m_strTitle, false) && !m_strSelectedNames.isEmpty()))
                m_strSelectedNames = m_strDefaultSelections;
        } else {
            m_strFixedSelections = p_strFixedSelections;
        }
        m_blnSimpleMode = p_blnSimpleMode;
        m_blnInvertParent = p_blnInvertParent;
        // Without a connection from the caller, the one of the search's data source is used; with
        // no data source it stays null.
        if (!p_objConnection) {
            const auto source = p_objSearch->UseDataSourceFields();
            m_objConnection = source ? source->Connection() : nullptr;
        } else {
            m_objConnection = p_objConnection;
        }
        m_blnSaveFunctions = !p_blnDisableSaveFunctions;
        // Put back before Show, or the user would work in the dialog under the hourglass.
        ui::Screen::setMousePointer(pointer);
        m_strInitialFocusedFieldName = p_strInitialFocusedFieldName;
        m_inEdit = true;
        // Form_Load reads the members set above, so they must all be in place by now. The modal
        // Show comes back only when the window has closed, and by then m_blnConfirmed holds the
        // final answer.
        Show(ui::vbModal, p_objParentForm);
        m_inEdit = false;
        return m_blnConfirmed;
    } catch (const com::ComError &e) {
        m_inEdit = false;
        ui::Screen::setMousePointer(pointer);
        ui::MsgBox(QStringLiteral("Errore in ricerca dati \r(") + QString::number(e.number()) + QStringLiteral(") ")
                       + e.description(),
                   ui::vbOKOnly);
        // A window left loaded by the error is taken down, so that the next Edit goes through
        // Form_Load again.
        if (isLoaded()) Unload();
        return false;
    }
}

void SearchWindow::applyLibraryFont()
{
    // Copied before ApplyFormFont runs over the form, because the markers are characters drawn in
    // the symbol font given to them in kControls.
    const QFont sign = lblFieldSign->font(), selection = lblFieldSel->font();
    // The forms library's default font and size are preferred; without that object the name comes
    // from libraryFontName and the size is passed as 0.
    if (const auto forms = modForm::FormsLibraryObject())
        modForm::ApplyFormFont(this, forms->DefaultFontName(), forms->DefaultFontSize(), false);
    else
        modForm::ApplyFormFont(this, libraryFontName(), 0, false);
    // The two markers keep their symbol font.
    lblFieldSign->setFont(sign);
    lblFieldSel->setFont(selection);
    // Sized again last, since the size of a label follows from the font it has at that moment.
    lblFieldSign->adjustSize();
    lblFieldSel->adjustSize();
}

// The font is applied before LoadSearchFields, which brings in the rows. A ComError at any step is
// shown and then closes the window.
void SearchWindow::Form_Load()
{
    try {
        applyLibraryFont();
        m_blnConfirmed = false;
        const auto source = m_objSearch->UseDataSourceFields();
        LoadSearchFields(m_objTable, source, m_blnInvertParent);
        FillProfileList();
        cboSelProfile->setText(m_objSearch->Description());
        // A profile is loaded only into a search without criteria, so those the caller passed in
        // are kept.
        if (m_objSearch->Count() == 0) LoadProfileByName();
        setCaption(QStringLiteral("[ PARAMETRI DI SELEZIONE ]"));
    } catch (const com::ComError &e) {
        // The Unload below is queued instead of called directly, so it runs after this handler has
        // returned and not in the middle of loading.
        showLoadError(e);
        // The window closes at once: its Show returns and Edit answers False.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void SearchWindow::Form_Activate()
{
    frmClip->update();
    if (m_strInitialFocusedFieldName.isEmpty()) return;
    // Copied and cleared before the focus moves, so the initial field is used once: coming back to
    // the window later leaves the focus where the user had it.
    const QString name = m_strInitialFocusedFieldName;
    m_strInitialFocusedFieldName.clear();
    FocusField(name);
}

// Drops what must not outlive the display: the highlighted label, the connection and the help
// list. m_blnConfirmed is left alone because Edit reads it after the window has gone.
void SearchWindow::Form_Unload(bool &)
{
    m_objHighlightedLabel = nullptr;
    m_objConnection.reset();
    CloseHelpList();
    // A confirm still waiting on the timer must not run once the window is unloaded.
    tmFunc->setEnabled(false);
}

// ---- keys ----------------------------------------------------------------------------

void SearchWindow::Form_KeyDown(int16_t &keyCode, int16_t)
{
    // The codes are the standard virtual keys: 33 and 34 are Page Up and Page Down, 121 to 123 are
    // F10 to F12. Setting keyCode to 0 uses the key up, so the focused control does not act on it
    // as well; F10 is used up even while cmdTools is hidden.
    switch (keyCode) {
    case 33:
    case 34:
        movePage(keyCode == 34);
        keyCode = 0;
        break;
    case 121:
        if (cmdTools->isVisible()) cmdTools_Click();
        keyCode = 0;
        break;
    case 122:
        mnuCalcUtility->Click();
        keyCode = 0;
        break;
    case 123:
        mnuReadCalcUtility->Click();
        keyCode = 0;
        break;
    default:
        break;
    }
}

void SearchWindow::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii != 13) return;
    // The tag marks a confirm that is already pending, so Enter does not start a second one.
    if (tmFunc->Tag() == QLatin1String("cmdOk")) return;
    QWidget *active = activeRowControl();
    const QString name = active ? active->objectName() : QString();
    // On these controls Enter keeps its own meaning: it presses the button or starts a new line in
    // a long text.
    if (name == QLatin1String("cmdOk") || name == QLatin1String("atxtMultiLine")
        || name == QLatin1String("atxtBlobText"))
        return;
    keyAscii = 0;
    ConfirmAfterTab();
}

// Lists the usable field controls with their tab positions and lets pageMoveTarget pick one. The
// two vectors grow together, so the index it returns is valid in both; a negative one means there
// is nowhere to go. Without an active control the current position is -1.
void SearchWindow::movePage(bool down)
{
    QWidget *active = activeRowControl();
    const int current = active ? ui::TabIndex(active) : -1;
    std::vector<QWidget *> considered;
    std::vector<int> tabs;
    for (const auto &c : m_loaded) {
        if (!IsFieldControl(c, true)) continue;
        considered.push_back(c);
        tabs.push_back(ui::TabIndex(c));
    }
    const int k = pageMoveTarget(tabs, current, down);
    // With the Tab reason a line edit selects its text on entry, just as if the user had tabbed
    // into it.
    if (k >= 0 && considered[size_t(k)]->isEnabled()) considered[size_t(k)]->setFocus(Qt::TabFocusReason);
}

// Confirms in two steps. The Tab key makes the focused row lose the focus first, so its text is
// dealt with as on any other move; the confirm itself waits for tmFunc, which finds the command in
// the Tag. m_rowRefused is cleared before the Tab so that a refusal seen later belongs to this
// attempt.
void SearchWindow::ConfirmAfterTab()
{
    m_rowRefused = false;
    ui::SendKeys(QStringLiteral("{TAB}"));
    tmFunc->setTag(QStringLiteral("cmdOk"));
    tmFunc->setEnabled(true);
}

// ---- confirm and cancel ----------------------------------------------------------------

void SearchWindow::cmdOk_Click()
{
    try {
        // Writes straight into the caller's search object. If it throws, the message is shown, the
        // window stays open and m_blnConfirmed remains false.
        CollectCriteria(*m_objSearch);
        m_blnConfirmed = true;
        Unload();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

// Never calls CollectCriteria, so what was typed in the rows is not gathered. If closing raises a
// ComError, the message is shown, the pointer is reset and Unload is called once more.
void SearchWindow::cmdCancel_Click()
{
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        m_blnConfirmed = false;
        ui::Screen::setMousePointer(ui::vbDefault);
        Unload();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        ui::Screen::setMousePointer(ui::vbDefault);
        Unload();
    }
}

void SearchWindow::cmdTools_Click()
{
    // The menu opens with its left edge at the button's top left corner, given in twips.
    ui::PopupMenu(this, mnuTools, ui::vbPopupMenuLeftAlign,
                  QPointF(ui::twipsGeometry(cmdTools).left, ui::twipsGeometry(cmdTools).top));
}

// ---- predicates ----------------------------------------------------------------------------

bool SearchWindow::IsFieldControl(const QWidget *control, bool onlyActive) const
{
    if (!control) return false;
    if (QString::fromLatin1(kNonEditorTypes).contains(QLatin1Char(',') + typeName(control) + QLatin1Char(',')))
        return false;
    // The numeric tag is the row number that ties a row's controls together; a control without one
    // belongs to no row.
    if (!numericTag(ui::Tag(control))) return false;
    // isVisibleTo asks whether the control would show if the window did, so the answer also holds
    // while the window is still loading; isVisible would be false for every control then.
    if (onlyActive && !(control->isEnabled() && control->isVisibleTo(this))) return false;
    return true;
}

bool SearchWindow::IsCompanionControl(const QWidget *control)
{
    // As the names are compared between commas, amskCustom is not taken for amskCustomTo. Only the
    // match lists and the upper editors of a range are companions.
    return control
           && QStringLiteral(",alstMatchCriteria,amskCustomTo,atxtDateTimeTo,acboSelectionTo,")
                  .contains(QLatin1Char(',') + control->objectName() + QLatin1Char(','));
}

// Answers true when the row must be hidden. The tests run in turn: the field list, the kind
// switched off in the menu, then the essential view; the first one that hides a field settles it.
bool SearchWindow::TestHideControl(const QString &fieldName) const
{
    // A fixed list replaces the selected names completely: with "A" fixed and "A,B" selected, B is
    // hidden. If both are empty, no field is hidden by name.
    const QString list = !m_strFixedSelections.isEmpty() ? m_strFixedSelections : m_strSelectedNames;
    if (!list.isEmpty() && !nameInList(fieldName, list)) {
        // A field that is not listed itself still stays when the name the table gives as its
        // search reference is listed.
        const QString reference = m_objTable->SearchRefNameFromQueryField(fieldName);
        if (reference.isEmpty() || !nameInList(reference, list)) return true;
    }
    const auto column = m_objSearch->ColField(com::Variant(fieldName));
    // A field the search has no column for skips the kind test, as does one whose kind is None.
    if (column) {
        const ui::MenuItem *kind = nullptr;
        switch (searchKindOf(column->dataType())) {
        case SearchKind::String: kind = mnuSearchString; break;
        case SearchKind::Number: kind = mnuSearchNumber; break;
        case SearchKind::DateTime: kind = mnuSearchDateTime; break;
        case SearchKind::Currency: kind = mnuSearchCurrency; break;
        case SearchKind::None: break;
        }
        if (kind && !kind->Checked()) return true;
    }
    if (m_blnEssentialView) return !essentialField(fieldName);
    return false;
}

// ---- row lookups -----------------------------------------------------------------------------

QLabel *SearchWindow::rowLabel(const QWidget *control) const
{
    int index = 0;
    // Row numbers start at 1, because element 0 is the invisible template. The label array is
    // indexed by the same number, and exists guards against a tag without a loaded label.
    if (!control || !numericTag(ui::Tag(control), &index) || index <= 0 || !alblCtrl->exists(index)) return nullptr;
    return alblCtrl->item(index);
}

// A label's tag holds field and table as "field|table": "Name|Customers" gives "Name" here and
// "Customers" in GetTableName. Without a bar the whole tag is the field name.
QString SearchWindow::GetLabelFieldName(const QLabel *label) { return ui::Tag(label).section(QLatin1Char('|'), 0, 0); }

QString SearchWindow::GetFieldName(const QWidget *control) const
{
    const QLabel *label = rowLabel(control);
    return label ? GetLabelFieldName(label) : QString();
}

QString SearchWindow::GetTableName(const QWidget *control) const
{
    const QLabel *label = rowLabel(control);
    if (!label) return {};
    const QString tag = ui::Tag(label);
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    // Takes everything after the first bar; a tag without one gives an empty table name.
    return bar < 0 ? QString() : tag.mid(bar + 1);
}

// The window's own table is tried first, by exact name including case; any other name is looked up
// among that table's Tables.
std::shared_ptr<clsTable> SearchWindow::GetFieldTable(const QWidget *control) const
{
    const QString name = GetTableName(control);
    if (m_objTable->Name() == name) return m_objTable;
    return m_objTable->Tables()->Item(com::Variant(name));
}

// Works from any control of the row, as only the row number in its tag is used. Answers nullptr
// for a control without a number and for a row without a match list.
QWidget *SearchWindow::GetMatchList(const QWidget *control) const
{
    int row = 0;
    if (!control || !numericTag(ui::Tag(control), &row)) return nullptr;
    const auto it = m_rowMatch.find(row);
    return it == m_rowMatch.end() ? nullptr : it->second.data();
}

// The same lookup for the upper end of the range; nullptr means that the row has no such editor.
QWidget *SearchWindow::GetUpperEditor(const QWidget *control) const
{
    int row = 0;
    if (!control || !numericTag(ui::Tag(control), &row)) return nullptr;
    const auto it = m_rowUpper.find(row);
    return it == m_rowUpper.end() ? nullptr : it->second.data();
}

QWidget *SearchWindow::GetFieldCtrl(const QString &key) const
{
    // The key is put in upper case before the search, so entries must be stored under upper-case
    // keys to be found.
    const auto it = m_colFieldCtrls.find(key.toUpper());
    return it == m_colFieldCtrls.end() ? nullptr : it->second.data();
}

std::shared_ptr<clsDefColumn> SearchWindow::rowColumn(const QWidget *control) const
{
    // Goes from the control to its row label, from there to the field name, and asks the search
    // for that column.
    return m_objSearch->ColField(com::Variant(GetFieldName(control)));
}

// A composite control may give the focus to a child inside it, so the loop climbs until the parent
// is the window, frmClip or frmScroll. The result is the control as named in kControls, which
// Form_KeyPress relies on, and it may also be a button outside the rows. With the focus in another
// window the answer is nullptr.
QWidget *SearchWindow::activeRowControl() const
{
    QWidget *w = QApplication::focusWidget();
    while (w && w->parentWidget() && w->parentWidget() != frmScroll && w->parentWidget() != this
           && w->parentWidget() != frmClip)
        w = w->parentWidget();
    return w && isAncestorOf(w) ? w : nullptr;
}

} // namespace vy::search
