// The row browser: its design, opening, layout, activation and closing.

#include "kestrel_forms/entry/frmDataGrid.h"

#include "kestrel_forms/common/ArchiveFollow.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/dataGrid_p.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_short_search/VyShortSearch.h"
#include "vy_short_search/VyShortSearchDesign.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/data/DataGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QPointer>

#include <cmath>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "LISTA",
    .Width = 8985,
    .Height = 4785,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizableToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
};

constexpr int64_t kPanelGrey = 0xE0E0E0;
constexpr int64_t kWhite = 0xFFFFFF;
constexpr int64_t kYellow = 0x00FFFF; // the runtime's colours are BGR

// A button of the command panel: graphical, in the panel's font and grey.
constexpr ui::ControlProps panelButton(const char *caption, const char *toolTip, bool visible = true)
{
    return {.Caption = caption, .Font = {"Times New Roman", 8.25}, .ToolTipText = toolTip, .Visible = visible,
            .Container = "pnlBottom", .Style = ui::vbButtonGraphical, .BackColor = kPanelGrey};
}

const ui::ControlDesign kControls[] = {
    {"ctlShortSearch", vy::kind::VyShortSearch, {540, 30, 7920, 465}, {.TabIndex = 0}},
    {"tbCustomGrid", Toolbar, {60, 90, 1380, 330}, {.Visible = false}},
    {"cmdMenu", CommandButton, {60, 90, 255, 345},
     {.Caption = "2", .Font = {"Webdings", 9.75}, .ToolTipText = "Menù funzioni e utilità [F4]", .Visible = false,
      .TabStop = false, .Style = ui::vbButtonGraphical, .BackColor = 0xC0C0C0}},
    {"dgView", DataGrid, {90, 570, 8805, 3165}, {.TabIndex = 1}},
    {"cmdGridSetting", CommandButton, {60, 540, 345, 255},
     {.Caption = "6", .Font = {"Webdings", 6.75}, .ToolTipText = "Impostazioni Griglia", .TabStop = false,
      .Style = ui::vbButtonGraphical}},
    {"cmdStop", ctlVyCommand, {90, 570, 315, 315},
     {.Caption = "r", .Font = {"Webdings", 12, true}, .ToolTipText = "Interrompe l'operazione in corso",
      .Visible = false, .Look = vy::ictSmallBase}},
    {"imgSplitterV", PictureBox, {210, 3750, 360, 90},
     {.ToolTipText = "Visualizza il pannello comandi", .Visible = false, .BorderStyle = 0, .BackColor = 0x808080}},
    {"lnTop", Line, {90, 555, 8895, 555}, {.ForeColor = kWhite}},
    {"pnlBottom", PictureBox, {0, 3840, 8985, 945},
     {.TabIndex = 2, .Align = ui::vbAlignBottom, .BorderStyle = 0, .BackColor = kPanelGrey}},
    {"lnButtons", Line, {15, 15, 9360, 15}, {.Container = "pnlBottom", .ForeColor = kWhite}},
    {"cmdSelect", ctlVyCommand, {120, 60, 1485, 465},
     {.Caption = "Conferma", .Font = {"Times New Roman", 11.25, true}, .ToolTipText = "Seleziona il record corrente, [Invio]",
      .Container = "pnlBottom", .Look = vy::ictBigBase}},
    {"cmdCancel", ctlVyCommand, {120, 525, 1485, 405},
     {.Caption = "Esci", .Font = {"Times New Roman", 11.25, true, true}, .ToolTipText = "Uscita ([Esc])",
      .Container = "pnlBottom", .Look = vy::ictBigBase}},
    {"frmWaiting", Frame, {1710, 210, 585, 555},
     {.ToolTipText = "Waiting...", .Visible = false, .Container = "pnlBottom", .BorderStyle = 0, .BackColor = kYellow}},
    {"imgHourglass", Label, {60, 60, 465, 435}, {.ToolTipText = "Attendere...", .Container = "frmWaiting"}},
    {"cmdAdd", CommandButton, {2430, 120, 1005, 765}, panelButton("Nuovo (+)", "Aggiungi nuovi dati")},
    {"cmdEdit", CommandButton, {3450, 120, 1005, 765},
     panelButton("Vis./&Mod.", "Visualizza / Modifica i dati selezionati")},
    {"cmdDelete", CommandButton, {4470, 120, 1005, 765}, panelButton("Canc.", "Elimina i dati selezionati")},
    {"cmdFunc", CommandButton, {5670, 120, 285, 765},
     {.Caption = "2", .Font = {"Webdings", 9.75}, .ToolTipText = "Menù funzioni e utilità [F4]", .Visible = false,
      .Container = "pnlBottom", .Style = ui::vbButtonGraphical, .BackColor = kPanelGrey}},
    {"cmdPrint", CommandButton, {5970, 120, 855, 765}, panelButton("Stampa", "Stampa i dati selezionati")},
    {"fmNumElements", Frame, {7020, 60, 1185, 825},
     {.Caption = "N.Elementi", .Font = {"Times New Roman", 8.25}, .Visible = false, .Container = "pnlBottom",
      .BackColor = kPanelGrey}},
    {"lblNumElements", Label, {60, 300, 1065, 375},
     {.Font = {"Times New Roman", 9.75, true}, .Container = "fmNumElements", .ForeColor = 0x0000FF}},
};

// The window's own progress interface for the object library.
} // namespace

class frmDataGrid::Progress final : public itfProgress {
public:
    explicit Progress(frmDataGrid *window) : m_window(window) {}
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &src,
                    const std::shared_ptr<clsDataSource> &dst) override
    {
        return m_window ? m_window->OnProgress(action, total, count, src, dst) : false;
    }
    bool OnStopped() override { return m_window ? m_window->OnStopped() : true; }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        if (m_window) m_window->OnStart(action, total);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        if (m_window) m_window->OnEnd(action, total);
    }

private:
    QPointer<frmDataGrid> m_window;
};

frmDataGrid::frmDataGrid(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataGrid"));
    ui::buildForm(this, kForm, kControls);

    cmdGridSetting = ui::control<ui::CommandButton>(this, "cmdGridSetting");
    cmdMenu = ui::control<ui::CommandButton>(this, "cmdMenu");
    cmdAdd = ui::control<ui::CommandButton>(this, "cmdAdd");
    cmdEdit = ui::control<ui::CommandButton>(this, "cmdEdit");
    cmdDelete = ui::control<ui::CommandButton>(this, "cmdDelete");
    cmdFunc = ui::control<ui::CommandButton>(this, "cmdFunc");
    cmdPrint = ui::control<ui::CommandButton>(this, "cmdPrint");
    dgView = ui::control<ui::DataGrid>(this, "dgView");
    ctlShortSearch = ui::control<vy::VyShortSearch>(this, "ctlShortSearch");
    tbCustomGrid = ui::control<ui::Toolbar>(this, "tbCustomGrid");
    cmdStop = ui::control<vy::ctlVyCommand>(this, "cmdStop");
    cmdSelect = ui::control<vy::ctlVyCommand>(this, "cmdSelect");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    imgSplitterV = ui::control<ui::PictureBox>(this, "imgSplitterV");
    pnlBottom = ui::control<ui::PictureBox>(this, "pnlBottom");
    fmNumElements = ui::control<ui::Frame>(this, "fmNumElements");
    frmWaiting = ui::control<ui::Frame>(this, "frmWaiting");
    lblNumElements = ui::control<QLabel>(this, "lblNumElements");
    imgHourglass = ui::control<QLabel>(this, "imgHourglass");
    lnTop = ui::control<ui::Line>(this, "lnTop");
    lnButtons = ui::control<ui::Line>(this, "lnButtons");
    lblNumElements->setAlignment(Qt::AlignCenter);
    ui::setMousePointer(imgSplitterV, ui::vbSizeNS);
    imgHourglass->setAlignment(Qt::AlignCenter);

    // The search bar as the design has it: a row limit, a search on entry.
    ctlShortSearch->setMaxElements(300);
    ctlShortSearch->setStartSearchOnEntry(true);

    // The layout toolbar.
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Left"), QStringLiteral("<"))->setToolTipText(
        QStringLiteral("Sposta il campo a sinistra"));
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Right"), QStringLiteral(">"))->setToolTipText(
        QStringLiteral("Sposta il campo a destra"));
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Default"), QStringLiteral("Predef."))->setToolTipText(
        QStringLiteral("Ritorna alle impostazioni predefinite"));
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Dimension"), QStringLiteral("Memorizza"))->setToolTipText(
        QStringLiteral("Memorizza le impostazioni correnti della finestra e della griglia"));
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Save"), QStringLiteral("Salva"))->setToolTipText(
        QStringLiteral("Salva tutte le impostazioni"));
    tbCustomGrid->Buttons().Add({}, QStringLiteral("Exit"), QStringLiteral("Annulla"))->setToolTipText(
        QStringLiteral("Non memorizza le impostazioni"));
    for (const char *hidden : {"Left", "Right", "Save"}) tbCustomGrid->Buttons().Item(QString::fromLatin1(hidden))->setVisible(false);

    // The timers of the deferred functions, the waiting picture and the
    // limit-reached signal.
    const auto timer = [this](const char *name, int interval) {
        auto *t = new ui::TimerControl(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        t->setEnabled(false);
        return t;
    };
    tmFunc = timer("tmFunc", 1);
    tmHourglass = timer("tmHourglass", 200);
    tmToMuchSignal = timer("tmToMuchSignal", 150);
    // The rows follow the other workstations' writes while the window shows
    // them and runs nothing of its own on them: no function, search or long
    // operation.
    m_follow = std::make_unique<ArchiveFollow>(this, [this]() -> std::shared_ptr<clsDataSource> {
        if (m_blnUnloaded || m_blnFunctionRunning || m_blnTimerBusy || frmWaiting->isVisible() || !dgView->isEnabled()
            || !dgView->DataSource())
            return nullptr;
        return m_objDS;
    });

    buildMenus();
    connectEvents();
}

frmDataGrid::~frmDataGrid() = default;

std::shared_ptr<itfProgress> frmDataGrid::ProgressReceiver()
{
    if (!m_progress) m_progress = std::make_shared<Progress>(this);
    return m_progress;
}

bool frmDataGrid::IsKeyPressed(int32_t keyCode) { return ui::GetAsyncKeyState(keyCode) < 0; }

// ---- loading and opening -------------------------------------------------------------

void frmDataGrid::Form_Load()
{
    const auto entry = clsKestrelForm::Default();
    modForm::ApplyFormFont(this, entry ? entry->DefaultFontName() : QString(), entry ? entry->DefaultFontSize() : 0,
                           false);
    m_blnUnloaded = false;
    m_blnMouseTracking = false;
}

void frmDataGrid::ShowRecordset(std::shared_ptr<clsDataSource> &p_objDS, int32_t p_nYPos, int32_t p_nXPos,
                                bool p_bSelectionEnabled, const QString &p_strDescriptionColumnName,
                                const QString &p_strCodeColumnName, bool p_blnProposeAddNew, QWidget *&p_objParentForm,
                                bool p_blnModeless, bool p_blnReadOnly, const com::Variant &p_vntProposeSelectedOID,
                                bool p_blnEnableToolMenu, const QString &p_strShowRowsTitle,
                                Kestrel_OptionBoolean p_blnOpenOnEntry)
{
    Load();
    const auto table = p_objDS->Table();
    if (!p_objDS->CanUserView()) {
        ui::MsgBox(QStringLiteral("Visualizzazione dei dati ") + table->PresentationName(false)
                       + QStringLiteral(" non consentita"),
                   ui::vbExclamation);
        m_blnConfirmed = false;
        return;
    }
    if (p_objDS->CompleteInfo() == oqoSimple) p_objDS->setCompleteInfo(oqoComplete);
    m_objGridSetting = std::make_shared<clsGridSetting>();
    m_objGridSetting->Define(p_objDS->Database()->GetDefaultINIFile());
    m_objGridSetting->setTableName(table->ObjectName());
    m_blnModeless = p_blnModeless;
    m_blnEnableToolMenu = p_blnEnableToolMenu;
    mnuGridFldSequence->setChecked(!m_objGridSetting->CustomSequence().isEmpty());
    mnuQueryAnalyzer->setEnabled(p_objDS->Database()->UALevel() > 0 && p_objDS->CanUserEdit());
    m_blnOpenOnEntry = p_blnOpenOnEntry;

    const int16_t pointer = ui::Screen::MousePointer();
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        if (!p_vntProposeSelectedOID.isNullish()) m_vntProposeSelectedOID = p_vntProposeSelectedOID;
        if (p_blnReadOnly && p_bSelectionEnabled) pnlBottom->setVisible(false);
        PlaceWindow(p_nYPos, p_nXPos);
        m_objDS = p_objDS;

        cmdSelect->setVisible(p_bSelectionEnabled);
        if (p_bSelectionEnabled) {
            cmdSelect->setCaption(QStringLiteral("Seleziona"));
        } else {
            ui::TwipsRect place = ui::twipsGeometry(cmdCancel);
            place.top = ui::twipsGeometry(cmdSelect).top;
            ui::setTwipsGeometry(cmdCancel, place);
        }
        if (!p_strShowRowsTitle.isEmpty()) {
            setCaption(p_strShowRowsTitle);
        } else {
            setCaption((p_bSelectionEnabled ? QStringLiteral("SELEZIONE") : QStringLiteral("LISTA"))
                       + QStringLiteral(" - ") + table->Description().toUpper() + QLatin1Char(' '));
        }
        m_blnSelectionEnabled = p_bSelectionEnabled;
        m_blnReadOnly = p_blnReadOnly;
        m_strDescriptionColumnName = p_strDescriptionColumnName;
        m_strCodeColumnName = p_strCodeColumnName;
        mnuSearchCode->setEnabled(false);
        mnuSearchDescription->setEnabled(false);

        if (const auto container = m_objDS->ContainerReference()) {
            if (!container->DescriptionColumnName().isEmpty() && m_strDescriptionColumnName.isEmpty()
                && container->DescriptionColumn()->StringFieldType(false))
                m_strDescriptionColumnName = container->DescriptionColumnName();
            if (!container->CodeColumnName().isEmpty() && m_strCodeColumnName.isEmpty()
                && container->CodeColumn()->StringFieldType(false))
                m_strCodeColumnName = container->CodeColumnName();
            if (!container->CanUserView()) {
                ui::Screen::setMousePointer(pointer);
                ui::MsgBox(QStringLiteral("L'utente non è abilitato alla visualizzazione di questi dati"),
                           ui::vbExclamation);
                m_objDS.reset();
                return;
            }
            const auto owner = m_objDS->ContainerDataSource();
            const bool right = owner && owner->RowAdding() ? container->CanUserAdd() : container->CanUserEdit();
            if (!right) m_blnReadOnly = true;
        }
        mnuSearchCode->setEnabled(!m_strCodeColumnName.isEmpty());
        mnuSearchDescription->setEnabled(!m_strDescriptionColumnName.isEmpty());

        if (!m_objDS->CanUserEdit() || m_blnReadOnly) cmdEdit->setCaption(QStringLiteral("Vis."));
        cmdAdd->setEnabled(m_objDS->CanUserAdd() && !m_blnReadOnly);
        cmdDelete->setEnabled(m_objDS->CanUserDelete() && !m_blnReadOnly);
        BuildRelatedDataMenus();
        m_blnProposeAddNew = p_blnProposeAddNew;
        ui::Screen::setMousePointer(pointer);
        m_blnUnloaded = false;

        modForm::ShowFormSafe(this, p_objParentForm, p_blnModeless);
        if (!(p_blnModeless && !p_objParentForm)) followParent(p_objParentForm);
        if (p_blnModeless) {
            ShowSearchBar(true);
            // The caller's call stays open until the window has closed.
            while (!m_blnUnloaded && isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        ui::Screen::setMousePointer(pointer);
        modGlobal::RaiseSavedError(QString());
    }
}

void frmDataGrid::PlaceWindow(int32_t y, int32_t x)
{
    const double screenWidth = ui::Screen::Width();
    const double screenHeight = ui::Screen::Height();
    // A stored size that is not positive is no size: it counts as not stored.
    const auto stored = [](int32_t value) { return value != -1 && value > 0; };
    const double width = std::min(stored(m_objGridSetting->DimX()) ? double(m_objGridSetting->DimX()) : Width(), screenWidth);
    const double height =
        std::min(stored(m_objGridSetting->DimY()) ? double(m_objGridSetting->DimY()) : Height(), screenHeight);
    double left = m_objGridSetting->PosX() != -1 ? m_objGridSetting->PosX() : x;
    if (left + width > screenWidth || left < 0) left = std::max(0.0, std::round((screenWidth - width) / 2));
    double top = m_objGridSetting->PosY() != -1 ? m_objGridSetting->PosY() : y;
    if (top + height > screenHeight || top < 0) top = std::max(0.0, std::round((screenHeight - height) / 2));
    Move(left, top, double(int32_t(width)), double(int32_t(height)));
}

void frmDataGrid::followParent(QWidget *parent)
{
    m_objParentForm = parent;
    if (auto *form = qobject_cast<ui::Form *>(parent))
        connect(form, &ui::Form::unloaded, this, &frmDataGrid::checkDeactivation, Qt::UniqueConnection);
}

// ---- activation -----------------------------------------------------------------------

void frmDataGrid::Form_Activate()
{
    bool searchValueSet = false;
    try {
        tmFunc->setEnabled(true);
        ShowSearchBar(true);
        if (ctlShortSearch->DataSource()) {
            dgView->Refresh();
        } else {
            firstActivation(searchValueSet);
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return;
    }
    try {
        if (m_objDS && !m_objDS->DataClosed() && !searchValueSet) focusGrid();
        else ctlShortSearch->SetFocusSearch();
    } catch (const com::ComError &) {
        // The focus stays where it is.
    }
}

void frmDataGrid::firstActivation(bool &searchValueSet)
{
    if (!m_objDS) return;
    ctlShortSearch->ManageDataSource(m_objDS);
    if (ctlShortSearch->DataSource()) m_objDS = ctlShortSearch->DataSource();
    if (!m_strDescriptionColumnName.isEmpty()) ctlShortSearch->setDefaultFieldName(m_strDescriptionColumnName);
    else if (!m_strCodeColumnName.isEmpty()) ctlShortSearch->setDefaultFieldName(m_strCodeColumnName);

    const bool proposed = !m_vntProposeSelectedOID.isNullish();
    const bool waitForSearch = m_objDS->DataClosed() && m_blnOpenOnEntry == vybFalse
        && ctlShortSearch->InteractiveEnabled() && !proposed;
    if (!waitForSearch) applyOpeningRules(searchValueSet);

    if (!m_objDS->DataClosed()) {
        bindGrid();
        RefreshElementCount();
        fitRows();
    } else {
        ClearGrid();
    }
    placeSettingsButton();
    followEvents();
    m_follow->Take(*m_objDS);
}

// A list with no height of its own opens tall enough to show all its rows
// when they fit the screen: a person sees every choice of a short list
// without scrolling it. A longer list keeps its size and scrolls.
void frmDataGrid::fitRows()
{
    if (!m_objGridSetting || m_objGridSetting->DimY() > 0 || WindowState() != ui::vbNormal) return;
    auto *view = dgView->findChild<QTableView *>();
    if (!view || !view->model()) return;
    const int rows = view->model()->rowCount();
    if (rows == 0) return;
    const int frame = 2 * view->frameWidth();
    const bool across = view->horizontalHeader()->length() > view->width() - frame - view->verticalHeader()->width();
    const int needed = frame + view->horizontalHeader()->height() + rows * view->verticalHeader()->defaultSectionSize()
        + (across ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0);
    const int extra = needed - view->height();
    if (extra <= 0) return;
    const double height = Height() + ui::pixelsToTwipsY(extra);
    const double screenHeight = ui::Screen::Height();
    if (height > screenHeight) return;
    double top = Top();
    if (top + height > screenHeight) top = std::max(0.0, std::round((screenHeight - height) / 2));
    Move(Left(), top, Width(), height);
    // Sized by the program, not by the person: no layout to store.
    ShowSearchBar(true);
}

void frmDataGrid::applyOpeningRules(bool &searchValueSet)
{
    const bool proposed = !m_vntProposeSelectedOID.isNullish();
    if (proposed && m_blnOpenOnEntry != vybFalse) {
        if (m_objDS->DataClosed()) {
            const QString field = ctlShortSearch->SearchFieldName();
            if (ctlShortSearch->MaxElements() != 0 && m_objDS->Table()->ColExist(field)) {
                try {
                    auto clone = m_objDS->Clone(true);
                    clone->setQueryModeAsync(false);
                    if (clone->FindRowOID(m_vntProposeSelectedOID, true)) {
                        QString value = clone->ColValueStr(com::Variant(field));
                        while (value.endsWith(QLatin1Char(' '))) value.chop(1);
                        ctlShortSearch->setSearchValue(com::Variant(value));
                        searchValueSet = true;
                    }
                } catch (const com::ComError &) {
                    // Without the row's value the bar searches as the user types.
                }
            } else if (ctlShortSearch->MaxElements() == 0) {
                bool next = false, query = true, quiet = false;
                ctlShortSearch->ApplySearch(next, query, quiet);
                m_objDS->FindRowOID(m_vntProposeSelectedOID, false);
            }
        }
        const com::Variant typed = ctlShortSearch->SearchValue();
        if (ctlShortSearch->StartSearchOnEntry() || (!typed.isNullish() && !typed.toString().isEmpty())) {
            if (!m_objDS->FindRowOID(m_vntProposeSelectedOID, false) && !m_objDS->DataEmpty()) m_objDS->RowFirst();
        }
        m_vntProposeSelectedOID = com::Variant();
    } else if (!proposed) {
        if (m_objDS->DataClosed() && m_blnOpenOnEntry == vybTrue) {
            m_objDS->OpenData();
        } else if (!m_objDS->DataClosed() && !m_objDS->DataEmpty() && (m_objDS->EOF_() || m_objDS->BOF())) {
            m_objDS->RowFirst();
        }
    }
}

void frmDataGrid::bindGrid()
{
    auto form = clsKestrelForm::Implicit()->GetDataForm(m_objDS, this);
    form->BindDataGridEx(dgView, m_objGridSetting);
    m_objDS = form->DataSource();
}

void frmDataGrid::followEvents()
{
    m_objDSEvents = m_objDS->Events();
    auto links = std::make_shared<int>(0);
    QPointer<frmDataGrid> self(this);
    m_objDSEvents->OnClose.connect(links, [self](clsDataSource &) {
        if (self) self->dsEvents_OnClose();
    });
    m_objDSEvents->OnRefreshRecordset.connect(links, [self](clsDataSource &ds) {
        if (!self) return;
        auto ref = ds.ThisDS();
        self->dsEvents_OnRefreshRecordset(ref);
    });
    m_dsEventLinks = links;
}

void frmDataGrid::Form_Deactivate()
{
    if (m_blnModeless && !m_blnFunctionRunning) checkDeactivation();
}

void frmDataGrid::checkDeactivation()
{
    if (!m_blnModeless || m_blnFunctionRunning || m_blnUnloaded) return;
    const int count = ui::Forms::Count();
    ui::Form *last = count > 0 ? ui::Forms::Item(count - 1) : nullptr;
    if (!last || last->objectName() == objectName()) cmdCancel_Click();
}

// ---- layout ---------------------------------------------------------------------------

void frmDataGrid::Form_Resize()
{
    if (WindowState() == ui::vbMinimized) return;
    const double px = ui::screenTwipsPerPixelY();
    ui::TwipsRect grid = ui::twipsGeometry(dgView);
    const double panelHeight = ui::twipsGeometry(pnlBottom).height;
    const double frameHeight = Height() - ScaleHeight();
    const double frameWidth = Width() - ScaleWidth();
    if (grid.top + 2 * panelHeight > ScaleHeight()) {
        setHeight(grid.top + 2 * panelHeight + frameHeight);
    } else if (!pnlBottom->isHidden()) {
        grid.height = ScaleHeight() - panelHeight - grid.top;
        ui::setTwipsGeometry(dgView, grid);
        imgSplitterV->setVisible(false);
    } else {
        layoutSplitter(grid, px);
        ui::setTwipsGeometry(dgView, grid);
    }
    const ui::TwipsRect del = ui::twipsGeometry(cmdDelete);
    if (grid.left + del.left + del.width > ScaleWidth()) {
        setWidth(grid.left + del.width + del.left + frameWidth);
    } else {
        grid.width = ScaleWidth() - 2 * grid.left;
        ui::setTwipsGeometry(dgView, grid);
        // The line's last point is a pixel of its own: it ends one pixel short.
        lnButtons->setPoints(lnButtons->X1(), lnButtons->Y1(),
                             ScaleWidth() - 2 * lnButtons->X1() - ui::screenTwipsPerPixelX(), lnButtons->Y2());
        ui::TwipsRect bar = ui::twipsGeometry(ctlShortSearch);
        bar.top = (grid.top - bar.height) / 2;
        if (m_blnEnableToolMenu) {
            const ui::TwipsRect settings = ui::twipsGeometry(cmdGridSetting);
            ui::setTwipsGeometry(cmdMenu, {settings.left, bar.top, settings.width, bar.height});
        }
        cmdMenu->setVisible(m_blnEnableToolMenu);
        cmdFunc->setVisible(m_blnEnableToolMenu);
        cmdPrint->setVisible(m_blnEnableToolMenu);
        bar.width = grid.left + grid.width - bar.left;
        ui::setTwipsGeometry(ctlShortSearch, bar);
        lnTop->setPoints(grid.left, lnTop->Y1(), grid.left + grid.width, lnTop->Y2());
    }
    placeSettingsButton();
    if (isVisible() && !m_panelRevealing) ShowSearchBar(false);
}

// The settings button fills the grid's corner above the record selectors,
// whose size follows the grid's font.
void frmDataGrid::placeSettingsButton()
{
    const auto *view = dgView->findChild<QTableView *>();
    if (!view) return;
    const QPoint corner = view->mapTo(this, QPoint(view->frameWidth(), view->frameWidth()));
    const int width = view->verticalHeader()->width();
    const int height = view->horizontalHeader()->height();
    if (width <= 0 || height <= 0) return;
    cmdGridSetting->setGeometry(corner.x(), corner.y(), width, height);
    cmdGridSetting->raise();
}

void frmDataGrid::layoutSplitter(ui::TwipsRect &grid, double px)
{
    const ui::TwipsRect splitter = ui::twipsGeometry(imgSplitterV);
    grid.height = ScaleHeight() - grid.top - splitter.height - 4 * px;
    ui::setTwipsGeometry(imgSplitterV, {(ScaleWidth() - splitter.width) / 2, grid.top + grid.height + 2 * px,
                                        splitter.width, splitter.height});
    imgSplitterV->setVisible(true);
    imgSplitterV->raise();
}

void frmDataGrid::ShowCommandPanel()
{
    if (m_panelRevealing || !isVisible() || pnlBottom->isVisible()) return;
    m_panelRevealing = true;
    QPointer<QWidget> active = ActiveControl();
    const double step = ui::screenTwipsPerPixelY();
    const double panelHeight = ui::twipsGeometry(pnlBottom).height;
    try {
        ui::TwipsRect grid = ui::twipsGeometry(dgView);
        while (ScaleHeight() - panelHeight < grid.top + grid.height) {
            grid.height -= step;
            ui::setTwipsGeometry(dgView, grid);
            QCoreApplication::processEvents();
            if (m_blnUnloaded) break;
        }
    } catch (const com::ComError &) {
        // The panel shows anyway.
    }
    pnlBottom->setVisible(true);
    Form_Resize();
    m_panelRevealing = false;
    ShowSearchBar(true);
    if (active) active->setFocus();
    else ctlShortSearch->SetFocusSearch();
}

void frmDataGrid::mouseMoveEvent(QMouseEvent *e)
{
    ui::Form::mouseMoveEvent(e);
    if (!m_blnMouseTracking) {
        m_blnMouseTracking = true;
        return;
    }
    if (pnlBottom->isHidden() && ui::pixelsToTwipsY(e->position().y()) >= ui::twipsGeometry(imgSplitterV).top)
        ShowCommandPanel();
}

// ---- closing --------------------------------------------------------------------------

void frmDataGrid::Form_QueryUnload(bool &cancel, int16_t)
{
    if (m_objDS) {
        bool querying = false;
        try {
            querying = m_objDS->RowTransitionState(false) || m_objDS->DataQuerying()
                || m_objDS->Connection()->Querying();
        } catch (const com::ComError &) {
        }
        if (querying) {
            if (m_objDS->Events()->CancelExecution()) {
                cancel = ui::MsgBox(QStringLiteral("Vuoi uscire senza attendere ?"),
                                    ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                    != ui::vbYes;
            } else {
                if (ui::MsgBox(QStringLiteral("Annullare l'operazione ?"),
                               ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                    == ui::vbYes)
                    m_objDS->RaiseCancelExecution(true);
                cancel = true;
            }
        }
    }
    if (tbCustomGrid->isVisible() && m_objGridSetting) {
        StoreWindowPlacement();
        if (m_objGridSetting->SettingsChanged()) {
            try {
                m_objGridSetting->SaveSetting();
            } catch (const com::ComError &e) {
                modForm::ShowError(e);
            }
        }
    }
}

void frmDataGrid::Form_Unload(bool &)
{
    std::shared_ptr<clsDataSource> none;
    ctlShortSearch->ManageDataSource(none);
    m_dsEventLinks.reset();
    m_objDSEvents.reset();
    m_objDS.reset();
    tmFunc->setEnabled(false);
    tmHourglass->setEnabled(false);
    tmToMuchSignal->setEnabled(false);
    m_blnUnloaded = true;
    m_blnStopRequested = true;
}

} // namespace kforms
