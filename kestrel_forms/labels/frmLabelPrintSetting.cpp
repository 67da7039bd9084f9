/*
 * Builds the window that edits a label print profile: data table, report name, printer, label
 * measures and the script that draws the label. The constructor creates the controls from a design
 * table, finds them by name and connects their signals. Define must then supply the database
 * before Form_Load lists its tables; the controls stay disabled at first, apart from the table
 * list and the exit button. Separate functions supply the starting script and convert the fields
 * to and from a text file.
 */
#include "kestrel_forms/labels/frmLabelPrintSetting.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/labels/frmLabelPreview.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "printing/PainterSurface.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Impostazione stampa etichette",
    .Width = 9810,
    .Height = 6765,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

// Shared properties of the captioned buttons in the bottom panel. The tip may be null, as for
// cmdCancel; buttons with another font or look spell out their properties in the table.
constexpr ui::ControlProps button(const char *caption, const char *tip, int tab)
{
    return {.Caption = caption, .Font = {"Arial", 8.25, true}, .ToolTipText = tip, .TabIndex = tab,
            .Container = "pnlBottom", .Look = vy::ictSmallBaseLong};
}

// The constructor finds controls by the names given here, so a rename must be made in both places.
// Positions of controls with a Container count from that container: cmdOK's top of 660 lies within
// pnlBottom, which itself starts at 5550 and, being 1215 high, ends at the form's height of 6765.
const ui::ControlDesign kControls[] = {
    {"lblTable", Label, {120, 150, 1440, 255}, {.Caption = "Sorgente Dati:"}},
    {"cbTableSel", ComboBox, {1620, 105, 3555, 315}, {.TabIndex = 0, .Style = ui::vbComboDropdownList, .Sorted = true}},
    {"cbReportName", ComboBox, {1620, 480, 3555, 315}, {.ToolTipText = "Nome identificativo del Report", .TabIndex = 1}},
    {"lblPrinter", Label, {5340, 150, 960, 255}, {.Caption = "Stampante:"}},
    {"cboPrinter", ComboBox, {6300, 105, 2700, 315}, {.ToolTipText = "Stampante etichette", .TabIndex = 2}},
    {"cmdPrnSetting", ctlVyCommand, {9060, 105, 435, 315},
     {.Caption = "...", .ToolTipText = "Impostazione stampanti", .TabIndex = 3, .Look = vy::ictSmallBaseShort}},
    {"chkPrinterSelection", CheckBox, {6300, 510, 2700, 255},
     {.Caption = "Selezionabile", .ToolTipText = "Indica che l'utente deve selezionare la stampante", .TabIndex = 4}},
    {"lblColumns", Label, {120, 960, 2460, 255}, {.Caption = "Numero di Etichette per Riga:"}},
    {"txtColumns", MaskEdBox, {2640, 915, 495, 315},
     {.ToolTipText = "Numero di etichette stampabili nella stessa riga del modulo", .TabIndex = 5}},
    {"lblLabelHeight", Label, {3300, 960, 1920, 255}, {.Caption = "Altezza Etichetta (mm):"}},
    {"txtLabelHeight", MaskEdBox, {5280, 915, 855, 315}, {.ToolTipText = "Altezza di ogni etichetta (millimetri)", .TabIndex = 6}},
    {"lblLabelWidth", Label, {6300, 960, 1680, 255}, {.Caption = "Larghezza (mm):"}},
    {"txtLabelWidth", MaskEdBox, {8040, 915, 855, 315},
     {.ToolTipText = "Larghezza di ogni etichetta (millimetri)", .TabIndex = 7}},
    {"lblLabelTop", Label, {120, 1365, 2460, 255}, {.Caption = "Margine Superiore (mm):"}},
    {"txtLabelTop", MaskEdBox, {2640, 1320, 855, 315},
     {.ToolTipText = "Margine superiore della prima etichetta (millimetri)", .TabIndex = 8}},
    {"lblLabelLeft", Label, {3660, 1365, 1560, 255}, {.Caption = "Sinistro (mm):"}},
    {"txtLabelLeft", MaskEdBox, {5280, 1320, 855, 315},
     {.ToolTipText = "Margine sinistro della prima etichetta (millimetri)", .TabIndex = 9}},
    {"lblModuleHeight", Label, {6300, 1365, 1680, 255}, {.Caption = "Altezza Modulo (mm):"}},
    {"txtModuleHeight", MaskEdBox, {8040, 1320, 855, 315},
     {.ToolTipText = "Eventuali dimensioni verticale di ogni modulo per salto pagina (millimetri), impostare 0 per "
                     "quella predefinita",
      .TabIndex = 10}},
    {"lblCopy", Label, {120, 1770, 2460, 255}, {.Caption = "Numero di Copie:"}},
    {"txtCopy", MaskEdBox, {2640, 1725, 495, 315}, {.ToolTipText = "Numero di copie per ogni etichetta", .TabIndex = 11}},
    {"chkHorizontal", CheckBox, {3300, 1755, 2820, 255},
     {.Caption = "Orientamento Orizzontale:", .ToolTipText = "Orienta i moduli orizzontalmente (ruota di 90 gradi)",
      .TabIndex = 12}},
    {"chkEnableLabelAlignment", CheckBox, {6300, 1755, 3240, 255},
     {.Caption = "Richiedi Posizione Iniziale Etichette:",
      .ToolTipText = "Richiede all'utente il numero di eventuali etichette da saltare", .TabIndex = 13}},
    {"lblScript", Label, {75, 2055, 5340, 225},
     {.Caption = "VB Script di composizione comandi per la stampa dell'etichetta:", .Font = {.Bold = true}}},
    {"lblLine", Label, {75, 2310, 1200, 225}, {.Caption = "Line 0/0"}},
    {"cmdSearch", ctlVyCommand, {5460, 2265, 1320, 285},
     {.Caption = "CERCA [F3]", .Font = {"Arial", 8.25, true}, .TabIndex = 24, .Look = vy::ictSmallBaseLong}},
    {"cmdInstruction", ctlVyCommand, {6840, 2265, 1320, 285},
     {.Caption = "Istruzioni", .Font = {"Arial", 8.25, true}, .TabIndex = 25, .Look = vy::ictSmallBaseLong}},
    {"cmdField", ctlVyCommand, {8220, 2265, 1320, 285},
     {.Caption = "Campi >>", .Font = {"Arial", 8.25, true}, .TabIndex = 26, .Look = vy::ictSmallBaseLong}},
    {"txtVBScript", MultiLineTextBox, {75, 2550, 9660, 3000}, {.Font = {"Courier New", 9}, .TabIndex = 14}},
    {"picPreview", PictureBox, {5400, 2610, 4335, 2940}, {.Visible = false, .BackColor = 0xFFFFFF}},
    {"pnlBottom", Frame, {0, 5550, 9810, 1215}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"cmdTest", ctlVyCommand, {120, 120, 1680, 375}, button("&Test / Stampa", "Esegue il test di stampa", 15)},
    {"cmdPreview", ctlVyCommand, {1860, 120, 1560, 375}, button("&Anteprima", "Attiva l'anteprima di stampa", 16)},
    {"chkAutoPreview", CheckBox, {3480, 180, 255, 255},
     {.ToolTipText = "Mantiene visibile l'anteprima durante la modifica del codice di stampa", .TabIndex = 17,
      .Container = "pnlBottom", .ForeColor = 0x0000FF}},
    {"cmdLoad", ctlVyCommand, {3840, 120, 1320, 375},
     button("&Importa", "Attiva l'importazione delllo Script di stampa", 18)},
    {"cmdSave", ctlVyCommand, {5220, 120, 1320, 375},
     button("&Esporta", "Attiva l'esportazione delllo Script di stampa", 19)},
    {"cmdDelete", ctlVyCommand, {6600, 120, 480, 375},
     {.Caption = "r", .Font = {"Webdings", 9.75}, .ToolTipText = "Elimina lo script di stampa corrente", .TabIndex = 20,
      .Container = "pnlBottom", .Look = vy::ictSmallBaseShort}},
    {"cmdDefault", ctlVyCommand, {8040, 120, 1680, 375},
     button("Imposta &Predefinito", "Imposta lo script di stampa predefinito", 21)},
    {"lblNote", Label, {120, 960, 5760, 225},
     {.Caption = "N.B.: Tutte le posizioni e dimensioni sono espresse in millimetri", .Font = {.Italic = true},
      .Container = "pnlBottom"}},
    {"lblErrorMsg", Label, {120, 540, 5760, 405},
     {.Font = {.Bold = true}, .Container = "pnlBottom", .ForeColor = 0x000080}},
    {"cmdOK", ctlVyCommand, {6000, 660, 1560, 375}, button("&Salva", "Salva lo script di stampa", 22)},
    {"cmdCancel", ctlVyCommand, {7620, 660, 1560, 375}, button("&Esci", nullptr, 23)},
};

// The name by which profiles() finds the table of saved profiles in the database.
const QString kProfileTable = QStringLiteral("TabStampaEtichette");

} // namespace

QString DefaultLabelScript()
{
    // Each entry is one line, and the join puts CR LF between them, so the text ends at End
    // Function without a break. The TxtOut line is a commented example: left as it is, the script
    // sets a font, draws nothing and returns True.
    return QStringList{QStringLiteral("' ") + QString(71, QLatin1Char('=')),
                       QStringLiteral("' Composizione del codice per la stampa dell'etichetta"),
                       QStringLiteral("Function PrintLabel(ds, prn)"),
                       QString(),
                       QStringLiteral("  ' Sono supportati i seguenti metodi aggiuntivi:"),
                       QStringLiteral("  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / "
                                      "impostare le variabili"),
                       QStringLiteral("  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili"),
                       QStringLiteral("  ' prn.CopyCount riporta il numero di copia corrente"),
                       QString(),
                       QString(),
                       QStringLiteral("  prn.SetFont 13, True, False, \"MS San Serif\""),
                       QStringLiteral("  'prn.TxtOut 0, 0, ds.FormattedColValue(\"[NomeCampo]\")"),
                       QString(),
                       QStringLiteral("  ' Impostare False per annullare la stampa"),
                       QStringLiteral("  ' Impostare prn.IgnoreLabel per ignorare l'etichetta corrente"),
                       QStringLiteral("  PrintLabel = True"),
                       QString(),
                       QStringLiteral("End Function")}
        .join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- the script file

QByteArray LabelScriptFileText(const LabelScriptFields &f)
{
    const QString crlf = QStringLiteral("\r\n");
    // The header lines start with an apostrophe, so VBScript reads them as comments, and the
    // script follows unchanged. Three columns in horizontal orientation give '#Columns=3 and
    // '#HorizontalOrientation=1. The key names must match those in ApplyLabelScriptFile, which
    // compares them with case.
    QString text = QStringLiteral("'#ReportName=") + f.reportName + crlf + QStringLiteral("'#Columns=") + f.columns +
                   crlf + QStringLiteral("'#LabelHeight=") + f.labelHeight + crlf + QStringLiteral("'#LabelWidth=") +
                   f.labelWidth + crlf + QStringLiteral("'#LabelTop=") + f.labelTop + crlf +
                   QStringLiteral("'#LabelLeft=") + f.labelLeft + crlf + QStringLiteral("'#ModuleHeight=") +
                   f.moduleHeight + crlf + QStringLiteral("'#HorizontalOrientation=") +
                   (f.horizontal ? QStringLiteral("1") : QStringLiteral("0")) + crlf +
                   QStringLiteral("'#EnableLabelAlignment=") +
                   (f.enableLabelAlignment ? QStringLiteral("1") : QStringLiteral("0")) + crlf +
                   QStringLiteral("'#CopyNumber=") + f.copyNumber + crlf + f.script;
    // The file is ANSI bytes, and the import decodes it with the matching fromAnsi.
    return vb::toAnsi(text);
}

void ApplyLabelScriptFile(const QByteArray &bytes, LabelScriptFields &f)
{
    // Changes only the fields the file names; a key that is absent leaves its field as it was. The
    // script is the exception and is replaced in any case.
    QString text = vb::fromAnsi(bytes);
    // Lines end at CR LF, or at a CR or LF alone, as the old line reading did.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone CRs are converted after the CR LF pairs; the other way round, each pair would become
    // two line ends and add an empty line.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end at the very end of the file makes split return one more, empty piece. It is
    // dropped so that the script does not gain an empty line; just one is removed, so earlier
    // empty lines stay.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    QString script;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A header line needs both the '# start and an equals sign; a remark such as '# note stays
        // in the script. Header lines are recognised anywhere in the file, not only at its top.
        if (!line.startsWith(QLatin1String("'#")) || eq < 0) {
            // Each script line gets CR LF, the last one too, so a script exported without a final
            // line end comes back with one.
            script += line + QStringLiteral("\r\n");
            continue;
        }
        // For '#Columns=3 the equals sign is at 9, so the key is the 7 characters from 2, Columns,
        // and the value is 3. The first equals sign divides them, so a value may contain more. An
        // unknown key matches no branch below and its line is dropped, from the script as well.
        const QString key = line.mid(2, eq - 2), value = line.mid(eq + 1);
        if (key == QLatin1String("ReportName")) {
            // A name already entered wins over the one in the file, so importing into a named
            // profile does not rename it.
            if (f.reportName.isEmpty()) f.reportName = value;
        } else if (key == QLatin1String("Columns")) f.columns = value;
        else if (key == QLatin1String("LabelHeight")) f.labelHeight = value;
        else if (key == QLatin1String("LabelWidth")) f.labelWidth = value;
        else if (key == QLatin1String("LabelTop")) f.labelTop = value;
        else if (key == QLatin1String("LabelLeft")) f.labelLeft = value;
        else if (key == QLatin1String("ModuleHeight")) f.moduleHeight = value;
        else if (key == QLatin1String("CopyNumber")) f.copyNumber = value;
        else if (key == QLatin1String("HorizontalOrientation")) f.horizontal = modOSWinUtil::TextToBoolean(value);
        else if (key == QLatin1String("EnableLabelAlignment")) f.enableLabelAlignment = modOSWinUtil::TextToBoolean(value);
    }
    f.script = script;
}

// ---------------------------------------------------------------- the window

frmLabelPrintSettingForm::frmLabelPrintSettingForm(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmLabelPrintSetting"));
    // Must come before the lookups below, which find the controls it creates.
    ui::buildForm(this, kForm, kControls);
    cbTableSel = ui::control<ui::ComboBox>(this, "cbTableSel");
    cbReportName = ui::control<ui::ComboBox>(this, "cbReportName");
    cboPrinter = ui::control<ui::ComboBox>(this, "cboPrinter");
    chkPrinterSelection = ui::control<ui::CheckBox>(this, "chkPrinterSelection");
    chkHorizontal = ui::control<ui::CheckBox>(this, "chkHorizontal");
    chkEnableLabelAlignment = ui::control<ui::CheckBox>(this, "chkEnableLabelAlignment");
    chkAutoPreview = ui::control<ui::CheckBox>(this, "chkAutoPreview");
    txtColumns = ui::control<ui::MaskEdBox>(this, "txtColumns");
    txtLabelHeight = ui::control<ui::MaskEdBox>(this, "txtLabelHeight");
    txtLabelWidth = ui::control<ui::MaskEdBox>(this, "txtLabelWidth");
    txtLabelTop = ui::control<ui::MaskEdBox>(this, "txtLabelTop");
    txtLabelLeft = ui::control<ui::MaskEdBox>(this, "txtLabelLeft");
    txtModuleHeight = ui::control<ui::MaskEdBox>(this, "txtModuleHeight");
    txtCopy = ui::control<ui::MaskEdBox>(this, "txtCopy");
    txtVBScript = ui::control<ui::MultiLineTextBox>(this, "txtVBScript");
    lblErrorMsg = ui::control<QLabel>(this, "lblErrorMsg");
    picPreview = ui::controlNamed(this, "picPreview");
    pnlBottom = ui::controlNamed(this, "pnlBottom");
    cmdTest = ui::control<vy::ctlVyCommand>(this, "cmdTest");
    cmdPreview = ui::control<vy::ctlVyCommand>(this, "cmdPreview");
    cmdLoad = ui::control<vy::ctlVyCommand>(this, "cmdLoad");
    cmdSave = ui::control<vy::ctlVyCommand>(this, "cmdSave");
    cmdDelete = ui::control<vy::ctlVyCommand>(this, "cmdDelete");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    cmdDefault = ui::control<vy::ctlVyCommand>(this, "cmdDefault");
    cmdPrnSetting = ui::control<vy::ctlVyCommand>(this, "cmdPrnSetting");
    lblErrorMsg->setWordWrap(true);
    txtVBScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The two counts get a mask of two places. The five measures get no mask, only a limit of 64
    // characters.
    for (ui::MaskEdBox *m : {txtColumns, txtCopy}) m->setMask(QStringLiteral("9#"));
    for (ui::MaskEdBox *m : {txtLabelHeight, txtLabelWidth, txtLabelTop, txtLabelLeft, txtModuleHeight})
        m->setMaxLength(64);
    // The timer is not in the design table. Its parent is the form, which deletes it, and it stays
    // off until EnableControls finds automatic preview ticked. Once on, its interval is 1.5
    // seconds.
    tmPreviewRefresh = new ui::TimerControl(this);
    tmPreviewRefresh->setInterval(1500);
    tmPreviewRefresh->setEnabled(false);
    // The built-in preview has a page of its own at 96 dots per inch, apart from the one in
    // frmLabelPreview.
    m_previewPage = std::make_shared<printing::PictureSurface>(96);
    // The drawing shows on the picture box's inside, which covers its frame.
    previewClient = ui::control<ui::PictureBox>(this, "picPreview")->client();
    // Events of the inner widget pass through this form's event filter before the widget gets
    // them.
    previewClient->installEventFilter(this);

    connect(cbTableSel, &ui::ComboBox::Click, this, &frmLabelPrintSettingForm::cbTableSel_Click);
    // m_loading keeps the list from loading a profile while it is set, so that code can change the
    // selection without overwriting the fields.
    connect(cbReportName, &ui::ComboBox::Click, this, [this] {
        if (!m_loading) LoadProfile();
    });
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdOK_Click);
    connect(cmdDelete, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdDelete_Click);
    connect(cmdDefault, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdDefault_Click);
    connect(cmdSave, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdSave_Click);
    connect(cmdLoad, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdLoad_Click);
    connect(cmdPrnSetting, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdPrnSetting_Click);
    connect(cmdPreview, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdPreview_Click);
    connect(cmdTest, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdTest_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdCancel_Click);
    connect(chkAutoPreview, &ui::CheckBox::Click, this, &frmLabelPrintSettingForm::chkAutoPreview_Click);
    connect(tmPreviewRefresh, &ui::TimerControl::Timer, this, &frmLabelPrintSettingForm::tmPreviewRefresh_Timer);
    // The printer box is editable, so typing (Change) and picking from the list (Click) are both
    // connected.
    connect(cboPrinter, &ui::ComboBox::Change, this, &frmLabelPrintSettingForm::markModified);
    connect(cboPrinter, &ui::ComboBox::Click, this, &frmLabelPrintSettingForm::markModified);
    // A new field that belongs to the profile must be added to this list or to the check boxes
    // below to mark the profile as modified. chkAutoPreview is not among them and has its own
    // slot.
    for (ui::MaskEdBox *m : {txtColumns, txtLabelHeight, txtLabelWidth, txtLabelTop, txtLabelLeft, txtModuleHeight, txtCopy})
        connect(m, &ui::MaskEdBox::Change, this, &frmLabelPrintSettingForm::markModified);
    for (ui::CheckBox *c : {chkHorizontal, chkEnableLabelAlignment, chkPrinterSelection})
        connect(c, &ui::CheckBox::Click, this, &frmLabelPrintSettingForm::markModified);
    buildAssistance();
    cbTableSel->installEventFilter(this);
    cbReportName->installEventFilter(this);
}

frmLabelPrintSettingForm::~frmLabelPrintSettingForm() = default;

// Only stores its arguments, and must be called before the form loads, since Form_Load uses the
// database at once. onlyTableList holds table names separated by commas; an empty one puts no
// limit on the tables offered.
void frmLabelPrintSettingForm::Define(std::shared_ptr<clsDatabase> database, std::shared_ptr<clsConnection> connection,
                                      const QString &onlyTableList, const QString &defaultScript)
{
    m_objDatabase = std::move(database);
    m_objConnection = std::move(connection);
    m_strOnlyTableList = onlyTableList;
    m_strDefaultScript = defaultScript;
}

std::shared_ptr<clsDataSource> frmLabelPrintSettingForm::profiles(const QString &where) const
{
    // The table is looked up by name and opened on the connection given to Define, with the
    // condition passed on as it is. Both members must have been set.
    return m_objDatabase->Tables()->Item(com::Variant(kProfileTable))->GetDataSource(m_objConnection, where);
}

QString frmLabelPrintSettingForm::GetSelectedTableName() const
{
    // The list is sorted and filtered, so a row number says nothing about the table; the row's
    // item data holds the table's position in the database. A row must be selected before this is
    // called.
    const int position = cbTableSel->ItemData(cbTableSel->ListIndex());
    // The Variant holds a number here, so Item looks up by position; profiles() passes a string to
    // look up by name.
    return m_objDatabase->Tables()->Item(com::Variant(int16_t(position)))->ObjectName();
}

void frmLabelPrintSettingForm::Form_Load()
{
    // Both lists are emptied before they are filled, so loading the form again does not double
    // their entries.
    cboPrinter->clear();
    for (const ui::PrinterInfo &p : ui::Printers()) cboPrinter->AddItem(p.DeviceName);
    cbTableSel->clear();
    const auto tables = m_objDatabase->Tables();
    // The commas around the list and around each name make whole names match: ART,CLI becomes
    // ,ART,CLI, which contains ,CLI, but not ,CL,. Both sides are in upper case, so case does not
    // matter, but a blank after a comma in the list would prevent a match.
    const QString only = QLatin1Char(',') + m_strOnlyTableList.toUpper() + QLatin1Char(',');
    // Positions start at 1, and i is later stored as the row's data, so it must stay the database
    // position even when tables are skipped.
    for (int16_t i = 1; i <= tables->Count(); ++i) {
        const auto t = tables->Item(com::Variant(i));
        // System tables, temporary data and tables the user may not view are never offered, even
        // when the given list names them.
        if (t->SystemTable() || t->TemporaryData() || !t->CanUserView()) continue;
        // A table passes if the list holds either its ObjectName or its Name; only when both are
        // missing is it skipped.
        if (!m_strOnlyTableList.isEmpty() && !only.contains(QLatin1Char(',') + t->ObjectName().toUpper() + QLatin1Char(',')) &&
            !only.contains(QLatin1Char(',') + t->Name().toUpper() + QLatin1Char(',')))
            continue;
        cbTableSel->AddItem(t->Description());
        // A sorted list may insert the new row anywhere, and NewIndex tells where it went. With
        // Zone at position 1 and Articles at 2, Articles ends up in row 0 with data 2.
        cbTableSel->setItemData(cbTableSel->NewIndex(), i);
    }
    // Starts with no table chosen, which is the state Form_Activate looks for.
    cbTableSel->setListIndex(-1);
    cbReportName->setEditText(QString());
    // Reset after the lists are filled, because signals of cboPrinter lead to markModified and
    // could have set it.
    m_blnModified = false;
    lblErrorMsg->clear();
    lblLine->clear();
    // Nothing can be edited until a table is chosen; the table list and the exit button stay
    // usable.
    EnableControls(false);
    modForm::LoadFormPosition(this);
}

void frmLabelPrintSettingForm::Form_Activate()
{
    // A single table is chosen for the user. The test for no selection keeps this from happening
    // again when the window is activated later.
    if (cbTableSel->ListIndex() < 0 && cbTableSel->ListCount() == 1) cbTableSel->setListIndex(0);
}

// Works in two passes, over the form's direct children and then over those of pnlBottom, because
// the panel itself is left out of the first.
void frmLabelPrintSettingForm::EnableControls(bool enabled)
{
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = QLatin1Char(',') + w->objectName() + QLatin1Char(',');
        // pnlBottom must stay enabled, since Qt disables a widget's children with it and cmdCancel
        // would go too. The commas make whole names match, and widgets without a name are left
        // alone.
        if (QStringLiteral(",cbTableSel,cmdCancel,cdlg,pnlBottom,").contains(name) || w->objectName().isEmpty()) continue;
        w->setEnabled(enabled);
    }
    for (QWidget *w : pnlBottom->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != cmdCancel) w->setEnabled(enabled);
    // The timer runs only while the controls are enabled and automatic preview is ticked, so
    // disabling the form also stops the refresh.
    tmPreviewRefresh->setEnabled(enabled && chkAutoPreview->isChecked());
}

} // namespace kforms
