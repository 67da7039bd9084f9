// The extended data form: its design, the making of its window, the entry
// points that open a row and the window's life (load, activation, close
// request, unload).

#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "kestrel_forms/common/frmHTMLEditor.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modOSWinUtil.h"
#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "forms_common/clsGridSetting.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>

namespace kforms {

namespace exdesign {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");

constexpr int64_t kBarGrey = 0xE0E0E0;
constexpr const char *kSerif = "Times New Roman";

const ui::FormDesign kForm = {
    .Caption = "Dati",
    .Width = 6945,
    .Height = 6450,
    .Font = {"MS Sans Serif", 9.75},
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// A command of the bar, in the bar's caption font and look.
constexpr ui::ControlProps command(const char *caption, const char *toolTip, int tabIndex)
{
    return {.Caption = caption, .Font = {kSerif, 9.75, true}, .ToolTipText = toolTip, .TabIndex = tabIndex,
            .Container = "pnlButtons", .Look = vy::ictBigBase};
}

constexpr ui::ControlProps arrow(const char *caption, const char *toolTip, int tabIndex)
{
    return {.Caption = caption, .Font = {"Webdings", 9, true}, .ToolTipText = toolTip, .TabIndex = tabIndex,
            .Container = "pnlButtons", .Look = vy::ictSmallBase};
}

const ui::ControlDesign kControls[] = {
    {"cdpIndexedFields", ctlVyDataPanel, {60, 0, 6825, 555}, {.TabIndex = 0}},
    {"cdpControls", ctlVyDataPanel, {90, 570, 6795, 3525}, {.TabIndex = 0}},
    {"lnLeft", Line, {30, 0, 30, 4470}, {.ForeColor = 0xFFFFFF}},
    {"lnRight", Line, {6900, 0, 6900, 4470}, {.ForeColor = 0xFFFFFF}},
    {"frmWaiting", Frame, {840, 4260, 585, 555}, {.Visible = false, .TabStop = false, .BorderStyle = 0, .BackColor = 0x00FFFF}},
    {"imgHourglass", Label, {15, 15, 540, 510}, {.Container = "frmWaiting"}},
    {"pnlButtons", PictureBox, {0, 4860, 6945, 1155}, {.TabStop = false, .BorderStyle = 0, .BackColor = kBarGrey}},
    {"lnButtons", Line, {0, 0, 3510, 0}, {.Container = "pnlButtons", .ForeColor = 0xFFFFFF}},
    {"lblFunctions", Label, {90, 120, 855, 285},
     {.Caption = "Funzioni:", .Font = {kSerif, 9}, .Visible = false, .Container = "pnlButtons"}},
    {"cboFunctions", ComboBox, {1020, 60, 3435, 345},
     {.Visible = false, .Container = "pnlButtons", .Style = ui::vbComboDropdownList}},
    {"cmdExecuteFunction", ctlVyCommand, {4440, 60, 1035, 405},
     {.Caption = "Esegui", .Font = {"Arial", 8.25, true}, .Visible = false, .Container = "pnlButtons",
      .Look = vy::ictSmallComboRight}},
    {"cmdOk", ctlVyCommand, {60, 510, 1665, 585}, command("Conferma", "Conferma la maschera corrente - Invio", 1)},
    {"cmdCancel", ctlVyCommand, {1740, 510, 1680, 390}, command("Esci", "Esce dalla maschera corrente - Esc", 2)},
    {"cmdApply", ctlVyCommand, {3540, 510, 1395, 585}, command("Applica [F3]", "Archivia i dati senza uscire - [F3]", 3)},
    {"cmdSeekUp", ctlVyCommand, {4950, 540, 525, 285}, arrow("5", "Si posiziona sull'elemento precedente - [F6]", 4)},
    {"cmdSeekDown", ctlVyCommand, {4950, 780, 525, 285}, arrow("6", "Si posiziona sull'elemento successivo - [F5]", 5)},
    {"cmdAssociation", CommandButton, {5520, 510, 675, 555},
     {.Caption = "\u21c4", .Font = {"DejaVu Sans", 14}, .ToolTipText = "[F9] Dati Associati", .TabIndex = 6,
      .Visible = false, .Container = "pnlButtons", .Style = ui::vbButtonGraphical}},
    {"cmdTools", CommandButton, {6270, 510, 675, 555},
     {.Caption = "\u2699", .Font = {"DejaVu Sans", 14}, .ToolTipText = "[F10] Strumenti", .TabIndex = 7,
      .Container = "pnlButtons", .Style = ui::vbButtonGraphical}},
    {"chkAuto", CheckBox, {2070, 885, 1245, 225},
     {.Caption = "Au&to [F4]", .Font = {kSerif, 9},
      .ToolTipText = "Immissione assistita per velocizzare le operazioni  (premere [F4] per attivare/disattivare)",
      .Visible = false, .Container = "pnlButtons", .ForeColor = 0xC00000}},
    {"sbMsg", StatusBar, {0, 6045, 6945, 405}, {.Align = ui::vbAlignBottom}},
};

frmDataFormEx::Maker &maker()
{
    static frmDataFormEx::Maker m;
    return m;
}

} // namespace exdesign

frmDataFormEx *frmDataFormEx::Create() { return exdesign::maker() ? exdesign::maker()() : new frmDataFormEx(); }

void frmDataFormEx::setMaker(Maker m) { exdesign::maker() = std::move(m); }

bool frmDataFormEx::Available() { return true; }

frmDataFormEx::frmDataFormEx(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataFormEx"));
    ui::buildForm(this, exdesign::kForm, exdesign::kControls);
    d = std::make_unique<Impl>(this);
}

frmDataFormEx::~frmDataFormEx() = default;

std::shared_ptr<clsDataSource> frmDataFormEx::DataSource() const { return d->m_objDS; }

// ---- the form's inner state -------------------------------------------------------------

namespace exdesign {
// A control of the form's own design: the panels hold controls of the same
// names (their own buttons, frames and timers), which are not the form's.
template <class T>
T *own(QWidget *form, const char *name)
{
    for (T *c : form->findChildren<T *>(QString::fromLatin1(name))) {
        bool inPanel = false;
        for (QWidget *w = c->parentWidget(); w && w != form; w = w->parentWidget())
            inPanel = inPanel || qobject_cast<vy::ctlVyDataPanel *>(w);
        if (!inPanel) return c;
    }
    return ui::control<T>(form, name);
}
} // namespace exdesign

frmDataFormEx::Impl::Impl(frmDataFormEx *form) : QObject(form), q(form)
{
    cdpControls = exdesign::own<vy::ctlVyDataPanel>(q, "cdpControls");
    cdpIndexedFields = exdesign::own<vy::ctlVyDataPanel>(q, "cdpIndexedFields");
    pnlButtons = exdesign::own<ui::PictureBox>(q, "pnlButtons");
    cmdOk = exdesign::own<vy::ctlVyCommand>(q, "cmdOk");
    cmdCancel = exdesign::own<vy::ctlVyCommand>(q, "cmdCancel");
    cmdApply = exdesign::own<vy::ctlVyCommand>(q, "cmdApply");
    cmdSeekUp = exdesign::own<vy::ctlVyCommand>(q, "cmdSeekUp");
    cmdSeekDown = exdesign::own<vy::ctlVyCommand>(q, "cmdSeekDown");
    cmdExecuteFunction = exdesign::own<vy::ctlVyCommand>(q, "cmdExecuteFunction");
    cmdAssociation = exdesign::own<ui::CommandButton>(q, "cmdAssociation");
    cmdTools = exdesign::own<ui::CommandButton>(q, "cmdTools");
    chkAuto = exdesign::own<ui::CheckBox>(q, "chkAuto");
    lblFunctions = exdesign::own<QLabel>(q, "lblFunctions");
    cboFunctions = exdesign::own<ui::ComboBox>(q, "cboFunctions");
    lnButtons = exdesign::own<ui::Line>(q, "lnButtons");
    lnLeft = exdesign::own<ui::Line>(q, "lnLeft");
    lnRight = exdesign::own<ui::Line>(q, "lnRight");
    sbMsg = exdesign::own<ui::StatusBar>(q, "sbMsg");
    frmWaiting = exdesign::own<ui::Frame>(q, "frmWaiting");
    imgHourglass = exdesign::own<QLabel>(q, "imgHourglass");

    for (auto *button : {cmdOk, cmdCancel, cmdApply, cmdSeekUp, cmdSeekDown, cmdExecuteFunction}) {
        button->setColor(16777215);
        button->setFocusColor(65535);
        button->setMoveForeColor(12640511);
        button->setMaskColor(16777215);
        button->setStretch(true);
        button->setBorderOnFocus(false);
        button->setFocusOnMove(true);
    }
    // The lines frame the panels from outside and run into the button bar.
    for (QWidget *line : {static_cast<QWidget *>(lnLeft), static_cast<QWidget *>(lnRight), static_cast<QWidget *>(lnButtons)})
        line->setProperty("overlapsByDesign", true);
    chkAuto->setValue(1);
    chkAuto->setLayoutDirection(Qt::RightToLeft);
    frmWaiting->setTitle(QStringLiteral("Waiting..."));
    imgHourglass->setAlignment(Qt::AlignCenter);
    imgHourglass->setText(QStringLiteral("\u231B"));

    // The unique-index panel: the essential fields, read-only, above the main one.
    cdpIndexedFields->setVisible(false);
    cdpIndexedFields->setReadOnly(true);
    cdpIndexedFields->setHideDataHeaders(true);
    cdpIndexedFields->setEnableFieldGroups(false);
    cdpIndexedFields->setPanelBorder(false);
    cdpIndexedFields->setStayDataOpen(false);
    cdpIndexedFields->setEnableApplyCancelKeys(true);
    cdpIndexedFields->setAllFieldsInMainGroup(true);
    cdpIndexedFields->setFontSizeSpin(-2);
    cdpIndexedFields->setShowRequiredBackColor(vybDefault);
    cdpControls->setStayDataOpen(true);
    cdpControls->setEnableApplyCancelKeys(false);
    cdpControls->setAllFieldsInMainGroup(true);
    cdpControls->setShowRequiredBackColor(vybDefault);
    for (auto *panel : {cdpControls, cdpIndexedFields}) {
        panel->setAggregateFields(true);
        panel->setInvertParent(true);
        panel->setAutoCompile(false);
        panel->setAutoBoundManger(true);
    }

    tmFunc = new ui::TimerControl(q);
    tmFunc->setObjectName(QStringLiteral("tmFunc"));
    tmFunc->setEnabled(false);
    tmFunc->setInterval(1);
    tmHourglass = new ui::TimerControl(q);
    tmHourglass->setObjectName(QStringLiteral("tmHourglass"));
    tmHourglass->setEnabled(false);
    tmHourglass->setInterval(200);

    sbMsg->Panels().Add({}, QStringLiteral("Info"))->setAutoSize(ui::sbrSpring);
    sbMsg->Panels().Add({}, QStringLiteral("Tip"))->setAutoSize(ui::sbrContents);

    buildMenus();
    wireRows();
    wirePanelEvents();
}

frmDataFormEx::Impl::~Impl() = default;

QString frmDataFormEx::Impl::longName() const { return m_objDS ? m_objDS->Table()->PresentationName(false) : QString(); }

namespace {
// The connection's query events, handed to the form while it lives.
class ExQueryWatch final : public ConnectionEventsListener {
public:
    explicit ExQueryWatch(frmDataFormEx::Impl *form) : ConnectionEventsListener(HearsQuerying | HearsQueryEnd), m_form(form) {}
    void OnQuerying(bool &p_blnCancel) override { m_form->OnQuerying(p_blnCancel); }
    void OnQueryEnd(bool p_blnCompleted) override { m_form->OnQueryEnd(p_blnCompleted); }

private:
    frmDataFormEx::Impl *m_form;
};
} // namespace

void frmDataFormEx::Impl::listenToConnection(const std::shared_ptr<clsDataSource> &ds)
{
    if (m_objCnnEvents && m_queryWatch) m_objCnnEvents->removeListener(m_queryWatch.get());
    m_queryWatch = std::make_shared<ExQueryWatch>(this);
    m_objCnnEvents = ds->Connection()->Events();
    m_objCnnEvents->addListener(m_queryWatch);
}

// A form begins a transaction only when none is open and its row is not
// already being changed, and later ends only the one it began.
void frmDataFormEx::Impl::beginOwnTransaction()
{
    const auto connection = m_objDS->Connection();
    if (!connection->TransStarted() && !m_objDS->RowChanging(false, false)) {
        connection->BeginTrans(false);
        m_blnTransStarted = true;
        m_blnTransHeld = connection->TransStarted();
    }
}

void frmDataFormEx::Impl::rollbackOwnTransaction()
{
    if (!m_blnTransStarted) return;
    m_blnTransStarted = false;
    try {
        m_objDS->Connection()->RollbackTrans(false);
    } catch (const com::ComError &) {
        // The connection is gone: nothing is left to undo.
    }
}

// ---- entry points ---------------------------------------------------------------------------

namespace {

// The list of pairs the request gives: the pairs themselves, or one array
// holding them (an empty inner array is no pairs).
com::Variant exPairsOf(const com::Variant &fields)
{
    const com::Variant pairs = dataform::unwrapPairs(fields);
    return pairs.isArray() ? pairs : com::Variant(com::SafeArray::create1D(0, -1));
}

bool exGivenIn(const com::Variant &pairs, const QString &name)
{
    const int16_t at = modGlobal::FindFieldValuePair(name, pairs);
    if (at < 0) return false;
    const com::Variant value = pairs.array().get(pairs.array().lbound() + at + 1);
    return !(value.isEmpty() || value.isMissing() || value.isNull());
}

} // namespace

com::Variant frmDataFormEx::AddRow(std::shared_ptr<clsDataSource> &p_objDS, QWidget *&p_objParentForm,
                                   bool p_blnModeless, bool p_blnWaitModeless, const com::Variant &p_vntFields)
{
    dataform::PointerKeeper pointer;
    try {
        if (!p_objDS->CanUserAdd()) {
            dataform::tellRefused("Aggiunta", *p_objDS);
            d->m_blnConfirmed = false;
            return {};
        }
        pointer.hourglass();
        Load();
        d->m_vntFields = exPairsOf(p_vntFields);
        bool invert = false;
        const auto table = p_objDS->Table();
        if (table->HaveParent()) {
            if (exGivenIn(d->m_vntFields, table->ParentOIDColumnName())
                || exGivenIn(d->m_vntFields, table->ParentReferenceName()))
                invert = true;
            else if (table->ParentTable()->CanUserAdd())
                invert = p_objDS->RowAdding() && !::modOSWinUtil::IsNullOrEmpty(p_objDS->ParentRowOID());
            else
                invert = true;
        }
        d->m_objDS = p_objDS;
        d->noteOpener(p_objParentForm);
        d->beginOwnTransaction();
        d->listenToConnection(p_objDS);
        d->m_blnNewRow = true;
        d->m_blnShowOnly = false;
        d->m_blnInvertParent = invert;
        d->m_blnPanelComposed = false;
        d->LoadTableOptions(p_objDS);
        d->cdpControls->setAutoCompile(d->mnuAutoInsOnEntry->Checked());
        d->cdpControls->setProposeRefSelection(d->mnuAutoProposeRefSelection->Checked());
        d->cdpControls->setDisableExtendedFunctions(clsKestrelForm::Implicit()->DisableExtendedFunctions());
        if (dataform::pairCount(d->m_vntFields) > 0) d->cdpControls->setInitialFields(d->m_vntFields);
        d->m_blnLockedByOther = p_objDS->LockedRowByOther();
        d->FillFunctionList();
        d->ConfigureForm(true, true);
        d->BuildAssociationMenus();
        pointer.restore();
        d->m_blnConfirmed = false;
        d->ShowAndWait(p_objParentForm, p_blnModeless, p_blnWaitModeless);
        return d->m_blnConfirmed ? d->m_vntRowOID : com::Variant();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in aggiunta dati:\r\r") + e.description());
        pointer.restore();
        d->rollbackOwnTransaction();
        Unload();
        return {};
    }
}

com::Variant frmDataFormEx::EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                    const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                    QWidget *&p_objParentForm, bool p_blnModeless, bool p_blnWaitModeless)
{
    d->m_blnConfirmed = false;
    if (!p_objDS->CanUserEdit() && !p_objDS->CanUserView()) {
        dataform::tellRefused("Modifica", *p_objDS);
        return {};
    }
    if (!p_objDS->CanUserEdit()) {
        // Shown only, modal and without owner whatever the caller asked.
        QWidget *none = nullptr;
        ShowRow(p_objDS, p_blnInvertParent, p_blnScrollRowsEnabled, none, false, false);
        return {};
    }
    dataform::PointerKeeper pointer;
    try {
        pointer.hourglass();
        Load();
        d->m_blnScrollRows = p_blnScrollRowsEnabled;
        d->m_objDS = p_objDS;
        d->noteOpener(p_objParentForm);
        if (p_objDS->DataClosed()) p_objDS->Refresh(true, false, false);
        else if (!p_objDS->RowAdding() && !p_objDS->RowChanging(false, false) && p_objDS->NeedRefresh())
            p_objDS->Refresh(true, false, false);
        d->listenToConnection(p_objDS);
        d->m_vntFields = com::Variant(com::SafeArray::create1D(0, -1));
        d->m_blnNewRow = false;
        d->m_blnShowOnly = false;
        d->m_blnInvertParent = p_blnInvertParent;
        d->m_blnPanelComposed = false;
        d->m_blnTransStarted = false;
        d->beginOwnTransaction();
        d->LoadTableOptions(p_objDS);
        d->cdpControls->setAutoCompile(false);
        d->cdpControls->setDisableExtendedFunctions(clsKestrelForm::Implicit()->DisableExtendedFunctions());
        d->m_blnLockedByOther = p_objDS->LockedRowByOther();
        d->FillFunctionList();
        d->ConfigureForm(true, false);
        d->BuildAssociationMenus();
        d->cdpControls->setInitialFocusedFieldName(p_strInitialFocusedFieldName);
        pointer.restore();
        d->ShowAndWait(p_objParentForm, p_blnModeless, p_blnWaitModeless);
        return d->m_blnConfirmed ? d->m_vntRowOID : com::Variant();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in modifica dati \r") + e.description());
        pointer.restore();
        d->rollbackOwnTransaction();
        Unload();
        return {};
    }
}

com::Variant frmDataFormEx::EditRowFields(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strOnlyFieldNames,
                                          const QString &p_strOnlyGroupNames, const QString &p_strExcludeFieldNames,
                                          const QString &p_strExcludeGroupNames,
                                          const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled,
                                          bool p_blnInvertParent, const QString &p_strTitleMessage,
                                          bool p_blnAllFieldsInMainGroup, QWidget *&p_objParentForm)
{
    d->m_strContextName = QStringLiteral("Flds:") + p_strOnlyFieldNames + QLatin1Char(';') + p_strOnlyGroupNames
                          + QLatin1Char(';') + p_strExcludeFieldNames + QLatin1Char(';') + p_strExcludeGroupNames;
    d->cdpControls->setOnlyFieldNames(p_strOnlyFieldNames);
    d->cdpControls->setOnlyGroupNames(p_strOnlyGroupNames);
    d->cdpControls->setExcludeFieldNames(p_strExcludeFieldNames);
    d->cdpControls->setExcludeGroupNames(p_strExcludeGroupNames);
    if (p_blnAllFieldsInMainGroup) d->cdpControls->setAllFieldsInMainGroup(true);
    if (!p_strTitleMessage.isEmpty()) d->cdpControls->setTitleDescription(p_strTitleMessage);
    return EditRow(p_objDS, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnScrollRowsEnabled, p_objParentForm,
                   false, false);
}

void frmDataFormEx::ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                            bool p_blnScrollRowsEnabled, QWidget *&p_objParentForm, bool p_blnModeless,
                            bool p_blnWaitModeless)
{
    dataform::PointerKeeper pointer;
    try {
        pointer.hourglass();
        if (!p_objDS->CanUserView()) {
            dataform::tellRefused("Visualizzazione", *p_objDS);
            d->m_blnConfirmed = false;
            return;
        }
        Load();
        d->m_objDS = p_objDS;
        d->listenToConnection(p_objDS);
        d->m_vntFields = com::Variant(com::SafeArray::create1D(0, -1));
        d->m_blnNewRow = false;
        d->m_blnShowOnly = true;
        d->m_blnInvertParent = p_blnInvertParent;
        d->m_blnPanelComposed = false;
        d->m_blnScrollRows = p_blnScrollRowsEnabled;
        d->LoadTableOptions(p_objDS);
        d->cdpControls->setAutoCompile(false);
        d->cdpControls->setDisableExtendedFunctions(clsKestrelForm::Implicit()->DisableExtendedFunctions());
        if (p_objDS->ColExistOID()) d->m_blnLockedByOther = p_objDS->LockedRowByOther();
        d->FillFunctionList();
        d->ConfigureForm(true, false);
        d->BuildAssociationMenus();
        pointer.restore();
        d->ShowAndWait(p_objParentForm, p_blnModeless, p_blnWaitModeless);
    } catch (const com::ComError &e) {
        pointer.restore();
        modForm::ShowError(e, QStringLiteral("Errore in visualizzazione dati \r") + e.description());
        Unload();
    }
}

// ---- the form's life -------------------------------------------------------------------------

void frmDataFormEx::Form_Load() { d->load(); }

void frmDataFormEx::Form_Activate() { d->activate(); }

void frmDataFormEx::focusInEvent(QFocusEvent *e)
{
    ui::Form::focusInEvent(e);
    if (!d->m_blnPanelComposed && d->m_objDS) d->ComposePanel();
}

void frmDataFormEx::Form_QueryUnload(bool &cancel, int16_t) { d->queryUnload(cancel); }

void frmDataFormEx::Form_Unload(bool &) { d->unload(); }

void frmDataFormEx::Form_Resize() { d->resize(); }

void frmDataFormEx::Form_KeyDown(int16_t &keyCode, int16_t shift) { d->keyDown(keyCode, shift); }

void frmDataFormEx::Impl::load()
{
    try {
        modForm::ApplyDialogFont(q);
        cdpControls->setFontNames(modForm::DialogFontName());
        if (const auto entry = clsKestrelForm::Default()) cdpControls->setAllFieldsInMainGroup(entry->AllFieldsInMainGroup());
        m_blnConfirmed = false;
        m_sngMinWidth = 0;
        m_sngBorderWidth = q->Width() - q->ScaleWidth();
        m_blnUnloaded = false;
        m_blnPanelComposed = false;
        m_objCustPanel = std::make_shared<clsCustomizePanel>();
        m_objCustPanel->Define(cdpControls);
        SetDefaultWidth();
        PlaceForm(-1, -1, -1);
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("[Load]"));
        QMetaObject::invokeMethod(q, [form = QPointer<frmDataFormEx>(q)] {
            if (form) form->Unload();
        }, Qt::QueuedConnection);
    }
}

void frmDataFormEx::Impl::activate()
{
    if (m_blnBusy || !m_objDS || m_objDS->Connection()->Querying()) return;
    try {
        if (!m_blnPanelComposed) {
            ComposePanel();
            // The row's fields take the focus first, as the panel leads the tab order.
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !cdpControls->isAncestorOf(focus)) cdpControls->setFocus(Qt::OtherFocusReason);
        }
        // Files named relative to a base folder need one: asked once, where
        // the archive has none yet.
        if (cdpControls->NeedFileBasePath() && !m_blnAskingBasePath && !m_objDS->Connection()->IsCustom()
            && m_objDS->RelativeBaseFilePath().isEmpty()) {
            m_blnAskingBasePath = true;
            const struct Reset {
                bool &flag;
                ~Reset() { flag = false; }
            } reset{m_blnAskingBasePath};
            mnuRelativeBaseFilePath_Click();
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        CancelPendingRow();
        q->Unload();
    }
}

void frmDataFormEx::Impl::CancelPendingRow()
{
    if (!m_objDS || m_blnShowOnly) return;
    try {
        if (!m_objDS->DataClosed() && !m_objDS->RowInvalid()) m_objDS->CancelRow();
    } catch (const com::ComError &) {
        // The row the activation could not show is dropped as far as it can be.
    }
}

void frmDataFormEx::Impl::queryUnload(bool &cancel)
{
    if (!m_objDS) return;
    try {
        if (cdpControls->RaisingEvent()) {
            const auto forms = ui::Forms::all();
            if (!forms.isEmpty() && forms.back() == q) return;
            cancel = true;
            if (!forms.isEmpty()) forms.back()->activateWindow();
            ui::Beep();
            return;
        }
        if (m_objDS->DataQuerying() || m_objDS->RowTransitionState(false) || m_objDS->Connection()->Querying()
            || m_blnBusy) {
            cancel = true;
            if (m_objDS->Events()->CancelExecution()) {
                cancel = ui::MsgBox(QStringLiteral("Vuoi uscire senza attendere ?"),
                                    ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                         != ui::vbYes;
                return;
            }
            if (ConfirmAbandon(QStringLiteral("L'operazione corrente non risulta ancora completata...")))
                m_objDS->RaiseCancelExecution(true);
            return;
        }
        if (!m_blnConfirmed) {
            bool error = false;
            if (!AbandonRow(error)) {
                if (!error
                    || ui::MsgBox(QStringLiteral("Vuoi uscire comunque ?"),
                                  ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                           != ui::vbYes) {
                    cancel = true;
                    return;
                }
            }
        }
        if (m_objGridSetting) {
            StorePlacement();
            if (m_objGridSetting->SettingsChanged()) m_objGridSetting->SaveSetting();
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("[QueryUnload]"));
    }
}

void frmDataFormEx::Impl::unload()
{
    stopListening();
    if (m_objCnnEvents && m_queryWatch) m_objCnnEvents->removeListener(m_queryWatch.get());
    m_queryWatch.reset();
    m_objCnnEvents.reset();
    m_objDS.reset();
    m_objCustPanel.reset();
    m_vntFields = com::Variant();
    m_objLastFocused = nullptr;
    m_strContextName.clear();
    m_blnUnloaded = true;
    tmFunc->setEnabled(false);
    SetBusy(false);
}

// The help page of the table's data form, for the field worked in last:
// opened by the desktop, or edited when the library edits its help.
void frmDataFormEx::Impl::helpPage()
{
    QString application, data, folder;
    if (m_objDS) {
        application = m_objDS->Database()->AppName().toString();
        data = m_objDS->ObjectName();
        folder = m_objDS->RelativeBaseFilePath();
    } else {
        folder = modGlobal::GetRelativeBaseFilePath({}, false);
    }
    const QString item = m_objDS ? cdpControls->LastActiveFieldName() : QString();
    QString page = kforms::modOSWinUtil::GetHelpPageFileName(application, data, QStringLiteral("DataForm"), item,
                                                     QStringLiteral(".htm"), folder);
    const auto entry = clsKestrelForm::Default();
    if (entry && entry->HelpEditMode()) {
        QString title = QStringLiteral("Application Help - ") + application;
        frmHTMLEditor editor;
        editor.Edit(page, title, false, nullptr);
    } else {
        ::modOSWinUtil::ShellExecuteFile(page);
    }
}

void frmDataFormEx::Impl::ShowAndWait(QWidget *parent, bool modeless, bool wait)
{
    m_blnUnloaded = false;
    m_blnModeless = modeless;
    if (modeless && wait) {
        // The caller waits while every window goes on working; the wait
        // ends when this window unloads.
        QEventLoop loop;
        QObject::connect(q, &ui::Form::unloaded, &loop, &QEventLoop::quit);
        modForm::ShowFormSafe(q, parent, true);
        if (q->isLoaded() && q->isVisible()) loop.exec();
        return;
    }
    modForm::ShowFormSafe(q, parent, modeless);
}

} // namespace kforms
