/*
 * Lets the user choose the generator type, printer and folder for PDF output, and stores the
 * choice in modPDFPrint. The constructor builds the controls from the two design tables and
 * connects their handlers; Form_Load then fills them from the stored settings. Choosing a
 * generator also looks for a printer with a related name. Nothing is written back before OK has
 * checked both choices and the folder, and OK closes the dialog just when the generator check
 * succeeds.
 */
#include "quorvik/ui/printing/frmPDFParameters.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmSelectDir.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Printing.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const ui::FormDesign kParametersForm = {
    .Caption = "Parametri PDF",
    .Width = 6735,
    .Height = 2715,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The constructor finds these controls again by name, so a name changed here must be changed there
// too.
const ui::ControlDesign kParametersControls[] = {
    {"fraSettings", ui::kind::Frame, {120, 60, 6495, 1890}},
    {"lblProcessor", ui::kind::Label, {120, 300, 2100, 255}, {.Caption = "Tipo di Generatore:", .Container = "fraSettings"}},
    {"cboProcessor", ui::kind::ComboBox, {2280, 240, 3600, 315}, {.TabIndex = 0, .Container = "fraSettings", .Style = 2}},
    {"cmdDownload", ui::kind::CommandButton, {5940, 240, 375, 315}, {.Caption = "\u25BC", .ToolTipText = "Scarica il Software di Generazione", .TabIndex = 1, .Container = "fraSettings"}},
    {"lblPrinter", ui::kind::Label, {120, 780, 2100, 255}, {.Caption = "Stampante PDF:", .Container = "fraSettings"}},
    {"cboPrinter", ui::kind::ComboBox, {2280, 720, 3600, 315}, {.TabIndex = 2, .Container = "fraSettings", .Style = 2}},
    {"cmdPrnSetting", ui::kind::CommandButton, {5940, 720, 375, 315}, {.ToolTipText = "Impostazione stampanti", .TabIndex = 3, .Container = "fraSettings"}},
    {"lblDocDir", ui::kind::Label, {120, 1260, 2100, 255}, {.Caption = "Indirizzario documenti PDF:", .Container = "fraSettings"}},
    {"txtDocDir", ui::kind::TextBox, {2280, 1200, 3600, 315}, {.TabIndex = 4, .Container = "fraSettings"}},
    {"cmdSelDocDir", ui::kind::CommandButton, {5940, 1200, 375, 315}, {.Caption = "...", .TabIndex = 5, .Container = "fraSettings"}},
    {"cmdOK", vy::kind::ctlVyCommand, {3240, 2070, 1560, 495}, {.Caption = "&Ok", .TabIndex = 6, .Look = 1}},
    {"cmdCancel", vy::kind::ctlVyCommand, {4980, 2070, 1560, 495}, {.Caption = "&Esci", .TabIndex = 7, .Look = 2}},
};

// The position in this list is the stored generator type, 0 to 3: a new order would give saved
// settings another meaning, and a fifth entry needs the range in Form_Load widened.
// cboProcessor_Click goes by position 2 for the download button and compares these texts with
// printer names, so the wording matters as well.
const char16_t *const kGenerators[] = {u"PDFCreator V.0.9.6 o succ. (GNU license)", u"PDFCreator V.1.9.1 o succ. (GNU license)",
                                       u"Microsoft Print to PDF", u"CutePDF Writer o Custom PDF Writer"};

} // namespace

frmPDFParameters::frmPDFParameters(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmPDFParameters"_s);
    ui::buildForm(this, kParametersForm, kParametersControls);
    cboProcessor = ui::control<QComboBox>(this, "cboProcessor");
    for (const char16_t *g : kGenerators) cboProcessor->addItem(QString::fromUtf16(g));
    cboPrinter = ui::control<QComboBox>(this, "cboPrinter");
    txtDocDir = ui::control<QLineEdit>(this, "txtDocDir");
    txtDocDir->setReadOnly(true);
    txtDocDir->installEventFilter(this);
    cmdDownload = ui::control<ui::CommandButton>(this, "cmdDownload");
    cmdPrnSetting = ui::control<ui::CommandButton>(this, "cmdPrnSetting");
    cmdSelDocDir = ui::control<ui::CommandButton>(this, "cmdSelDocDir");
    cmdPrnSetting->setStyle(1); // graphical: the printer picture
    cmdPrnSetting->setPicture(std::make_shared<ui::Picture>(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16).toImage()));
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // activated comes with a choice by the user, not with setCurrentIndex; Form_Load therefore
    // calls the handler itself.
    connect(cboProcessor, &QComboBox::activated, this, &frmPDFParameters::cboProcessor_Click);
    connect(cmdDownload, &ui::CommandButton::Click, this, [this] {
        modOSWinUtil::ShellExecuteFile(modPDFPrint::GetPDFGeneratorDownloadPage(int16_t(cboProcessor->currentIndex())));
    });
    connect(cmdPrnSetting, &ui::CommandButton::Click, this, [] {
        ui::PrinterDialogRequest request;
        request.title = u"Impostazione stampanti"_s;
        request.flags = 68;
        ui::prompts().printerDialog(request);
    });
    connect(cmdSelDocDir, &ui::CommandButton::Click, this, [this] {
        kforms::frmSelectDir dialog;
        dialog.setSelectedDir(txtDocDir->text());
        dialog.Show(ui::vbModal, this);
        // An empty result leaves the folder as it was.
        if (!dialog.SelectedDir().isEmpty()) txtDocDir->setText(dialog.SelectedDir());
    });
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmPDFParameters::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
}

frmPDFParameters::~frmPDFParameters() = default;

void frmPDFParameters::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const int16_t type = modPDFPrint::GeneratorType();
    // A stored type outside 0 to 3 selects nothing, and cmdOK_Click then insists on a choice.
    cboProcessor->setCurrentIndex(type >= 0 && type <= 3 ? type : -1);
    txtDocDir->setText(modPDFPrint::DocumentFolder());
    cboPrinter->clear();
    // Stays -1 when the stored printer is not among those listed.
    int stored = -1;
    for (const ui::PrinterInfo &p : ui::Printers()) {
        cboPrinter->addItem(p.DeviceName);
        if (p.DeviceName == modPDFPrint::PrinterName()) stored = cboPrinter->count() - 1;
    }
    // A list filled from empty chooses its first entry: only the stored printer is.
    cboPrinter->setCurrentIndex(stored);
    // Called last because it needs both lists filled. Where a printer's name matches the
    // generator, it selects that printer over the stored one.
    cboProcessor_Click();
}

void frmPDFParameters::cboProcessor_Click()
{
    cmdDownload->setVisible(cboProcessor->currentIndex() != 2);
    const QString generator = cboProcessor->currentText().toUpper();
    // With no generator chosen, every printer name would contain the empty text and the first
    // named printer would be selected.
    if (generator.isEmpty()) return;
    for (int i = 0; i < cboPrinter->count(); ++i) {
        const QString printer = cboPrinter->itemText(i).toUpper();
        // Either text may be the longer one: "PDFCREATOR V.0.9.6 O SUCC. (GNU LICENSE)" contains
        // the printer "PDFCREATOR", while a printer name with extra words can contain "MICROSOFT
        // PRINT TO PDF". Without a match the printer stays as selected.
        if (!printer.isEmpty() && (printer.contains(generator) || generator.contains(printer))) {
            cboPrinter->setCurrentIndex(i);
            return;
        }
    }
}

void frmPDFParameters::cmdOK_Click()
{
    if (cboProcessor->currentIndex() < 0) {
        ui::MsgBox(u"Tipo di generatore PDF non specificato"_s, ui::vbOKOnly);
        cboProcessor->setFocus();
        return;
    }
    if (cboPrinter->currentIndex() < 0) {
        ui::MsgBox(u"Stampante non specificata"_s, ui::vbOKOnly);
        cboPrinter->setFocus();
        return;
    }
    const QString folder = txtDocDir->text();
    // The question appears just when the folder cannot be made. No is the default button and
    // returns to the dialog; Yes goes on and stores the folder all the same.
    if (!modOSWinUtil::CreateFileFolders(folder + u"/"_s, true, false)
        && ui::MsgBox(u"Impossibile accedere/creare l'indirizzario ["_s + folder + u"]\r\rContinuare comunque ?"_s,
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               == ui::vbNo) {
        txtDocDir->setFocus();
        return;
    }
    // The accessors return references, so these assignments change modPDFPrint's own settings, and
    // SavePDFSettings has to follow them. When the check after it fails, the dialog stays open
    // with the new values already stored.
    modPDFPrint::GeneratorType() = int16_t(cboProcessor->currentIndex());
    modPDFPrint::PrinterName() = cboPrinter->currentText();
    modPDFPrint::DocumentFolder() = folder;
    modPDFPrint::SavePDFSettings();
    if (modPDFPrint::CheckPDFGenerator(false, true, true)) Unload();
}

} // namespace quorvik
