// The designer's commands: a table chosen, a profile loaded, saved and
// deleted, the default script, the script file, the printer setup, the
// preview, the automatic preview, the test print, the layout and closing.

#include "kestrel_forms/labels/frmLabelPrintSetting.h"

#include "kestrel_forms/common/NotAvailable.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/labels/frmLabelPreview.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "vy_command/ctlVyCommand.h"

#include "printing/PainterSurface.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>

namespace kforms {

namespace {

// Moves label profiles between the database, the controls and script files, and previews or prints
// from what the controls hold. Loading, saving and deleting find a profile's row by table name and
// profile name, and LabelScriptFields carries most values on the way. The modal preview, the test
// print and the timed preview all go through preview; the timed one reuses the rows and the row id
// that the modal one left behind. m_loading quiets the script editor's analysis while controls are
// filled, and m_blnModified decides whether the user is asked about unsaved changes. EditSetting
// replaces the window opened before.
QString quoted(const QString &text) { return clsDatabase::FormatStringForQuery(text); }
// preview reads the box texts back with CSng, so numbers are written with the matching CStr and
// not with a format of their own.
QString numberText(const com::Variant &v) { return vb::CStr(v).toString(); }

} // namespace

// Refills the list of profile names for the chosen table, then shows the sheet for an empty name,
// and at last helps the user on to a profile.
void frmLabelPrintSettingForm::cbTableSel_Click()
{
    if (cbTableSel->ListIndex() < 0) {
        EnableControls(false);
        return;
    }
    try {
        m_loading = true;
        cbReportName->clear();
        cbReportName->setEditText(QString());
        auto rows = profiles(QStringLiteral("NomeTabellaOrigine=") + quoted(GetSelectedTableName()));
        for (rows->RowFirst(); !rows->EOF_(); rows->RowNext())
            cbReportName->AddItem(rows->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
        // Qt makes the first item added to an empty combo box current. Undoing that leaves no
        // profile chosen, and the edit text is emptied with it.
        cbReportName->setCurrentIndex(-1);
        cbReportName->setEditText(QString());
        m_loading = false;
        // The name is empty here, so unless a profile without a name is stored, this fills in the
        // values of a new one.
        LoadProfile();
        EnableControls(true);
        cbReportName->setFocus();
        // A single profile is selected at once; with several the list drops down for the user to
        // choose; with none the focus stays in the empty name box.
        if (cbReportName->ListCount() == 1) cbReportName->setListIndex(0);
        else if (cbReportName->ListCount() > 1) cbReportName->showPopup();
    } catch (const com::ComError &e) {
        // Also cleared on failure, or the script editor's menus and choosers would stay quiet from
        // then on.
        m_loading = false;
        modForm::ShowError(e);
    }
}

// Shows the profile named in cbReportName, or the starting values of a new one if the table has no
// row of that name. Either way the sheet ends up unmodified.
void frmLabelPrintSettingForm::LoadProfile()
{
    try {
        m_loading = true;
        // Table and name together identify a profile, so the same name may be used under different
        // tables. quoted turns both into query literals.
        auto rows = profiles(QStringLiteral("NomeTabellaOrigine=") + quoted(GetSelectedTableName()) +
                             QStringLiteral(" AND NomeProspetto=") + quoted(cbReportName->currentText()));
        const QString name = cbReportName->currentText();
        if (rows->DataEmpty()) {
            LabelScriptFields f;
            f.reportName = name;
            f.columns = QStringLiteral("2");
            f.labelWidth = QStringLiteral("88");
            // The one starting value with a fraction goes through numberText, so that it looks
            // like a height read from the database.
            f.labelHeight = numberText(com::Variant(32.5f));
            f.labelTop = f.labelLeft = f.moduleHeight = QStringLiteral("0");
            f.copyNumber = QStringLiteral("1");
            f.enableLabelAlignment = true;
            f.script = DefaultLabelScript();
            setFields(f);
            // The printer and its selection box are not part of LabelScriptFields, so both
            // branches set them on their own.
            cboPrinter->setEditText(QString());
            chkPrinterSelection->setChecked(false);
            lblErrorMsg->clear();
        } else {
            auto col = [&](const char *c) { return rows->ColValue(com::Variant(QString::fromLatin1(c))); };
            LabelScriptFields f;
            f.reportName = name;
            f.columns = numberText(col("NumeroColonne"));
            f.labelWidth = numberText(col("LarghezzaEtichetta"));
            f.labelHeight = numberText(col("AltezzaEtichetta"));
            f.labelTop = numberText(col("MargineSuperiore"));
            f.labelLeft = numberText(col("MargineSinistro"));
            f.moduleHeight = numberText(col("AltezzaModulo"));
            f.script = col("IstruzioniStampa").toString();
            f.horizontal = col("OrientamentoOrizzontale").toBool();
            f.enableLabelAlignment = col("AbilitaPosizionamento").toBool();
            f.copyNumber = col("NumeroCopie").toString();
            // A row with no number of copies counts as one copy.
            if (f.copyNumber.isEmpty()) f.copyNumber = QStringLiteral("1");
            setFields(f);
            chkPrinterSelection->setChecked(col("RichiediSelezioneStampante").toBool());
            cboPrinter->setEditText(rows->ColValueStr(com::Variant(QStringLiteral("NomeStampante"))));
        }
        m_loading = false;
        // Has to come after setFields: filling the editor runs txtVBScript_Change, which marks the
        // profile as modified even while m_loading is set.
        m_blnModified = false;
    } catch (const com::ComError &e) {
        // When loading fails, only m_loading is reset; m_blnModified is not cleared, as the sheet
        // may be half filled.
        m_loading = false;
        modForm::ShowError(e);
    }
}

// Collects the values as text, unconverted. The two masked number boxes are trimmed, so " 5" comes
// back as "5".
LabelScriptFields frmLabelPrintSettingForm::fields() const
{
    LabelScriptFields f;
    f.reportName = cbReportName->currentText();
    f.columns = txtColumns->ClipText().trimmed();
    f.labelHeight = txtLabelHeight->Text();
    f.labelWidth = txtLabelWidth->Text();
    f.labelTop = txtLabelTop->Text();
    f.labelLeft = txtLabelLeft->Text();
    f.moduleHeight = txtModuleHeight->Text();
    f.copyNumber = txtCopy->ClipText().trimmed();
    f.horizontal = chkHorizontal->isChecked();
    f.enableLabelAlignment = chkEnableLabelAlignment->isChecked();
    f.script = txtVBScript->Text();
    return f;
}

void frmLabelPrintSettingForm::setFields(const LabelScriptFields &f)
{
    // A name already in the box wins. Importing a script file into an open profile therefore
    // changes its contents but not its name.
    if (cbReportName->currentText().isEmpty()) cbReportName->setEditText(f.reportName);
    // The two-digit boxes take a number of one digit right-aligned.
    auto twoDigits = [](ui::MaskEdBox *box, const QString &text) {
        const QString t = text.trimmed();
        // "5" becomes " 5", "12" stays as it is, and an empty text becomes two blanks, so the box
        // gets two characters each time.
        box->setText(t.size() >= 2 ? t.left(2) : QStringLiteral(" ") + t.rightJustified(1, QLatin1Char(' ')));
    };
    twoDigits(txtColumns, f.columns);
    txtLabelHeight->setText(f.labelHeight);
    txtLabelWidth->setText(f.labelWidth);
    txtLabelTop->setText(f.labelTop);
    txtLabelLeft->setText(f.labelLeft);
    txtModuleHeight->setText(f.moduleHeight);
    twoDigits(txtCopy, f.copyNumber);
    chkHorizontal->setChecked(f.horizontal);
    chkEnableLabelAlignment->setChecked(f.enableLabelAlignment);
    txtVBScript->setText(f.script);
}

// Offers to save before the user leaves the profile. Answering no leaves the mark set, so the
// question comes again the next time one of the two boxes gets the focus.
void frmLabelPrintSettingForm::AskSaveChanges()
{
    // Asks only while this window is the last in the list of forms; with a form opened after it,
    // focus changes here raise no question.
    if (!m_blnModified || ui::Forms::Item(ui::Forms::Count() - 1) != this) return;
    if (ui::MsgBox(QStringLiteral("Il profilo \u00e8 stato modificato...\r\rVuoi salvare le modifiche ?"),
                   ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
        SaveProfile();
}

// Writes the sheet to the row of this table and name, creating the row if needed. It returns false
// when the user declines to save without a printer or when the database raises an error, which has
// then been shown already.
bool frmLabelPrintSettingForm::SaveProfile()
{
    if (cboPrinter->currentText().isEmpty() &&
        ui::MsgBox(QStringLiteral("La stampante predefinita non \u00e8 stata selezionata, salvare ?"),
                   ui::vbYesNo | ui::vbInformation) != ui::vbYes) {
        cboPrinter->setFocus();
        return false;
    }
    try {
        const QString table = GetSelectedTableName(), name = cbReportName->currentText();
        auto rows = profiles(QStringLiteral("NomeTabellaOrigine=") + quoted(table) + QStringLiteral(" AND NomeProspetto=") +
                             quoted(name));
        // With a new row made current, the assignments below serve for adding and for changing
        // alike. Saving under a new name therefore adds a second profile and leaves the earlier
        // one as it was.
        if (rows->DataEmpty()) rows->NewRow();
        const LabelScriptFields f = fields();
        auto set = [&](const char *c, const com::Variant &v) { rows->setColValue(com::Variant(QString::fromLatin1(c)), v); };
        set("NomeTabellaOrigine", com::Variant(table));
        set("NomeProspetto", com::Variant(name));
        set("NumeroColonne", com::Variant(f.columns));
        set("IstruzioniStampa", com::Variant(f.script));
        set("LarghezzaEtichetta", com::Variant(f.labelWidth));
        set("AltezzaEtichetta", com::Variant(f.labelHeight));
        set("MargineSuperiore", com::Variant(f.labelTop));
        set("MargineSinistro", com::Variant(f.labelLeft));
        set("AltezzaModulo", com::Variant(f.moduleHeight));
        set("NomeStampante", com::Variant(cboPrinter->currentText()));
        set("OrientamentoOrizzontale", com::Variant(f.horizontal));
        set("AbilitaPosizionamento", com::Variant(f.enableLabelAlignment));
        set("RichiediSelezioneStampante", com::Variant(chkPrinterSelection->isChecked()));
        set("NumeroCopie", com::Variant(f.copyNumber));
        rows->UpdateRow();
        // A name just added, or one the list lacks, is put into the list and selected, taking the
        // name as the row holds it after the update.
        if (rows->RowAdded() || cbReportName->findText(name) < 0) {
            cbReportName->AddItem(rows->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
            cbReportName->setListIndex(cbReportName->NewIndex());
        }
        // Reached only when the update went through; after an error the mark stays, and the user
        // is still asked about the changes.
        m_blnModified = false;
        return true;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return false;
    }
}

void frmLabelPrintSettingForm::cmdOK_Click()
{
    // No message is needed on false, since SaveProfile has already told or asked the user.
    if (SaveProfile()) ui::MsgBox(QStringLiteral("IMPOSTAZIONI SALVATE."), ui::vbInformation);
}

void frmLabelPrintSettingForm::cmdDelete_Click()
{
    const QString name = cbReportName->currentText();
    const int listed = cbReportName->findText(name);
    // The name must be in the list and also be its current item, so text typed by hand is not
    // enough to delete a profile.
    if (listed < 0 || cbReportName->currentIndex() != listed) {
        ui::MsgBox(QStringLiteral("Devi selezionare il Report da eliminare"), ui::vbExclamation);
        if (cbReportName->isVisible() && cbReportName->isEnabled()) cbReportName->setFocus();
        return;
    }
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("Eliminare il profilo corrente ?"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) !=
        ui::vbYes)
        return;
    try {
        auto rows = profiles(QStringLiteral("NomeTabellaOrigine=") + quoted(GetSelectedTableName()) +
                             QStringLiteral(" And NomeProspetto=") + quoted(name));
        // The list may name a profile whose row is gone by now, for instance deleted from another
        // workstation.
        if (rows->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Il modello con questo nome non \u00e8 presente in archivio"));
            return;
        }
        rows->DeleteRow();
        m_loading = true;
        cbReportName->removeItem(listed);
        // Removing the current item makes the combo box show another one. Putting the name back
        // keeps the deleted profile's name in the box for the load below.
        cbReportName->setEditText(name);
        m_loading = false;
        ui::MsgBox(QStringLiteral("Profilo eliminato."), ui::vbInformation);
        m_blnModified = true;
        // No row has this name any more, so the sheet returns to the starting values under the
        // same name and can be saved as a new profile.
        LoadProfile();
    } catch (const com::ComError &e) {
        m_loading = false;
        modForm::ShowError(e);
    }
}

void frmLabelPrintSettingForm::cmdDefault_Click()
{
    if (ui::MsgBox(QStringLiteral("Confermi l'impostazione del profilo predefinito ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // The default handed to Define goes before the built-in script. Only the script is replaced;
    // the sheet values stay, and nothing is stored until the user saves.
    txtVBScript->setText(m_strDefaultScript.isEmpty() ? DefaultLabelScript() : m_strDefaultScript);
}

// The script file dialog as both buttons set it up; false: cancelled.
static bool chooseScriptFile(ui::CommonDialog &dialog, bool save)
{
    // Cancelling arrives as a ComError, which becomes the false result.
    dialog.setCancelError(true);
    dialog.setFilter(QStringLiteral("VB Script|*.vbs"));
    dialog.setFileName(modOSWinUtil::GetDefaultDataFolder(false) + QStringLiteral("/LabelPrint.vbs"));
    try {
        if (save) dialog.ShowSave();
        else dialog.ShowOpen();
    } catch (const com::ComError &) {
        return false;
    }
    return true;
}

void frmLabelPrintSettingForm::cmdSave_Click()
{
    ui::CommonDialog dialog;
    if (!chooseScriptFile(dialog, true)) return;
    const QString file = dialog.FileName();
    if (modOSWinUtil::FileExists(file) &&
        ui::MsgBox(QStringLiteral("Il file esiste gi\u00e0...\r\rVuoi sostituirlo ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) != ui::vbYes)
        return;
    QFile out(file);
    // write is tried only if the file could be opened, and both failures lead to the same message.
    // The file is closed when out goes out of scope.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(LabelScriptFileText(fields())) < 0) {
        try {
            // Raised and caught on the spot, because ShowError takes a ComError.
            com::raiseError(com::vbErrPathNotFound, QStringLiteral("frmLabelPrintSetting"),
                            QStringLiteral("Impossibile scrivere il file ") + file);
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
    }
}

void frmLabelPrintSettingForm::cmdLoad_Click()
{
    ui::CommonDialog dialog;
    if (!chooseScriptFile(dialog, false)) return;
    QFile in(dialog.FileName());
    if (!in.open(QIODevice::ReadOnly)) {
        try {
            com::raiseError(com::vbErrFileNotFound, QStringLiteral("frmLabelPrintSetting"),
                            QStringLiteral("Impossibile leggere il file ") + dialog.FileName());
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
        return;
    }
    // Starts from the current values, so whatever the file's header lines do not mention keeps
    // what the boxes show.
    LabelScriptFields f = fields();
    ApplyLabelScriptFile(in.readAll(), f);
    setFields(f);
    // The imported values are only in the controls so far, so the user has to be asked before they
    // are lost.
    m_blnModified = true;
}

void frmLabelPrintSettingForm::cmdPrnSetting_Click()
{
    ui::CommonDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Impostazione stampanti"));
    dialog.setFlags(68);
    try {
        // Nothing is read back from the dialog here; the profile's own printer is the one in
        // cboPrinter.
        dialog.ShowPrinter();
    } catch (const com::ComError &) {
        // Cancelled, or no dialog: nothing to do.
    }
}

// ---------------------------------------------------------------- previews

std::shared_ptr<clsDataSource> frmLabelPrintSettingForm::chosenRows() const
{
    // Each call asks for a new data source, so the modal preview and the test print do not move
    // the row that the timed preview stands on.
    return m_objDatabase->Tables()->Item(com::Variant(GetSelectedTableName()))->GetDataSource(m_objConnection, oqoComplete);
}

// Gathers the sheet from the boxes, saved or not, and hands it to PreviewLabel. The target is a
// page to draw on or the name of a printer. Nothing is caught here; the three callers each handle
// ComError themselves.
bool frmLabelPrintSettingForm::preview(const com::Variant &target, std::shared_ptr<clsDataSource> &rows, bool chooseRow,
                                       int columns, QString &error, int32_t &line)
{
    modLabelPrint::LabelProfile p;
    p.height = vb::CSng(com::Variant(txtLabelHeight->Text())).toSingle();
    p.width = vb::CSng(com::Variant(txtLabelWidth->Text())).toSingle();
    p.topMargin = vb::CSng(com::Variant(txtLabelTop->Text())).toSingle();
    p.leftMargin = vb::CSng(com::Variant(txtLabelLeft->Text())).toSingle();
    p.moduleHeight = vb::CSng(com::Variant(txtModuleHeight->Text())).toSingle();
    // Passed in by the caller and not read from the box, because the timed preview draws a single
    // label whatever the sheet says.
    p.columns = int16_t(columns);
    p.landscape = chkHorizontal->isChecked();
    p.script = txtVBScript->Text();
    return modLabelPrint::PreviewLabel(target, rows, p, chooseRow, error, line);
}

void frmLabelPrintSettingForm::cmdPreview_Click()
{
    try {
        auto rows = chosenRows();
        QString error;
        int32_t line = 0;
        const int columns = vb::CLng(com::Variant(txtColumns->ClipText())).toLong();
        // Closed by the user, the window deletes itself; a preview that
        // raises leaves it unshown, and it goes all the same.
        QPointer<frmLabelPreview> window = new frmLabelPreview();
        const auto dropWindow = qScopeGuard([&] { delete window.data(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The page is drawn before the window is shown, as a modal Show returns only once the
        // window is closed.
        const bool drawn = preview(com::Variant(com::DispatchPtr(window->page())), rows, true, columns, error, line);
        // With nothing drawn and no error to report there is nothing to look at, so the window
        // stays hidden.
        if (drawn || !error.isEmpty()) window->Show(ui::vbModal, this);
        delete window.data();
        lblErrorMsg->setText(drawn ? QString() : error);
        if (chkAutoPreview->isChecked()) {
            // Keeps the rows and the id of the row just used, so that the timer can redraw the
            // same label without asking for a row again.
            m_objPreviewDS = rows;
            m_vntPreviewRowOID = rows->RowOID(false);
        }
        Form_Resize();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        // Without a successful first preview there is no row to repeat, so the automatic preview
        // is switched off; chkAutoPreview_Click tests the box again for this reason.
        chkAutoPreview->setChecked(false);
        lblErrorMsg->clear();
        Form_Resize();
    }
}

// Ticking the box runs the modal preview first, in which the row is chosen. Unticking needs no
// stop for the timer: its next tick finds the box clear and does not start it again.
void frmLabelPrintSettingForm::chkAutoPreview_Click()
{
    if (chkAutoPreview->isChecked()) {
        cmdPreview_Click();
        if (chkAutoPreview->isChecked()) tmPreviewRefresh->setEnabled(true);
    }
    Form_Resize();
}

void frmLabelPrintSettingForm::tmPreviewRefresh_Timer()
{
    if (m_blnPreviewBusy) return;
    m_blnPreviewBusy = true;
    // Off while drawing, so a slow script does not pile up ticks. It is started again only after
    // the work, which makes the interval a pause between two drawings.
    tmPreviewRefresh->setEnabled(false);
    QString error;
    int32_t line = 0;
    try {
        if (chkAutoPreview->isChecked() && m_objPreviewDS) {
            // Only while the designer is the active window: nothing is drawn behind a dialog.
            if (ui::Screen::ActiveForm() == this) {
                m_objPreviewDS->MoveToRowOID(m_vntPreviewRowOID);
                // Converts pixels to millimetres at 96 to the inch: a client area 384 pixels wide
                // gives a page of 101.6 mm.
                m_previewPage->setPhysicalSize(previewClient->width() * 25.4 / 96, previewClient->height() * 25.4 / 96);
                // Draws one label for the row already set, without a choice of row, as a question
                // at every tick would make typing impossible.
                if (preview(com::Variant(com::DispatchPtr(m_previewPage)), m_objPreviewDS, false, 1, error, line)) {
                    lblErrorMsg->clear();
                    lblErrorMsg->setToolTip(QString());
                }
                // Only asks for a repaint; the picture reaches the screen in eventFilter.
                previewClient->update();
            }
            tmPreviewRefresh->setEnabled(true);
        }
    } catch (const com::ComError &e) {
        if (error.isEmpty()) error = e.description();
        // An exception need not come with a script line. The -1 marks it as an error, so that the
        // test below does not take it for success.
        line = -1;
    }
    m_blnPreviewBusy = false;
    if (line == 0) return;
    lblErrorMsg->setText(error);
    lblErrorMsg->setToolTip(error);
    // The timer goes on after an error, so the message disappears by itself once the script is
    // corrected.
    tmPreviewRefresh->setEnabled(true);
}

void frmLabelPrintSettingForm::cmdTest_Click()
{
    try {
        auto rows = chosenRows();
        QString error;
        int32_t line = 0;
        const int columns = vb::CLng(com::Variant(txtColumns->ClipText())).toLong();
        // The printer's name as the target sends the labels to that printer, with the column count
        // of the sheet and a choice of row.
        const bool printed =
            preview(com::Variant(cboPrinter->currentText()), rows, true, columns, error, line);
        lblErrorMsg->setText(printed ? QString() : error);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---------------------------------------------------------------- layout and closing

void frmLabelPrintSettingForm::Form_Resize()
{
    // A resize can come before the controls exist, when txtVBScript is still null.
    if (isMinimized() || !txtVBScript) return;
    const int b = pnlBottom->height(), t = txtVBScript->y(), l = txtVBScript->x();
    const int r = cmdDefault->x() + cmdDefault->width();
    // The script box must stay at least as high as the bottom panel. With a panel of 100 and the
    // box starting at 200, the window needs 400; at 700 the box gets 400. A smaller window is
    // enlarged, unless it is maximized.
    if (2 * b + t <= height()) txtVBScript->resize(txtVBScript->width(), height() - b - t);
    else if (!isMaximized()) resize(width(), 2 * b + t);
    // The width may not go below the right edge of the default button plus the left margin.
    if (r + l > width()) {
        if (!isMaximized()) resize(r + l, height());
        return;
    }
    if (chkAutoPreview->isChecked()) {
        // The preview takes 45 percent of the width inside the margins. For a width of 1000 and a
        // margin of 10 that is 441; the script gets 1000 - 441 - 30 = 529, and the preview runs
        // from 549 to 990, leaving the same margin on the right.
        const int w = (width() - 2 * l) * 45 / 100;
        picPreview->setGeometry(0, picPreview->y(), w, height() - b - picPreview->y());
        txtVBScript->resize(width() - w - 3 * l, txtVBScript->height());
        picPreview->move(2 * l + txtVBScript->width(), picPreview->y());
        picPreview->show();
    } else {
        picPreview->hide();
        txtVBScript->resize(width() - 2 * l, txtVBScript->height());
    }
}

bool frmLabelPrintSettingForm::eventFilter(QObject *watched, QEvent *event)
{
    // Asked when the box gets the focus, before another table or profile can be chosen, because
    // loading that one overwrites the sheet. The event then goes on as usual.
    if (event->type() == QEvent::FocusIn && (watched == cbTableSel || watched == cbReportName)) AskSaveChanges();
    if (watched == previewClient && event->type() == QEvent::Paint) {
        QPainter p(previewClient);
        p.fillRect(previewClient->rect(), Qt::white);
        p.drawImage(QPoint(0, 0), m_previewPage->image());
        // Stops the widget's own painting, which would otherwise cover the label.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmLabelPrintSettingForm::cmdCancel_Click()
{
    if (m_blnModified &&
        ui::MsgBox(QStringLiteral("Lo script \u00e8 stato modificato...\r\rUscire senza salvare ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
        m_blnModified = false;
        return;
    }
    Unload();
}

// The cancel argument is left alone, so this handler does not hold up the closing.
void frmLabelPrintSettingForm::Form_Unload(bool &) { modForm::SaveFormPosition(this); }

// ---------------------------------------------------------------- the entry object's door

static QPointer<frmLabelPrintSettingForm> &designerWindow()
{
    // A QPointer becomes null when its window is deleted, so current() gives nullptr then and not
    // a dangling pointer.
    static QPointer<frmLabelPrintSettingForm> window;
    return window;
}

frmLabelPrintSettingForm *frmLabelPrintSettingForm::current() { return designerWindow().data(); }

void frmLabelPrintSetting::EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                                       std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                                       QString &p_strDefaultScript)
{
    QPointer<frmLabelPrintSettingForm> &window = designerWindow();
    // Unloading first lets Form_Unload store the position before the window is deleted. If no
    // window is left, the delete gets a null pointer and does nothing.
    if (window && window->isLoaded()) window->Unload();
    delete window.data();
    window = new frmLabelPrintSettingForm();
    // Define comes before the window is shown, so the database, the connection and the table list
    // are in place when the form starts its work.
    window->Define(std::move(p_objDatabase), std::move(p_objConnection), p_strOnlyTableList, p_strDefaultScript);
    modForm::ShowFormSafe(window, p_objParentForm, true);
}

} // namespace kforms
