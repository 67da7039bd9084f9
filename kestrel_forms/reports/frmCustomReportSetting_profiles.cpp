// The designer's profiles: listing, loading, saving and deleting them, the
// default profile and its script, trying a profile on the printer or in the
// preview, the search in the script, and the profile as a script file.

#include "kestrel_forms/reports/frmCustomReportSetting.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "printing/clsCustomReport.h"
#include "printing/frmCustomReportPreview.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QFile>
#include <QLineEdit>

namespace kforms {

namespace {

// A script comment rule: an apostrophe, a space and 71 equals signs. It carries no line end, so
// each block below adds its own CR LF after it.
const QString kSeparator = QStringLiteral("' ") + QString(71, QLatin1Char('='));

// Ends each line with CR LF, the last one too, so that blocks built here can be joined directly
// without two statements running into one line. An empty entry gives a blank line.
QString lines(std::initializer_list<const char16_t *> text)
{
    QString out;
    for (const char16_t *line : text) out += QString::fromUtf16(line) + QStringLiteral("\r\n");
    return out;
}

// Gives the script's PrintReportMask function. The text ends after End Function and one blank
// line, ready for the next block to follow. The Italian lines are script comments the user reads
// in the editor; the only statement sets the result to True, so an untouched profile does not
// cancel the print.
QString maskBlock()
{
    return kSeparator + QStringLiteral("\r\n") +
           lines({u"' Composizione del codice per la stampa della maschera relativa al modulo.",
                  u"' Questa funzione viene richiamata alla fine di ogni pagina, la fine di una",
                  u"' pagina viene identificata durante l'elaborazione delle righe ogni volta che",
                  u"' si raggiunge il margine finale dell'area di stampa (ultima riga).",
                  u"Function PrintReportMask(ds, prn, bTotal)", u"",
                  u"  ' Sono supportati i seguenti metodi aggiuntivi:",
                  u"  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / impostare le variabili",
                  u"  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili",
                  u"  ' prn.RowY([bAbsolute]) e prn.CurY riportano la posizione Y in relazione al contesto di Riga e Pagina Corrente",
                  u"  ' prn.RowDim, prn.RowDimText e prn.RowDimCur riportano la dimensione delle riga corrente, RowDimCur \u00e8 modificabile",
                  u"  ' prn.Preview indica che la destinazione non \u00e8 la stampante (anteprima)",
                  u"  ' La propriet\u00e0 prn.ReportModuleCount riporta il numero di pagina (prima pagina = 0)",
                  u"  ' N.B.: Le posizioni sono relative al modulo corrente", u"", u"",
                  u"  ' Impostare False per annullare la stampa", u"  PrintReportMask = True", u"", u"End Function", u""});
}

// Gives PrintReportRow in the same form: a rule, notes for the user, and a body that only returns
// True. The function name and its three parameters are part of the text, so changing them here
// affects new default scripts but not scripts already stored in profiles.
QString rowBlock()
{
    return kSeparator + QStringLiteral("\r\n") +
           lines({u"' Composizione del codice per la stampa di una riga.",
                  u"' L'avanzamento delle righe nell'area di stampa avviene automaticamente",
                  u"' in relazione alle impostazioni, \u00e8 possibile modificare il comportamento",
                  u"' dell'avanzamento automatico agendo su alcune propriet\u00e0 e metodi di seguito", u"' descritti.",
                  u"Function PrintReportRow(dsRow, prn, nRow)", u"",
                  u"  ' Sono supportati i seguenti metodi e propriet\u00e0 aggiuntive:",
                  u"  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / impostare le variabili",
                  u"  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili",
                  u"  ' La propriet\u00e0 prn.ReportModuleCount riporta il numero di pagina (prima pagina = 0)",
                  u"  ' La propriet\u00e0 prn.DataReferenceName riporta il nome identificativo dei dati in elaborazione,",
                  u"  ' da considerare se la selezione della sorgente dati \u00e8 < [ tutti i riferimenti ] >",
                  u"  ' prn.IgnoreNextNewRow/IgnoreNextDataRow = [True/False] e prn.NewRow per modificare la sequenza delle righe/dati",
                  u"  ' Richiamare prn.NextReportModule per iniziare uno nuovo modulo/pagina, prn.NewReportRow per righe aggiuntive",
                  u"  ' (per stampare la maschera usare <RunReportMask(ds,prn)> prima del metodo <NextReportModule>)",
                  u"  ' Testare prn.LastRow/ValidateRowDimNext/AvailableRows per verificare l'ultima riga del modulo, prn.RowEnd per spostarsi.",
                  u"  ' N.B.: Le posizioni sono relative alla riga corrente nell'area riservata (vedi parametri)",
                  u"  '       Impostare prn.RowPrinting = False per usare le coordinate assolute (ripristinare sempre con prn.RowPrinting = True).",
                  u"", u"", u"  ' Impostare False per annullare la stampa", u"  PrintReportRow = True", u"", u"End Function",
                  u""});
}

// The one default function that answers False: here True means that a row is to be left out, so
// the default keeps all rows.
QString ignoreBlock()
{
    return kSeparator + QStringLiteral("\r\n") +
           lines({u"' Impostare True per indicare che i dati della riga non devono essere stampati",
                  u"Function IgnoreReportRow(dsRow, prn)", u"  IgnoreReportRow = False", u"End Function", u""});
}

// Gives PrintDataInit, where the user may set the sort order and the filter of the data. Its
// default body sets neither and returns True.
QString dataInitBlock()
{
    return kSeparator + QStringLiteral("\r\n") +
           lines({u"' Composizione del codice per l'inizializzazione dei dati da stampare",
                  u"Function PrintDataInit(dsRow, prn)", u"", u"  ' Sono supportati i seguenti metodi aggiuntivi:",
                  u"  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / impostare le variabili",
                  u"  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili",
                  u"  ' Impostare eventuale dsRow.SortOrder con i campi di ordinamento (se pi\u00f9 di uno usare la virgola)",
                  u"  ' Impostare eventuale dsRow.Filter con il filtro sui dati desiderati",
                  u"  ' La propriet\u00e0 prn.DataReferenceName riporta il nome identificativo dei dati in elaborazione,",
                  u"", u"", u"  ' Impostare False per annullare la stampa", u"  PrintDataInit = True", u"", u"End Function",
                  u""});
}

// Turns text into a value for a query condition. queryProfiles adds no delimiters of its own, so
// text from the name box must pass through here before it is joined to a condition.
QString quoted(const QString &text) { return clsDatabase::FormatStringForQuery(text); }

// Converts the text of a box to a single. Text that is no number raises a ComError, so callers
// must run inside a try block, as SaveProfile and tryProfile do.
float single(const QString &text) { return vb::CSng(com::Variant(text)).toSingle(); }

// The two boxes of counts take one or two digits ("9#"): a count of one
// digit fills the second place.
void setCount(ui::MaskEdBox *box, const QString &text) { box->setText(text.trimmed().rightJustified(2, QLatin1Char(' '))); }

// Fills a box according to whether it has a mask. With the mask "9#" a value of 3 is written as "
// 3" and 12 stays "12"; a box without a mask takes the text as it is. An empty value in a masked
// box becomes two spaces, so whoever reads such a box has to trim it first.
void setMasked(ui::MaskEdBox *box, const com::Variant &value)
{
    if (!box->Mask().isEmpty()) setCount(box, value.toString());
    else box->setText(value.toString());
}

// The fourteen header lines of a profile file, in their order.
const char *const kHeaderKeys[] = {"ReportName",   "ReportGroup",  "BackImageFile", "BottomImageBorder",
                                   "Columns",      "ReportHeight", "ReportWidth",   "ReportTop",
                                   "ReportLeft",   "ReportRowsDim", "ReportRowsTop", "ReportRowsBottom",
                                   "HorizontalOrientation", "CopyNumber"};

} // namespace

// Joins the blocks in a fixed order: mask, row, ignore, data init, then the note block when it is
// asked for, and last the block that runs the mask. LoadProfile uses it for a name without a
// stored row and cmdDefault_Click to reset the script.
QString frmCustomReportSetting::DefaultScript(bool requiredNote)
{
    QString script = maskBlock() + rowBlock() + ignoreBlock() + dataInitBlock();
    if (requiredNote) script += modCustomReport::DefaultPrintNoteRowBlock();
    return script + modCustomReport::DefaultRunReportMaskBlock();
}

// A profile is identified by source table, reference and report name together, so the same name
// may exist under another table or reference. Without the name the result holds the profiles of
// the current selection, for the list; with it, the one in the name box at the moment of the call.
// SaveProfile and cmdDelete_Click change the stored row through the data source returned here.
std::shared_ptr<clsDataSource> frmCustomReportSetting::queryProfiles(bool withName) const
{
    QString where = QStringLiteral("NomeTabellaOrigine=") + quoted(GetSourceTableName()) +
                    QStringLiteral(" AND NomeReference=") + quoted(GetSourceReferenceName());
    if (withName) where += QStringLiteral(" And NomeProspetto=") + quoted(cbReportName->Text());
    return m_objDatabase->Tables()->Item(com::Variant(QStringLiteral("TabProspettiStampa")))->GetDataSource(m_objConnection, where);
}

// Choosing a table rebuilds the list of profiles and resets the boxes before the controls are
// enabled. With nothing chosen there is no table to query, so editing is switched off and the rest
// is skipped.
void frmCustomReportSetting::cbTableSel_Click()
{
    if (cbTableSel->ListIndex() < 0) {
        EnableEditControls(false);
        return;
    }
    try {
        cbReportName->Clear();
        // The text is cleared as well as the list, since queryProfiles takes the name from the
        // text: a name left from the previous table would be looked up under the new one.
        cbReportName->setText(QString());
        auto profiles = queryProfiles(false);
        for (profiles->RowFirst(); !profiles->EOF_(); profiles->RowNext())
            cbReportName->AddItem(profiles->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
        // The name is empty here and SaveProfile refuses empty names, so this normally finds no
        // row and shows the default values until a profile is picked.
        LoadProfile();
        EnableEditControls(true);
        cbReportName->setFocus();
        // A single profile is picked at once. With none or several the list drops open instead,
        // but only while the form is visible.
        if (cbReportName->ListCount() == 1) cbReportName->setListIndex(0);
        else if (isVisible()) cbReportName->showPopup();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmCustomReportSetting::cbReportName_Click() { LoadProfile(); }

// Fills the boxes from the row with the current name, or with default values when there is no such
// row. It writes nothing to the database, so a new name can be typed, edited and then stored by
// SaveProfile. Errors are shown here and do not reach the caller.
void frmCustomReportSetting::LoadProfile()
{
    try {
        auto row = queryProfiles(true);
        if (row->DataEmpty()) {
            setCount(txtColumns, QStringLiteral("1"));
            txtVBScript->setText(DefaultScript(m_blnRequiredNote));
            txtReportHeight->setText(QStringLiteral("0"));
            txtReportWidth->setText(QStringLiteral("0"));
            txtReportTop->setText(QStringLiteral("5"));
            txtReportLeft->setText(QStringLiteral("5"));
            cboPrinter->setText(QString());
            txtBottomImageBorder->setText(QStringLiteral("0"));
            txtBackImage->clear();
            txtReportRowsTop->setText(QStringLiteral("40"));
            txtReportRowsBottom->setText(QStringLiteral("240"));
            txtReportRowsDim->setText(QStringLiteral("6"));
            chkHorizontal->setValue(ui::vbUnchecked);
            // Index 0 exists only when the list has entries, hence the test.
            if (cboReportGroup->ListCount() > 0) cboReportGroup->setListIndex(0);
            chkPrinterSelection->setValue(ui::vbUnchecked);
            setCount(txtCopy, QStringLiteral("1"));
        } else {
            // Reads a column of the found row by its name, so the lines below do not depend on the
            // order of the columns in the table.
            auto v = [&](const char *c) { return row->ColValue(com::Variant(QString::fromLatin1(c))); };
            setMasked(txtColumns, v("NumeroColonne"));
            setMasked(txtReportHeight, v("AltezzaModulo"));
            setMasked(txtReportWidth, v("LarghezzaModulo"));
            setMasked(txtReportTop, v("MargineSuperiore"));
            setMasked(txtReportLeft, v("MargineSinistro"));
            setMasked(txtReportRowsDim, v("AltezzaRigheDettaglio"));
            setMasked(txtReportRowsTop, v("MargineSuperioreRighe"));
            setMasked(txtReportRowsBottom, v("MargineInferioreRighe"));
            txtBackImage->setText(v("ImmagineSfondo").toString());
            setMasked(txtBottomImageBorder, v("MargineInferioreSfondo"));
            chkHorizontal->setValue(v("OrientamentoOrizzontale").toBool() ? ui::vbChecked : ui::vbUnchecked);
            txtVBScript->setText(v("IstruzioniStampa").toString());
            chkPrinterSelection->setValue(v("RichiediSelezioneStampante").toBool() ? ui::vbChecked : ui::vbUnchecked);
            setMasked(txtCopy, v("NumeroCopie"));
            // An empty stored count shows as two spaces in a masked box, so the text is trimmed
            // before the test. The box then gets 1, which keeps the conversion of the copies in
            // SaveProfile from meeting an empty text.
            if (txtCopy->Text().trimmed().isEmpty()) setCount(txtCopy, QStringLiteral("1"));
            cboPrinter->setText(v("NomeStampante").toString());
            SelectReportGroup(v("NomeGruppo").toString());
        }
        // Cleared after the last box is filled, so that a mark set while filling does not survive
        // the load and lead AskSaveChanges to ask about it. When the load fails this line is not
        // reached and the mark stays as it was.
        m_blnChanged = false;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Works in two ways. While the group box is enabled the group is looked up in the existing list;
// while it is disabled the list is replaced by this one group, so that the box still shows what
// the profile holds.
void frmCustomReportSetting::SelectReportGroup(const QString &group)
{
    const QString wanted = group.trimmed().toUpper();
    if (cboReportGroup->isEnabled()) {
        // The first entry is the fallback when no name matches. The comparison ignores case and
        // outer spaces: " Vendite " finds "VENDITE".
        cboReportGroup->setListIndex(0);
        for (int i = 0; i < cboReportGroup->ListCount(); ++i) {
            if (cboReportGroup->List(i).trimmed().toUpper() == wanted) {
                cboReportGroup->setListIndex(i);
                break;
            }
        }
        return;
    }
    cboReportGroup->Clear();
    // A blank group leaves the disabled box with an empty list and nothing chosen.
    if (group.trimmed().isEmpty()) return;
    cboReportGroup->AddItem(group);
    cboReportGroup->setListIndex(0);
}

// Returns true only once the row has been written. An empty name, a question answered with no and
// an error all give false, and in these cases the changed mark is not cleared.
bool frmCustomReportSetting::SaveProfile()
{
    const QString name = cbReportName->Text();
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi specificare il nome del Report"), ui::vbInformation);
        cbReportName->setFocus();
        return false;
    }
    // A profile that neither names a printer nor asks for one when printing is stored only after
    // the user agrees. Either setting alone is enough to skip the question.
    if (cboPrinter->Text().isEmpty() && chkPrinterSelection->Value() == ui::vbUnchecked) {
        if (ui::MsgBox(QStringLiteral("La stampante predefinita non \u00e8 stata selezionata, salvare ?"),
                       ui::vbInformation | ui::vbYesNo) != ui::vbYes) {
            cboPrinter->setFocus();
            return false;
        }
    }
    try {
        // The lookup at this moment decides between a new row and an existing one, not the list,
        // which may differ from the table by now.
        auto row = queryProfiles(true);
        if (row->DataEmpty()) {
            row->NewRow();
            // The three identifying columns are set on a new row only. An existing row was found
            // by them and already holds them.
            row->setColValue(com::Variant(QStringLiteral("NomeTabellaOrigine")), com::Variant(GetSourceTableName()));
            row->setColValue(com::Variant(QStringLiteral("NomeReference")), com::Variant(GetSourceReferenceName()));
            row->setColValue(com::Variant(QStringLiteral("NomeProspetto")), com::Variant(name));
        } else if (!nameChosen()) {
            // Reached when a typed name meets a stored profile. A profile picked from the list is
            // overwritten without a question, since the user is plainly editing it. The default
            // button is No.
            if (ui::MsgBox(QStringLiteral("Un Report con stesso nome esiste gi\u00e0 in archivio...\r\rSovrascriverlo ?"),
                           ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
                return false;
        }
        // Every number is converted before anything is written: a box of
        // text leaves the row untouched.
        const com::Variant values[] = {
            vb::CInt(com::Variant(txtColumns->Text().trimmed())), com::Variant(single(txtReportHeight->Text())),
            com::Variant(single(txtReportWidth->Text())),        com::Variant(single(txtReportTop->Text())),
            com::Variant(single(txtReportLeft->Text())),         com::Variant(single(txtReportRowsDim->Text())),
            com::Variant(single(txtReportRowsTop->Text())),      com::Variant(single(txtReportRowsBottom->Text())),
            com::Variant(txtBackImage->text()),                  com::Variant(single(txtBottomImageBorder->Text())),
            com::Variant(cboPrinter->Text()),                    com::Variant(txtVBScript->Text()),
            com::Variant(cboReportGroup->Text()),
            com::Variant(chkHorizontal->Value() == ui::vbChecked),
            com::Variant(chkPrinterSelection->Value() == ui::vbChecked),
            vb::CInt(com::Variant(txtCopy->Text().trimmed())),
        };
        // Pairs with values by position, sixteen entries each: index 9, for instance, joins
        // MargineInferioreSfondo with the bottom border box. A new column needs an entry at the
        // same place in both arrays.
        const char *columns[] = {"NumeroColonne",         "AltezzaModulo",         "LarghezzaModulo",
                                 "MargineSuperiore",      "MargineSinistro",       "AltezzaRigheDettaglio",
                                 "MargineSuperioreRighe", "MargineInferioreRighe", "ImmagineSfondo",
                                 "MargineInferioreSfondo", "NomeStampante",        "IstruzioniStampa",
                                 "NomeGruppo",            "OrientamentoOrizzontale", "RichiediSelezioneStampante",
                                 "NumeroCopie"};
        for (size_t i = 0; i < std::size(columns); ++i)
            row->setColValue(com::Variant(QString::fromLatin1(columns[i])), values[i]);
        row->UpdateRow(false);
        // Only a row that was just added goes into the list. Choosing the new entry makes
        // nameChosen recognise it, so the next save does not ask about overwriting.
        if (row->RowAdded()) {
            cbReportName->AddItem(row->ColValueStr(com::Variant(QStringLiteral("NomeProspetto"))));
            cbReportName->setListIndex(cbReportName->NewIndex());
        }
        m_blnChanged = false;
        return true;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return false;
    }
}

bool frmCustomReportSetting::nameChosen() const
{
    // A name typed over the chosen entry is a name typed, not one chosen:
    // the list keeps its entry while the text changes under it.
    const int chosen = cbReportName->ListIndex();
    // With "Fattura" chosen and "Fattura2" typed over it the index still points to "Fattura", the
    // texts differ and the result is false. The comparison is exact, so "fattura" counts as typed
    // too. With nothing chosen the index is negative and the list is not read.
    return chosen >= 0 && cbReportName->List(chosen) == cbReportName->Text();
}

// Asks only when this form is the last one in the Forms collection and holds unsaved changes. The
// result of the save is not passed on, so a caller cannot tell a refused or failed save from a
// successful one.
void frmCustomReportSetting::AskSaveChanges()
{
    // The count is tested first because with no forms the index of the last one would be -1.
    if (ui::Forms::Count() == 0 || ui::Forms::Item(ui::Forms::Count() - 1) != this || !m_blnChanged) return;
    // SaveProfile would refuse a profile without a name, so the question would lead nowhere.
    if (cbReportName->Text().trimmed().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Il profilo \u00e8 stato modificato...\r\rVuoi salvare le modifiche ?"),
                   ui::vbQuestion | ui::vbYesNo) == ui::vbYes)
        SaveProfile();
}

void frmCustomReportSetting::cmdOK_Click()
{
    // SaveProfile reports its own failures, so only success needs a message here.
    if (SaveProfile()) ui::MsgBox(QStringLiteral("IMPOSTAZIONI SALVATE."), ui::vbInformation);
}

void frmCustomReportSetting::cmdDelete_Click()
{
    // Requires an entry picked from the list and unchanged since. This also guarantees a valid
    // index for RemoveItem below.
    if (!nameChosen()) {
        ui::MsgBox(QStringLiteral("Devi selezionare il Report da eliminare"), ui::vbExclamation);
        if (cbReportName->isVisible() && cbReportName->isEnabled()) cbReportName->setFocus();
        return;
    }
    if (ui::MsgBox(QStringLiteral("Eliminare il profilo del Report corrente ?"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    try {
        auto row = queryProfiles(true);
        // The list can still show a profile whose row is already gone from the table. The user is
        // told and the list is left alone.
        if (row->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Il Report con questo nome non \u00e8 presente in archivio"));
            return;
        }
        // The row goes first and the list entry second: if the deletion fails, the error skips the
        // removal and the list still matches the table.
        row->DeleteRow();
        cbReportName->RemoveItem(cbReportName->ListIndex());
        ui::MsgBox(QStringLiteral("Profilo eliminato."), ui::vbInformation);
        // LoadProfile clears this mark again when it succeeds. It stays set only when the boxes
        // could not be refilled after the deletion.
        m_blnChanged = true;
        LoadProfile();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Resets the script and the top and left margins to the values LoadProfile uses for a new profile;
// the other boxes keep their contents. Nothing is stored until the user saves.
void frmCustomReportSetting::cmdDefault_Click()
{
    if (ui::MsgBox(QStringLiteral("Confermi l'impostazione del profilo predefinito ?"),
                   ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2, QStringLiteral(" ")) != ui::vbYes)
        return;
    txtVBScript->setText(DefaultScript(m_blnRequiredNote));
    txtReportTop->setText(QStringLiteral("5"));
    txtReportLeft->setText(QStringLiteral("5"));
}

// Runs the report with what the boxes hold now, saved or not, so a change can be tried before it
// is stored. The preview and the printer share this path and differ in the row limit, the device
// and the printer name passed along.
void frmCustomReportSetting::tryProfile(bool preview)
{
    try {
        const auto table = m_objDatabase->Tables()->Item(com::Variant(GetSourceTableName()));
        auto ds = table->GetDataSource(m_objConnection);
        const QString reference = GetSourceReferenceName();
        if (!reference.isEmpty()) {
            // With a reference the user first picks the data in a form. Leaving without a choice
            // ends the trial quietly, before any report object is created.
            const com::Variant chosen =
                kforms::clsKestrelForm::Implicit()->GetDataForm(ds, this)->ShowRows(-1, -1, true, {}, {}, false, false, false);
            if (chosen.isEmpty() || chosen.isMissing()) return;
        } else if (preview) {
            // Without a reference there is no choice of rows, so a preview sets a limit of 200 on
            // a source that covers the whole table. A real print sets no limit.
            ds->setSelMaxRows(200);
        }
        const QString printer = cboPrinter->Text();
        auto prn = std::make_shared<printing::clsCustomReport>();
        com::Variant device(printer);
        if (preview && !printer.startsWith(QLatin1String("\\ ")))
            device = com::Variant(com::DispatchPtr(printing::frmCustomReportPreview::instance()));
        // The boxes are converted while the arguments are built, so text that is no number raises
        // an error before any printing starts. The printer name is passed separately for a preview
        // only; for a real print the device already carries it and the argument stays empty.
        prn->SetParameter(device, single(txtReportHeight->Text()), single(txtReportWidth->Text()),
                          single(txtReportTop->Text()), single(txtReportLeft->Text()),
                          vb::CInt(com::Variant(txtColumns->Text().trimmed())).toInteger(),
                          single(txtReportRowsDim->Text()), single(txtReportRowsTop->Text()),
                          single(txtReportRowsBottom->Text()), txtBackImage->text(),
                          single(txtBottomImageBorder->Text()), txtVBScript->Text(),
                          chkHorizontal->Value() == ui::vbChecked, cboReportGroup->Text(),
                          preview ? printer : QString(), QStringLiteral("Arial"));
        QString name = cbReportName->Text(), noPrinter;
        modCustomReport::PrintCustomReport(this, ds, prn, reference, name, -1, preview, 0, {}, nullptr, {}, {},
                                           nullptr, false, noPrinter, false);
        prn->EndReports();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    // Focus returns to the script after a run and also after an error has been shown, but not when
    // the user left the choice of rows.
    txtVBScript->setFocus();
}

void frmCustomReportSetting::cmdPrnSetting_Click()
{
    // The print set-up changes the current printer, not the profile.
    cdlg->setDialogTitle(QStringLiteral("Impostazione stampanti"));
    cdlg->setFlags(68);
    try {
        cdlg->ShowPrinter();
    } catch (const com::ComError &) {
        // Cancelling or a failing dialog changes nothing.
    }
}

void frmCustomReportSetting::cmdSelBackImage_Click()
{
    cdlg->setFileName(txtBackImage->text());
    cdlg->setFlags(256);
    // Makes cancelling arrive as an error, so the path below is set only after a real choice.
    // Error 32755, the cancel, is passed over in silence; others are shown.
    cdlg->setCancelError(true);
    cdlg->setFilter(QStringLiteral("Immagine|*.*"));
    try {
        cdlg->ShowOpen();
        txtBackImage->setText(cdlg->FileName());
    } catch (const com::ComError &e) {
        if (e.number() != 32755) ui::MsgBox(e.description(), ui::vbCritical);
    }
}

void frmCustomReportSetting::cmdSearch_Click()
{
    // The text is kept in the form, so the next prompt offers it again. The search that follows
    // starts from the top of the script.
    m_strSearchText = ui::InputBox(QStringLiteral("TESTO DA CERCARE:"), QStringLiteral("VB SCRIPT"), m_strSearchText);
    FindInScript(m_strSearchText, false);
}

// Finds the text without regard to case and selects it. In "abc ABC" a first search for "abc"
// selects position 0; one that goes on after the selection starts at 3 and finds position 4. It
// does not wrap round to the top, and when nothing is found the selection stays as it was.
void frmCustomReportSetting::FindInScript(const QString &text, bool afterSelection)
{
    const QString script = txtVBScript->toPlainText();
    const int start = afterSelection ? txtVBScript->SelStart() + txtVBScript->SelLength() : 0;
    const qsizetype found = script.indexOf(text, start, Qt::CaseInsensitive);
    if (found < 0) {
        ui::MsgBox(QStringLiteral("non trovato"), ui::vbOKOnly, QStringLiteral("VB SCRIPT"));
    } else {
        txtVBScript->setSelStart(int(found));
        txtVBScript->setSelLength(int(text.size()));
    }
    txtVBScript->setFocus();
}

// ---------------------------------------------------------------- the profile as a file

QString frmCustomReportSetting::proposedScriptFile() const
{
    QString name = modOSWinUtil::RemoveInvalidFileChars(cbReportName->Text());
    // Dots and braces are removed besides the characters a file name cannot hold: "Bolla1.2{A}"
    // gives ReportPrint_Bolla12A.vbs. An empty report name still gives a usable proposal,
    // ReportPrint_.vbs.
    name.remove(QLatin1Char('.')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return modOSWinUtil::GetDefaultDataFolder() + QStringLiteral("/ReportPrint_") + name + QStringLiteral(".vbs");
}

// Writes the settings as header lines followed by the script. Each header line starts with an
// apostrophe, which makes it a comment in VBScript, so the file as a whole still reads as a
// script. The contents come from the boxes, not from the stored row.
void frmCustomReportSetting::exportScript()
{
    cdlg->setCancelError(true);
    cdlg->setFilter(QStringLiteral("VB Script|*.vbs"));
    cdlg->setFileName(proposedScriptFile());
    try {
        cdlg->ShowSave();
    } catch (const com::ComError &) {
        return;   // cancelled
    }
    const QString file = cdlg->FileName();
    if (modOSWinUtil::FileExists(file) &&
        ui::MsgBox(QStringLiteral("Il file esiste gi\u00e0...\r\rVuoi sostituirlo ?"),
                   ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Must follow the order of kHeaderKeys, since the loop below pairs the two by index. The
    // printer and the option to ask for one have no header line and are not exported.
    const QString values[] = {cbReportName->Text(),           cboReportGroup->Text(),      txtBackImage->text(),
                              txtBottomImageBorder->Text(),   txtColumns->Text(),          txtReportHeight->Text(),
                              txtReportWidth->Text(),         txtReportTop->Text(),        txtReportLeft->Text(),
                              txtReportRowsDim->Text(),       txtReportRowsTop->Text(),    txtReportRowsBottom->Text(),
                              chkHorizontal->Value() == ui::vbChecked ? QStringLiteral("1") : QStringLiteral("0"),
                              txtCopy->Text()};
    QString text;
    // A top margin of 5 becomes the line '#ReportTop=5, the form that importScript takes apart.
    for (size_t i = 0; i < std::size(kHeaderKeys); ++i)
        text += QStringLiteral("'#") + QString::fromLatin1(kHeaderKeys[i]) + QLatin1Char('=') + values[i] +
                QStringLiteral("\r\n");
    text += txtVBScript->Text();
    QFile out(file);
    // Opening empties a file that already exists, so the question about replacing it has to come
    // before this. The text is written in the ANSI code page and importScript reads it back the
    // same way.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(vb::toAnsi(text)) < 0) {
        modForm::ShowError(com::ComError(75, QStringLiteral("frmCustomReportSetting"), file));
        return;
    }
}

// Reads a file laid out as exportScript writes it and fills the boxes from it. Nothing is stored
// in the database until SaveProfile runs. A report name or background image already present in its
// box is kept; the numbers and the script are replaced.
void frmCustomReportSetting::importScript()
{
    cdlg->setCancelError(true);
    cdlg->setFilter(QStringLiteral("VB Script|*.vbs"));
    cdlg->setFileName(proposedScriptFile());
    try {
        cdlg->ShowOpen();
    } catch (const com::ComError &) {
        return;   // cancelled
    }
    try {
        QFile in(cdlg->FileName());
        // Raised inside the try block, so a file that cannot be opened is reported by the same
        // handler as the errors that follow.
        if (!in.open(QIODevice::ReadOnly)) com::raiseError(com::vbErrFileNotFound, QStringLiteral("frmCustomReportSetting"), cdlg->FileName());
        const QString text = vb::fromAnsi(in.readAll());
        // A line ends at CR LF or at a CR alone; a LF alone stays inside it.
        QStringList fileLines;
        QString line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r')) {
                fileLines << line;
                line.clear();
                // Skips the LF of a CR LF pair, so the pair ends one line and not two: "a", CR LF,
                // "b", CR, "c" gives the three lines a, b and c.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            } else {
                line += c;
            }
        }
        // Takes a last line that has no line end. A text that ends with CR LF leaves nothing here,
        // so no blank line is added.
        if (!line.isEmpty()) fileLines << line;
        QString script;
        // Stands in the order of kHeaderKeys from index 3 to 11, so that key k belongs to box k -
        // 3: ReportTop is key 7 and its box is number 4. Adding or moving a key means changing
        // this array and the bounds of the loop below.
        ui::MaskEdBox *boxes[] = {txtBottomImageBorder, txtColumns,       txtReportHeight,  txtReportWidth,
                                  txtReportTop,         txtReportLeft,    txtReportRowsDim, txtReportRowsTop,
                                  txtReportRowsBottom};
        for (const QString &l : fileLines) {
            const qsizetype eq = l.indexOf(QLatin1Char('='));
            // A header line needs both the mark '# at its start and an equals sign; anything else
            // belongs to the script. The test applies to the whole file, so a script comment of
            // that form is also taken as a header line and does not reach the script.
            if (!l.startsWith(QLatin1String("'#")) || eq < 0) {
                script += l + QStringLiteral("\r\n");
                continue;
            }
            // In '#ReportTop=5 the equals sign is at position 11, so the key is the 9 characters
            // from position 2 and the value is 5. Only the first equals sign divides the line; a
            // value may contain more of them.
            const QString key = l.mid(2, eq - 2), value = l.mid(eq + 1);
            if (key == QLatin1String("ReportName")) {
                if (cbReportName->Text().isEmpty()) cbReportName->setText(value);
            } else if (key == QLatin1String("ReportGroup")) {
                try {
                    // A numeric group is taken as a position in the list, counted from 0, so 2
                    // chooses the third entry. Other text is looked up by name.
                    if (vb::IsNumeric(com::Variant(value)))
                        cboReportGroup->setListIndex(int(vb::CLng(com::Variant(value)).toLong()));
                    else SelectReportGroup(value);
                } catch (const com::ComError &) {
                    // A group the list lacks is skipped.
                }
            } else if (key == QLatin1String("BackImageFile")) {
                if (!value.trimmed().isEmpty() && txtBackImage->text().isEmpty()) txtBackImage->setText(value);
            } else if (key == QLatin1String("HorizontalOrientation")) {
                // exportScript writes 1 or 0 here.
                chkHorizontal->setValue(modOSWinUtil::TextToBoolean(value) ? ui::vbChecked : ui::vbUnchecked);
            } else if (key == QLatin1String("CopyNumber")) {
                setMasked(txtCopy, com::Variant(value));
            } else {
                for (size_t k = 3; k <= 11; ++k)
                    if (key == QLatin1String(kHeaderKeys[k])) setMasked(boxes[k - 3], com::Variant(value));
            }
        }
        // Set once all lines are sorted, so the header lines do not appear in the editor. Each
        // script line was given CR LF, whichever line end it had in the file.
        txtVBScript->setText(script);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
