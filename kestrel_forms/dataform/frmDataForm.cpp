// The classic data form: its design, the making of its window, the entry
// points and the form's life (load, activation, close request, unload).

#include "kestrel_forms/dataform/frmDataForm.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/FileLists.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Dati",
    .Width = 6000,
    .Height = 3000,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedSingleForm,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kDarkBlue = 0x800000;  // the runtime's colours are BGR
constexpr int64_t kGrey = 0xE0E0E0;
constexpr int64_t kTipBack = 0x80000018; // the system's tool-tip colour
constexpr const char *kSerif = "Times New Roman";

// An element 0 of the field frame: hidden, the template of its array.
constexpr ui::ControlProps templ(ui::ControlProps p)
{
    p.Visible = false;
    p.Index = 0;
    p.Container = "frmScroll";
    p.TabStop = true;
    return p;
}

// A side button of the field frame: hidden until an editor places it.
constexpr ui::ControlProps sideButton(const char *caption, const char *toolTip, const char *font = nullptr)
{
    return {.Caption = caption, .Font = {font, font ? 9.75 : 0, true}, .ToolTipText = toolTip, .Visible = false,
            .TabStop = false, .Container = "frmScroll", .Style = ui::vbButtonGraphical, .BackColor = kGrey};
}

const ui::ControlDesign kControls[] = {
    {"frmClip", Frame, {0, 0, 6000, 2000}, {.TabStop = false, .BorderStyle = 0}},
    {"frmScroll", Frame, {0, 0, 6000, 2000}, {.TabStop = false, .Container = "frmClip", .BorderStyle = 0}},
    {"vsScroll", VScrollBar, {5745, 0, 255, 2000}, {.Visible = false, .TabStop = false, .Container = "frmClip"}},
    // The templates of the nine editor kinds and of the labels and heads.
    {"atxtString", TextBox, {0, 0, 3255, 360},
     templ({.Font = {kSerif, 11.25}, .ToolTipText = "[F2] Funzioni", .ForeColor = kDarkBlue})},
    {"acboSelection", ComboBox, {0, 0, 3255, 375},
     templ({.Font = {kSerif, 11.25}, .ToolTipText = "Seleziona", .Style = ui::vbComboDropdownList,
            .BackColor = 0xF0E0E0, .ForeColor = 0x400000})},
    {"achkBoolean", CheckBox, {0, 0, 195, 315}, templ({.ToolTipText = "[Spazio] oppure {Click} Selezione"})},
    {"atxtDateTime", TextBox, {0, 0, 3255, 360},
     templ({.Font = {kSerif, 11.25}, .ToolTipText = "[+] Modifica", .BackColor = kTipBack, .ForeColor = kDarkBlue})},
    {"atxtMultiLine", MultiLineTextBox, {0, 0, 3255, 645},
     templ({.Font = {"Courier New", 9.75}, .ToolTipText = "{Doppio Click} oppure [F2] Funzioni"})},
    {"atxtBlobText", MultiLineTextBox, {0, 0, 3255, 675},
     templ({.Font = {"Courier New", 9.75}, .ToolTipText = "{Doppio Click} oppure [F2] Funzioni"})},
    {"amskCustom", MaskEdBox, {0, 0, 3255, 345},
     templ({.Font = {kSerif, 11.25}, .ToolTipText = "[F2] Funzioni", .ForeColor = kDarkBlue})},
    {"atxtReference", TextBox, {0, 0, 3255, 360},
     templ({.Font = {kSerif, 11.25}, .ToolTipText = "[+] Imposta - [/] Modifica - {Doppio Click} Funzioni",
            .BackColor = kTipBack, .ForeColor = kDarkBlue})},
    {"aflxMultiRef", MSFlexGrid, {0, 0, 3255, 1575},
     templ({.Font = {kSerif, 9.75}, .ToolTipText = "[+] Agg. - [-] Togli - [/] Modifica - [F8] Dettagli"})},
    {"alblCtrl", Label, {0, 0, 885, 255},
     templ({.Font = {kSerif, 11.25, true}, .BackColor = kGrey, .ForeColor = kDarkBlue})},
    {"alblParentHead", Label, {0, 0, 2145, 270},
     templ({.Font = {kSerif, 9.75, true, true}, .ToolTipText = "{Click} per Funzioni", .ForeColor = kDarkBlue})},
    {"alblTableDescription", Label, {0, 0, 2145, 390}, templ({.Font = {kSerif, 14.25, true, true}})},
    {"lblStatusHead", Label, {0, 0, 1605, 255},
     templ({.Font = {"Verdana", 9, false, true},
            .ToolTipText = "Indicatore dello stato di aggiunta/modifica dei dati relativi alla sezione",
            .ForeColor = 0xFF8080})},
    // The buttons that follow the active editor, the marker of its label and
    // the lists shown under it.
    {"cmdFind", CommandButton, {0, 0, 435, 360},
     {.Caption = "Ctrl", .ToolTipText = "Tasto [Ctrl] per identificare dati equivalenti", .Visible = false,
      .Enabled = false, .Container = "frmScroll", .Style = ui::vbButtonGraphical, .BackColor = kGrey}},
    {"cmdFunc", CommandButton, {0, 0, 285, 360}, sideButton("F2", "Funzioni [F2]")},
    {"cmdRefAdd", CommandButton, {0, 0, 285, 300}, sideButton("+", "Imposta un altro elemento")},
    {"cmdRefDel", CommandButton, {0, 0, 285, 300}, sideButton("-", "Toglie l'elemento selezionato")},
    {"cmdViewRef", CommandButton, {0, 0, 285, 300}, sideButton("\u00bb", "[F8] Visualizza i dati completi")},
    {"cmdViewImage", CommandButton, {0, 0, 285, 360}, sideButton("\u25a6", "[F8]  Presentazione / Acquisizione")},
    {"lblFieldSign", Label, {0, 0, 180, 255},
     {.Caption = "4", .Font = {"Webdings", 9.75}, .Visible = false, .Container = "frmScroll", .ForeColor = 0xFF0000}},
    {"lstSelectionFieldHelp", ListBox, {0, 0, 3000, 1230},
     {.Font = {"Verdana", 8.25}, .Visible = false, .TabStop = false, .Container = "frmScroll", .BackColor = 0xF0E0E0}},
    {"flbFileSelection", FileListBox, {0, 0, 3000, 1230}, {.Visible = false, .Container = "frmScroll"}},
    // The command band.
    {"cmdOk", ctlVyCommand, {100, 2150, 1200, 645},
     {.Caption = "&Conferma", .Font = {kSerif, 11.25, true}, .ToolTipText = "Esce archiviando le modifiche",
      .Visible = false, .Look = vy::ictBigBase}},
    {"cmdCancel", ctlVyCommand, {1400, 2150, 1200, 405},
     {.Caption = "&Esci", .Font = {kSerif, 11.25, true, true}, .ToolTipText = "Esce annullando eventuali modifiche",
      .Visible = false, .Cancel = true, .Look = vy::ictBigBase}},
    {"cmdApply", ctlVyCommand, {2800, 2150, 1200, 645},
     {.Caption = "&Applica", .Font = {kSerif, 11.25}, .ToolTipText = "Archivia i dati senza uscire - [F3]",
      .Look = vy::ictBigBase}},
    {"udDataSeek", UpDown, {4000, 2150, 255, 645},
     {.ToolTipText = "Scorrimento dati - [F5] Successivo - [F6] Precedente"}},
    {"cmdAssociation", CommandButton, {4500, 2150, 495, 645},
     {.Caption = "\u21c4", .Font = {"DejaVu Sans", 14}, .ToolTipText = "[F9] Dati Associati", .Visible = false,
      .Style = ui::vbButtonGraphical}},
    {"cmdTools", CommandButton, {5100, 2150, 495, 645},
     {.Caption = "\u2699", .Font = {"DejaVu Sans", 14}, .ToolTipText = "[F10] Strumenti",
      .Style = ui::vbButtonGraphical}},
    {"chkAuto", CheckBox, {1400, 2560, 1005, 240},
     {.Caption = "Au&to [F4]",
      .ToolTipText = "Immissione assistita per velocizzare le operazioni  (premere [F4] per attivare/disattivare)",
      .Visible = false, .TabStop = false}},
    {"lnButtons", Line, {2, 2100, 5998, 2100}, {.Visible = false, .ForeColor = 0x808080}},
    {"sbMsg", StatusBar, {0, 2900, 6000, 405}, {.Align = ui::vbAlignBottom}},
};

frmDataForm::Maker &maker()
{
    static frmDataForm::Maker m;
    return m;
}

} // namespace

frmDataForm *frmDataForm::Create() { return maker() ? maker()() : new frmDataForm(); }

void frmDataForm::setMaker(Maker m) { maker() = std::move(m); }

frmDataForm::frmDataForm(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataForm"));
    ui::buildForm(this, kForm, kControls);
    d = std::make_unique<Impl>(this);
}

frmDataForm::~frmDataForm() = default;

std::shared_ptr<clsDataSource> frmDataForm::DataSource() const { return d->DataSource; }

// ---- the form's inner state -------------------------------------------------------------

frmDataForm::Impl::Impl(frmDataForm *form) : QObject(form), q(form)
{
    frmClip = ui::control<ui::Frame>(q, "frmClip");
    frmScroll = ui::control<ui::Frame>(q, "frmScroll");
    vsScroll = ui::control<ui::VScrollBar>(q, "vsScroll");
    cmdOk = ui::control<vy::ctlVyCommand>(q, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(q, "cmdCancel");
    cmdApply = ui::control<vy::ctlVyCommand>(q, "cmdApply");
    udDataSeek = ui::control<ui::UpDown>(q, "udDataSeek");
    cmdAssociation = ui::control<ui::CommandButton>(q, "cmdAssociation");
    cmdTools = ui::control<ui::CommandButton>(q, "cmdTools");
    chkAuto = ui::control<ui::CheckBox>(q, "chkAuto");
    lnButtons = ui::control<ui::Line>(q, "lnButtons");
    sbMsg = ui::control<ui::StatusBar>(q, "sbMsg");
    cmdFind = ui::control<ui::CommandButton>(q, "cmdFind");
    cmdFunc = ui::control<ui::CommandButton>(q, "cmdFunc");
    cmdRefAdd = ui::control<ui::CommandButton>(q, "cmdRefAdd");
    cmdRefDel = ui::control<ui::CommandButton>(q, "cmdRefDel");
    cmdViewRef = ui::control<ui::CommandButton>(q, "cmdViewRef");
    cmdViewImage = ui::control<ui::CommandButton>(q, "cmdViewImage");
    lblFieldSign = ui::control<QLabel>(q, "lblFieldSign");
    lstSelectionFieldHelp = ui::control<ui::ListBox>(q, "lstSelectionFieldHelp");
    flbFileSelection = ui::control<ui::FileListBox>(q, "flbFileSelection");

    atxtString = &ui::controlArray<QLineEdit>(q, "atxtString");
    atxtDateTime = &ui::controlArray<QLineEdit>(q, "atxtDateTime");
    atxtReference = &ui::controlArray<QLineEdit>(q, "atxtReference");
    acboSelection = &ui::controlArray<ui::ComboBox>(q, "acboSelection");
    achkBoolean = &ui::controlArray<ui::CheckBox>(q, "achkBoolean");
    atxtMultiLine = &ui::controlArray<ui::MultiLineTextBox>(q, "atxtMultiLine");
    atxtBlobText = &ui::controlArray<ui::MultiLineTextBox>(q, "atxtBlobText");
    amskCustom = &ui::controlArray<ui::MaskEdBox>(q, "amskCustom");
    aflxMultiRef = &ui::controlArray<ui::MSFlexGrid>(q, "aflxMultiRef");
    alblCtrl = &ui::controlArray<QLabel>(q, "alblCtrl");
    alblParentHead = &ui::controlArray<QLabel>(q, "alblParentHead");
    alblTableDescription = &ui::controlArray<QLabel>(q, "alblTableDescription");
    lblStatusHead = &ui::controlArray<QLabel>(q, "lblStatusHead");

    (*atxtReference)(0)->setReadOnly(true);
    (*atxtBlobText)(0)->setLineWrapMode(QPlainTextEdit::NoWrap);
    (*atxtMultiLine)(0)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblFieldSign->setText(QStringLiteral("\u25B6"));
    frmScroll->setFlat(true);
    frmClip->setFlat(true);

    tmFunc = new ui::TimerControl(q);
    tmFunc->setObjectName(QStringLiteral("tmFunc"));
    tmFunc->setEnabled(false);
    tmFunc->setInterval(1);
    tmListFieldHelp = new ui::TimerControl(q);
    tmListFieldHelp->setObjectName(QStringLiteral("tmListFieldHelp"));
    tmListFieldHelp->setEnabled(false);
    tmListFieldHelp->setInterval(150);

    sbMsg->Panels().Add({}, QStringLiteral("Info"), QStringLiteral("Informazioni sul campo"))->setAutoSize(ui::sbrSpring);
    sbMsg->Panels().Add({}, QStringLiteral("Tip"))->setAutoSize(ui::sbrContents);

    buildMenus();
    wireDesign();
}

frmDataForm::Impl::~Impl() = default;

// ---- entry points ---------------------------------------------------------------------------

QString frmDataForm::Impl::tablePresentationName() const
{
    return DataSource ? DataSource->Table()->PresentationName(false) : QString();
}

void frmDataForm::Impl::rollbackOwnTransaction()
{
    if (m_blnTransaction) {
        try {
            DataSource->Connection()->RollbackTrans(false);
        } catch (const com::ComError &) {
            // The connection is gone: nothing is left to undo.
        }
        m_blnTransaction = false;
    }
}

com::Variant frmDataForm::AddRow(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntFields)
{
    com::Variant result;
    dataform::PointerKeeper pointer;
    try {
        const QString name = p_objDS->Table()->PresentationName(false);
        if (!p_objDS->CanUserAdd()) {
            dataform::tellRefused("Aggiunta", *p_objDS);
            d->m_blnConfirmed = false;
            return {};
        }
        pointer.hourglass();
        Load();
        setCaption(QStringLiteral("[  N U O V O  ] - ") + name);
        const com::Variant pairs = dataform::unwrapPairs(p_vntFields);
        bool invert = false;
        const auto table = p_objDS->Table();
        if (table->HaveParent()) {
            if (modGlobal::FindFieldValuePair(table->ParentReferenceName(), pairs) >= 0
                || modGlobal::FindFieldValuePair(table->ParentOIDColumnName(), pairs) >= 0
                || !table->ParentTable()->CanUserAdd()
                || (p_objDS->RowAdding() && !modOSWinUtil::IsNullOrEmpty(p_objDS->ParentRowOID())))
                invert = true;
        }
        d->InitDataForm(p_objDS, true, false, true, invert,
                        com::Variant(com::SafeArray::fromList({pairs})));
        if (table->HaveParent() && !d->m_strInitialFocusedField.isEmpty()) d->chkAuto->setValue(0);
        pointer.restore();
        d->m_blnConfirmed = false;
        Show(ui::vbModal);
        if (d->m_blnConfirmed) result = d->m_vntResultOID;
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in aggiunta dati:\r\r") + e.description());
        pointer.restore();
        d->rollbackOwnTransaction();
        Unload();
        return {};
    }
    return result;
}

com::Variant frmDataForm::EditRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                                  const QString &p_strInitialFocusedFieldName, bool p_blnScrollRowsEnabled)
{
    com::Variant result;
    d->m_blnConfirmed = false;
    const QString name = p_objDS->Table()->PresentationName(false);
    if (!p_objDS->CanUserEdit() && !p_objDS->CanUserView()) {
        dataform::tellRefused("Modifica", *p_objDS);
        return {};
    }
    if (!p_objDS->CanUserEdit()) {
        ShowRow(p_objDS, p_blnInvertParent, p_blnScrollRowsEnabled);
        return {};
    }
    dataform::PointerKeeper pointer;
    try {
        pointer.hourglass();
        Load();
        QString caption = QStringLiteral("[ VISUALIZZA / MODIFICA ] - ") + name;
        d->m_blnLockedByOther = p_objDS->RowAdding() ? false : p_objDS->LockedRowByOther();
        if (d->m_blnLockedByOther) caption += QStringLiteral(" - BLOCCATO");
        setCaption(caption);
        d->m_blnScrollData = p_blnScrollRowsEnabled;
        d->InitDataForm(p_objDS, false, false, true, p_blnInvertParent, {});
        d->m_strInitialFocusedField = p_strInitialFocusedFieldName;
        pointer.restore();
        Show(ui::vbModal);
        if (d->m_blnConfirmed) result = d->m_vntResultOID;
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in modifica dati \r") + e.description());
        pointer.restore();
        d->rollbackOwnTransaction();
        Unload();
        return {};
    }
    return result;
}

void frmDataForm::ShowRow(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnInvertParent,
                          bool p_blnScrollRowsEnabled)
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
        QString caption = QStringLiteral("[ VISUALIZZAZIONE ]");
        d->m_blnLockedByOther = p_objDS->RowAdding() ? false : p_objDS->LockedRowByOther();
        if (d->m_blnLockedByOther) caption += QStringLiteral(" - BLOCCATO");
        setCaption(caption);
        d->m_blnScrollData = p_blnScrollRowsEnabled;
        d->InitDataForm(p_objDS, false, true, true, p_blnInvertParent, {});
        pointer.restore();
        Show(ui::vbModal);
    } catch (const com::ComError &e) {
        pointer.restore();
        modForm::ShowError(e, QStringLiteral("Errore in visualizzazione dati \r") + e.description());
        Unload();
    }
}

// ---- the form's life -------------------------------------------------------------------------

void frmDataForm::Form_Load()
{
    modForm::ApplyDialogFont(this);
    d->m_blnConfirmed = false;
    d->m_blnTransaction = false;
    d->m_strSizedFields.clear();
    d->m_strMultiLineFields.clear();
}

void frmDataForm::Form_Activate() { d->activate(); }

void frmDataForm::Form_QueryUnload(bool &cancel, int16_t) { d->queryUnload(cancel); }

void frmDataForm::Form_Unload(bool &cancel) { d->unload(cancel); }

void frmDataForm::Form_KeyDown(int16_t &keyCode, int16_t shift) { d->formKeyDown(keyCode, shift); }

void frmDataForm::Form_KeyPress(int16_t &keyAscii) { d->formKeyPress(keyAscii); }

void frmDataForm::Form_KeyUp(int16_t &keyCode, int16_t shift) { d->formKeyUp(keyCode, shift); }

// ---- public members that other objects call ---------------------------------------------------

bool frmDataForm::TestHideControl(const QString &p_strFieldName) { return d->TestHideControl(p_strFieldName); }

com::Variant frmDataForm::GetFieldValue(const QString &p_strFieldName) { return d->GetFieldValue(p_strFieldName); }

bool frmDataForm::ValidTabStopField(const QString &p_strFieldName) { return d->ValidTabStopField(p_strFieldName); }

bool frmDataForm::InvalidEmptyField(const QString &p_strFieldName) { return d->InvalidEmptyField(p_strFieldName); }

bool frmDataForm::IsEmptyValue(const com::Variant &p_vntValue) { return dataform::isEmptyValue(p_vntValue); }

} // namespace kforms
