// The designer's window: its layout, its lists of printers, groups and
// sources, the enabling of its controls, the changed flag, resizing and
// closing.

#include "kestrel_forms/reports/frmCustomReportSetting.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const QString kAllReferences = QStringLiteral("[ tutti i riferimenti ]");

const ui::FormDesign kForm = {
    .Caption = "Impostazione Report",
    .Width = 9720,
    .Height = 6615,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .StartUpPosition = 2,
    .KeyPreview = true,
    .MinButton = false,
};

constexpr int64_t kBlue = 0x00C00000;
constexpr int64_t kListBack = 0x00F0E0E0;

constexpr ui::ControlProps label(const char *caption) { return {.Caption = caption}; }
constexpr ui::ControlProps box(const char *toolTip) { return {.ToolTipText = toolTip}; }
constexpr ui::ControlProps button(const char *caption, const char *toolTip, int look, ui::DesignFont font = {"Arial", 8.25, true},
                                  const char *container = "pnlBottom")
{
    return {.Caption = caption, .Font = font, .ToolTipText = toolTip, .Container = container, .Look = look};
}

const ui::ControlDesign kControls[] = {
    {"lblTableSel", Label, {60, 60, 1215, 255}, label("Sorgente Dati:")},
    {"cbTableSel", ComboBox, {1320, 30, 8325, 315},
     {.Font = {"Verdana", 8.25, true}, .ToolTipText = "Tabella di origine dei dati da stampare",
      .Style = ui::vbComboDropdownList, .BackColor = kListBack, .ForeColor = kBlue, .Sorted = true}},
    {"lblReportName", Label, {60, 420, 1215, 255}, label("Nome Report:")},
    {"cbReportName", ComboBox, {1320, 390, 3735, 315},
     {.Font = {"Verdana", 8.25}, .ToolTipText = "Nome identificativo del Report", .ForeColor = kBlue}},
    {"lblReportGroup", Label, {5160, 420, 1500, 255}, label("Contesto / Gruppo:")},
    {"cboReportGroup", ComboBox, {6690, 390, 2955, 315},
     {.Font = {"Verdana", 8.25}, .ToolTipText = "Nome identificativo del Report", .Style = ui::vbComboDropdownList,
      .ForeColor = kBlue}},
    {"lblPrinter", Label, {60, 780, 1215, 255}, label("Stampante:")},
    {"cboPrinter", ComboBox, {1320, 750, 5385, 315},
     {.Font = {"Verdana", 8.25}, .ToolTipText = "Selezione della stampante ", .BackColor = kListBack}},
    {"cmdPrnSetting", CommandButton, {6705, 735, 375, 360},
     {.Caption = "\xe2\x9a\x99", .ToolTipText = "Impostazione stampanti", .Style = 1}},
    {"chkPrinterSelection", CheckBox, {7110, 780, 1005, 255},
     {.Caption = "Selez.", .ToolTipText = "Indica che l'utente deve selezionare la stampante"}},
    {"lblCopy", Label, {8460, 780, 690, 255}, label("N.Copie:")},
    {"txtCopy", MaskEdBox, {9180, 750, 435, 315}, box("Numero di copie per ogni etichetta")},
    {"lblBackImage", Label, {60, 1170, 1215, 255}, label("Img. Sfondo:")},
    {"txtBackImage", TextBox, {1320, 1140, 5355, 285}, box("File con l'immagine di sfondo (max 150 dpi)")},
    {"cmdSelBackImage", CommandButton, {6690, 1140, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona l'immagine di sfondo (max 150 dpi)", .Style = 1}},
    {"lblBottomImageBorder", Label, {7110, 1170, 1650, 255}, label("Bordo Inferiore (mm):")},
    {"txtBottomImageBorder", MaskEdBox, {8790, 1140, 825, 285},
     box("Bordo inferiore dell'immagine nel modulo (millimetri)")},
    {"lblColumns", Label, {60, 1560, 2160, 255}, label("Numero di moduli per riga:")},
    {"txtColumns", MaskEdBox, {2250, 1530, 495, 285},
     box("Numero di moduli stampabili nella stessa riga (per copie multiple)")},
    {"lblReportHeight", Label, {3900, 1560, 1890, 255}, label("Altezza modulo (mm):")},
    {"txtReportHeight", MaskEdBox, {5820, 1530, 855, 285}, box("Altezza del modulo (millimetri)")},
    {"lblReportWidth", Label, {6780, 1560, 1530, 255}, label("Larghezza (mm):")},
    {"txtReportWidth", MaskEdBox, {8340, 1530, 915, 285}, box("Larghezza del modulo (millimetri)")},
    {"lblHorizontal", Label, {60, 1920, 2160, 255}, label("Orientamento orizzontale:")},
    {"chkHorizontal", CheckBox, {2250, 1900, 285, 255},
     box("Orienta i moduli orizzontalmente (ruota di 90 gradi)")},
    {"lblReportTop", Label, {2820, 1920, 2970, 255}, label("Margine Verticale modulo (mm):")},
    {"txtReportTop", MaskEdBox, {5820, 1890, 855, 285}, box("Margine superiore del modulo (millimetri)")},
    {"lblReportLeft", Label, {6780, 1920, 1530, 255}, label("Orizzontale (mm):")},
    {"txtReportLeft", MaskEdBox, {8340, 1890, 915, 285}, box("Margine sinistro del modulo (millimetri)")},
    {"lblReportRowsDim", Label, {60, 2280, 2160, 255}, label("Dimensione righe (mm):")},
    {"txtReportRowsDim", MaskEdBox, {2250, 2250, 495, 285},
     box("Dimensione (massima) di una riga del prospetto (millimetri), vedi anche prn.RowDimCur per variare in "
         "esecuzione")},
    {"lblReportRowsTop", Label, {2820, 2280, 2970, 255}, label("Margine Superiore area righe (mm):")},
    {"txtReportRowsTop", MaskEdBox, {5820, 2250, 855, 285},
     box("Margine superiore dell'area riservata alle righe del prospetto (millimetri)")},
    {"lblReportRowsBottom", Label, {6780, 2280, 1530, 255}, label("Inferiore (mm):")},
    {"txtReportRowsBottom", MaskEdBox, {8340, 2250, 915, 285},
     box("Margine inferiore dell'area riservata alle righe del prospetto (millimetri)")},
    {"lblScript", Label, {90, 2730, 3780, 195}, label("VB Script di composizione comandi per la stampa:")},
    {"lblLine", Label, {3900, 2730, 2025, 195},
     {.Caption = "Line 0/0", .Font = {"MS Sans Serif", 8.25, true}, .ToolTipText = "Numero di linea corrente"}},
    {"cmdInstruction", ctlVyCommand, {6780, 2580, 1410, 375},
     {.Caption = "Istruzioni", .Font = {"Arial", 8.25, true}, .Look = vy::ictSmallComboLeft}},
    {"cmdField", ctlVyCommand, {8220, 2580, 1410, 375},
     {.Caption = "Campi >>", .Font = {"Arial", 8.25, true}, .Look = vy::ictSmallComboRight}},
    {"txtVBScript", MultiLineTextBox, {60, 2955, 9600, 2535}, {.Font = {"Courier New", 9}}},
    {"pnlBottom", PictureBox, {0, 5520, 9720, 1095}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"Label4", Label, {210, 30, 6240, 255},
     {.Caption = "N.B.: Tutte le posizioni e dimensioni sono espresse in millimetri", .Container = "pnlBottom"}},
    {"cmdSearch", ctlVyCommand, {6555, 0, 1425, 375}, button("CERCA [F3]", "Cerca nello script", vy::ictBigBase)},
    {"cmdDefault", ctlVyCommand, {7980, 0, 1680, 375},
     button("Imposta &Predefinito", "Imposta lo script di stampa predefinito", vy::ictSmallBaseLong,
            {"Arial", 6.75, true})},
    {"cmdTest", ctlVyCommand, {30, 570, 1260, 435},
     button("&Test", "Esegue il test di stampa", vy::ictSmallComboLeft, {"Arial", 8.25})},
    {"cmdPreview", ctlVyCommand, {1290, 570, 1260, 435},
     button("&Anteprima", "Attiva l'anteprima di stampa", vy::ictSmallComboRight, {"Arial", 8.25})},
    {"cmdLoad", ctlVyCommand, {2760, 570, 1260, 435},
     button("&Importa", "Attiva l'importazione delllo Script di stampa", vy::ictSmallComboLeft, {"Arial", 8.25})},
    {"cmdSave", ctlVyCommand, {4020, 570, 1260, 435},
     button("&Esporta", "Attiva l' esportazione delllo Script di stampa", vy::ictSmallComboRight, {"Arial", 8.25})},
    {"cmdDelete", ctlVyCommand, {5910, 510, 630, 525},
     button("r", "Elimina lo script di stampa corrente", vy::ictBigBase, {"Webdings", 12, true})},
    {"cmdOK", ctlVyCommand, {6540, 495, 1530, 555},
     button("&Salva", "Salva lo script di stampa", vy::ictBigComboLeft, {"Arial", 9, true})},
    {"cmdCancel", ctlVyCommand, {8100, 495, 1530, 555}, button("&Esci", nullptr, vy::ictBigComboRight, {"Arial", 9, true})},
};

// The controls that stay enabled while no source is chosen.
bool alwaysEnabled(const QString &name)
{
    static const QStringList names = {"lblTableSel", "cbTableSel", "cmdCancel", "cdlg", "pnlBottom"};
    return names.contains(name);
}

QPointer<frmCustomReportSetting> &theWindow()
{
    static QPointer<frmCustomReportSetting> window;
    return window;
}

bool inList(const QString &list, const QString &name)
{
    return list.contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','));
}

} // namespace

frmCustomReportSetting &frmCustomReportSetting::instance()
{
    if (!theWindow()) theWindow() = new frmCustomReportSetting();
    return *theWindow();
}

frmCustomReportSetting::frmCustomReportSetting(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmCustomReportSetting"));
    ui::buildForm(this, kForm, kControls);
    cbTableSel = ui::control<ui::ComboBox>(this, "cbTableSel");
    cbReportName = ui::control<ui::ComboBox>(this, "cbReportName");
    cboReportGroup = ui::control<ui::ComboBox>(this, "cboReportGroup");
    cboPrinter = ui::control<ui::ComboBox>(this, "cboPrinter");
    chkPrinterSelection = ui::control<ui::CheckBox>(this, "chkPrinterSelection");
    chkHorizontal = ui::control<ui::CheckBox>(this, "chkHorizontal");
    txtCopy = ui::control<ui::MaskEdBox>(this, "txtCopy");
    txtBottomImageBorder = ui::control<ui::MaskEdBox>(this, "txtBottomImageBorder");
    txtColumns = ui::control<ui::MaskEdBox>(this, "txtColumns");
    txtReportHeight = ui::control<ui::MaskEdBox>(this, "txtReportHeight");
    txtReportWidth = ui::control<ui::MaskEdBox>(this, "txtReportWidth");
    txtReportTop = ui::control<ui::MaskEdBox>(this, "txtReportTop");
    txtReportLeft = ui::control<ui::MaskEdBox>(this, "txtReportLeft");
    txtReportRowsDim = ui::control<ui::MaskEdBox>(this, "txtReportRowsDim");
    txtReportRowsTop = ui::control<ui::MaskEdBox>(this, "txtReportRowsTop");
    txtReportRowsBottom = ui::control<ui::MaskEdBox>(this, "txtReportRowsBottom");
    txtBackImage = ui::control<QLineEdit>(this, "txtBackImage");
    txtVBScript = ui::control<ui::MultiLineTextBox>(this, "txtVBScript");
    txtVBScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    cdlg = new ui::CommonDialog(this);
    cdlg->setObjectName(QStringLiteral("cdlg"));
    txtColumns->setMask(QStringLiteral("9#"));
    txtCopy->setMask(QStringLiteral("9#"));
    txtColumns->setPromptChar(QStringLiteral(" "));
    txtCopy->setPromptChar(QStringLiteral(" "));

    connect(cbTableSel, &ui::ComboBox::Click, this, &frmCustomReportSetting::cbTableSel_Click);
    connect(cbReportName, &ui::ComboBox::Click, this, &frmCustomReportSetting::cbReportName_Click);
    for (ui::ComboBox *c : {cboPrinter, cboReportGroup})
        connect(c, &ui::ComboBox::Click, this, &frmCustomReportSetting::markChanged);
    for (ui::CheckBox *c : {chkHorizontal, chkPrinterSelection})
        connect(c, &ui::CheckBox::Click, this, &frmCustomReportSetting::markChanged);
    for (ui::MaskEdBox *b : {txtBottomImageBorder, txtColumns, txtReportHeight, txtReportWidth, txtReportTop,
                             txtReportLeft, txtReportRowsDim, txtReportRowsTop, txtReportRowsBottom})
        connect(b, &ui::MaskEdBox::Change, this, &frmCustomReportSetting::markChanged);
    connect(txtBackImage, &QLineEdit::textChanged, this, &frmCustomReportSetting::markChanged);
    makeEditor();
    auto click = [this](const char *name, void (frmCustomReportSetting::*handler)()) {
        connect(ui::control<vy::ctlVyCommand>(this, name), &vy::ctlVyCommand::Click, this, handler);
    };
    click("cmdOK", &frmCustomReportSetting::cmdOK_Click);
    click("cmdDelete", &frmCustomReportSetting::cmdDelete_Click);
    click("cmdDefault", &frmCustomReportSetting::cmdDefault_Click);
    click("cmdSearch", &frmCustomReportSetting::cmdSearch_Click);
    click("cmdLoad", &frmCustomReportSetting::importScript);
    click("cmdSave", &frmCustomReportSetting::exportScript);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdTest"), &vy::ctlVyCommand::Click, this, [this] { tryProfile(false); });
    connect(ui::control<vy::ctlVyCommand>(this, "cmdPreview"), &vy::ctlVyCommand::Click, this, [this] { tryProfile(true); });
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    connect(ui::control<ui::CommandButton>(this, "cmdSelBackImage"), &ui::CommandButton::Click, this,
            &frmCustomReportSetting::cmdSelBackImage_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdPrnSetting"), &ui::CommandButton::Click, this,
            &frmCustomReportSetting::cmdPrnSetting_Click);
}


void frmCustomReportSetting::EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                                         std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                                         bool &p_blnIncludeReference, bool &p_blnRequiredNote,
                                         QString &p_strContextNameList)
{
    m_objDatabase = std::move(p_objDatabase);
    m_objConnection = std::move(p_objConnection);
    m_strOnlyTableList = p_strOnlyTableList;
    m_blnIncludeReference = p_blnIncludeReference;
    m_blnRequiredNote = p_blnRequiredNote;
    m_strContextNameList = p_strContextNameList;
    if (isLoaded() && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    modForm::ShowFormSafe(this, p_objParentForm, true);
}

void frmCustomReportSetting::Form_Load()
{
    modForm::ApplyDialogFont(this);
    cboPrinter->Clear();
    for (const ui::PrinterInfo &p : ui::Printers()) cboPrinter->AddItem(p.DeviceName);
    cboPrinter->AddItem(QStringLiteral("\\ [ Microsoft Excel ]"));
    cboPrinter->AddItem(QStringLiteral("\\ [ Open Office Calc ]"));
    cboReportGroup->Clear();
    cboReportGroup->AddItem(QString());
    if (!m_strContextNameList.isEmpty())
        for (const QString &g : m_strContextNameList.split(QLatin1Char(','))) cboReportGroup->AddItem(g);
    buildSources();
    cbTableSel->setListIndex(-1);
    txtBackImage->clear();
    cbReportName->setText(QString());
    ui::control<QLabel>(this, "lblLine")->clear();
    m_blnChanged = false;
    m_strSearchText.clear();
    EnableEditControls(false);
    modForm::LoadFormPosition(this);
}

void frmCustomReportSetting::buildSources()
{
    m_colSources.clear();
    cbTableSel->Clear();
    const QString list = QLatin1Char(',') + m_strOnlyTableList.toUpper() + QLatin1Char(',');
    int key = 0;
    auto add = [&](const QString &text, const QString &source) {
        ++key;
        m_colSources.insert(QString::number(key), source);
        cbTableSel->AddItem(text);
        cbTableSel->setItemData(cbTableSel->NewIndex(), key);
    };
    const auto tables = m_objDatabase->Tables();
    for (int i = 1; i <= tables->Count(); ++i) {
        const auto table = tables->Item(com::Variant(int32_t(i)));
        if (table->SystemTable() || table->TemporaryData() || !table->CanUserView()) continue;
        const bool qualifies =
            m_strOnlyTableList.isEmpty() || inList(list, table->Name()) || inList(list, table->ObjectName());
        if (qualifies) add(table->Description(), table->Name());
        if (m_strOnlyTableList.isEmpty() && !qualifies) continue;
        int references = 0;
        for (auto t = table; t; t = t->HaveParent() ? t->ParentTable() : nullptr) {
            const auto refs = t->References();
            for (int r = 1; r <= refs->Count(); ++r) {
                const auto ref = refs->Item(r);
                if (!ref->CanUserView() || !ref->MultipleElements()) continue;
                const bool named = inList(list, table->Name() + QLatin1Char('.') + ref->Name()) ||
                                   inList(list, table->ObjectName() + QLatin1Char('.') + ref->Name());
                if (!(qualifies && m_blnIncludeReference) && !named) continue;
                add(table->Description() + QLatin1Char('.') + ref->PresentationName(), ref->CompleteName());
                ++references;
            }
        }
        if (references > 1)
            add(table->Description() + QLatin1Char('.') + kAllReferences,
                table->Name() + QLatin1Char('.') + kAllReferences);
    }
}

QString frmCustomReportSetting::GetSourceTableName() const
{
    const QString key = m_colSources.value(QString::number(cbTableSel->ItemData(cbTableSel->ListIndex())));
    return key.section(QLatin1Char('.'), 0, 0);
}

QString frmCustomReportSetting::GetSourceReferenceName() const
{
    const QString key = m_colSources.value(QString::number(cbTableSel->ItemData(cbTableSel->ListIndex())));
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : key.mid(dot + 1);
}

void frmCustomReportSetting::EnableEditControls(bool enabled)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || alwaysEnabled(w->objectName())) continue;
        if (w->parentWidget() && !w->parentWidget()->objectName().isEmpty() && w->parentWidget() != this &&
            w->parentWidget()->objectName() != QLatin1String("pnlBottom") && !w->parentWidget()->inherits("QFrame"))
            continue;   // the parts inside a control follow the control
        w->setEnabled(enabled);
    }
    enableMenus(enabled);
    if (cboReportGroup->ListCount() <= 1) cboReportGroup->setEnabled(false);
    ui::control<QLabel>(this, "lblReportGroup")->setEnabled(cboReportGroup->isEnabled());
}

void frmCustomReportSetting::Form_Activate()
{
    if (cbTableSel->ListCount() == 1 && cbTableSel->ListIndex() < 0) cbTableSel->setListIndex(0);
}

void frmCustomReportSetting::Form_Resize()
{
    if (WindowState() == ui::vbMinimized) return;
    auto *bottom = ui::control<QWidget>(this, "pnlBottom");
    const double top = ui::pixelsToTwipsY(txtVBScript->y());
    const double left = ui::pixelsToTwipsX(txtVBScript->x());
    const double h = ui::pixelsToTwipsY(bottom->height());
    auto *def = ui::control<QWidget>(this, "cmdDefault");
    const double b = ui::pixelsToTwipsX(def->x() + def->width());
    // The script box takes the room the window gives; a window made
    // smaller than its controls grows back to them.
    if (top + 2 * h <= ScaleHeight()) {
        txtVBScript->resize(txtVBScript->width(), ui::twipsToPixelsY(ScaleHeight() - h - top));
    } else if (WindowState() != ui::vbMaximized) {
        setHeight(Height() - ScaleHeight() + top + 2 * h);
    }
    if (b + left <= ScaleWidth()) {
        txtVBScript->resize(ui::twipsToPixelsX(ScaleWidth() - 2 * left), txtVBScript->height());
    } else if (WindowState() != ui::vbMaximized) {
        setWidth(Width() - ScaleWidth() + b + left);
    }
}

void frmCustomReportSetting::Form_QueryUnload(bool &, int16_t) { AskSaveChanges(); }

void frmCustomReportSetting::Form_Unload(bool &) { modForm::SaveFormPosition(this); }

void frmCustomReportSetting::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    if (keyCode == ui::vbKeyF3) {
        keyCode = 0;
        if (shift == 0 && !m_strSearchText.isEmpty()) FindInScript(m_strSearchText, true);
        else cmdSearch_Click();
    } else if (keyCode == ui::vbKeyA + 5 && shift == ui::vbCtrlMask && txtVBScript->hasFocus()) {
        // Ctrl+F in the script: the selected text is the one proposed.
        keyCode = 0;
        m_strSearchText = txtVBScript->SelText();
        cmdSearch_Click();
    }
}

} // namespace kforms
