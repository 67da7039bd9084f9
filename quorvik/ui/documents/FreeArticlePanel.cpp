/*
 * Drives the panel in which a document form enters a free article: it prepares the controls,
 * suggests descriptions during typing, fills the fields from a known article and reads them back
 * as a checked entry. Preparation comes first, since it gives the VAT and unit combos their rows
 * and the number boxes their formats. The description is the key throughout: articles, VAT codes
 * and units are found by it, and the help list and the search dialog hand it to the caller's fill
 * callback. State lives in the controls and data sources passed in, not here.
 */
#include "quorvik/ui/documents/FreeArticlePanel.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QLineEdit>

namespace quorvik::documentform {

namespace {

// Formats a text as a literal for the criteria put together by hand below. An apostrophe left as
// typed, as in "dell'olio", would end the literal early and break the criterion.
QString sqlText(const QString &text) { return clsDatabase::FormatStringForQuery(text); }

/// The rows of a code table for a free article's combo, showing their
/// description, with the configured default chosen; false when it has none.
bool fillCodeTable(ui::DataCombo *combo, const QString &table, const QString &defaultCode, const QString &missing)
{
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false, {},
                                                                     QStringLiteral("Descrizione"));
    // An empty table would leave nothing to choose, and ReadFreeArticle could then accept no
    // entry, so the user is told at once.
    if (rows->RowCount(false) == 0) {
        ui::MsgBox(missing, ui::vbExclamation);
        return false;
    }
    combo->setListField(QStringLiteral("Descrizione"));
    combo->setBoundColumn(QStringLiteral("OID"));
    combo->setRowSource(rows->Recordset());
    // A default code that matches no row is no failure: the combo just gets no preset text, and
    // ReadFreeArticle later insists on a valid one.
    if (rows->FindRow(QStringLiteral("Codice=") + sqlText(defaultCode)))
        combo->setText(rows->ColValueStr(QStringLiteral("Descrizione")));
    return true;
}

/// A message with the focus then on the field at fault.
std::optional<FreeArticleEntry> refuse(const QString &message, QWidget *field)
{
    ui::MsgBox(message);
    field->setFocus();
    return std::nullopt;
}

} // namespace

bool PrepareFreeArticlePanel(const FreeArticleControls &c, QWidget *codeField, const QString &freeRowsTable,
                             const QString &quantityColumn)
{
    const ui::TwipsRect code = ui::twipsGeometry(codeField);
    // The panel takes over the top left corner of the code field and keeps its own size.
    ui::moveTwips(c.picControls_Lib, code.left, code.top);
    c.picControls_Lib->setBorderStyle(0);
    const ConfigurationValues &options = program().options;
    // The test stops at the first empty table, so the user sees one message at a time. On false
    // the type and the number formats have not been set yet.
    if (!fillCodeTable(c.cmbIVALib, QStringLiteral("CodiciIva"), options.Default_CodiceIVA,
                       QStringLiteral("E' necessario impostare almeno una tipoligia IVA"))
        || !fillCodeTable(c.cmbUMLib, QStringLiteral("UnitaMisura"), options.Default_UnitaMisura,
                          QStringLiteral("E' necessario impostare almeno una unità di misura")))
        return false;
    c.cmbTipo->setListIndex(0);
    auto freeRows = modZentoFormUtility::GetTable(freeRowsTable);
    // The formats come from the column definitions of the free rows' table, so the panel shows
    // prices and quantities the way the rows define them.
    c.mskPrezzoLib->setFormat(freeRows->Columns()->Item(QStringLiteral("PrezzoUnitario"))->DataFormat());
    c.mskQuantitaLib->setFormat(freeRows->Columns()->Item(quantityColumn)->DataFormat());
    return true;
}

std::optional<FreeArticleEntry> ReadFreeArticle(const FreeArticleControls &c)
{
    FreeArticleEntry entry;
    // Trailing characters up to code 32, such as blanks, tabs and line breaks, are cut, while
    // leading ones stay: "Vite  " becomes "Vite", but " Vite" keeps its blank.
    entry.description = c.txtDescrizioneLib->text();
    while (!entry.description.isEmpty() && entry.description.back().unicode() <= 32) entry.description.chop(1);
    // Trimming here is just for the test; it also catches a text made up of other white space,
    // such as non-breaking blanks, which the loop above leaves in place.
    if (entry.description.trimmed().isEmpty())
        return refuse(QStringLiteral("La descrizione dell'articolo non è valida."), c.txtDescrizioneLib);
    // Read as every number's field reads what is typed into it ("12.5" and
    // "1.234,5" whole), never cut at a second decimal mark.
    double price = 0, quantity = 0;
    if (!com::readTypedNumberText(c.mskPrezzoLib->Text(), price))
        return refuse(QStringLiteral("Il prezzo unitario non è valido."), c.mskPrezzoLib);
    if (!com::readTypedNumberText(c.mskQuantitaLib->Text(), quantity))
        return refuse(QStringLiteral("La quantità non è valida."), c.mskQuantitaLib);
    entry.price = com::Currency::fromDouble(price);
    entry.quantity = quantity;
    // The combo's text is looked up rather than its bound value, so a typed description counts as
    // much as a picked one, and a text that matches no row is refused.
    const auto find = [](const QString &table, const QString &text) {
        return modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false,
                                                                    QStringLiteral("Descrizione=") + sqlText(text));
    };
    auto vat = find(QStringLiteral("CodiciIva"), c.cmbIVALib->Text());
    if (vat->DataEmpty()) return refuse(QStringLiteral("Devi selezionare l'IVA."), c.cmbIVALib);
    entry.vat = vat->RowOID();
    auto unit = find(QStringLiteral("UnitaMisura"), c.cmbUMLib->Text());
    if (unit->DataEmpty()) return refuse(QStringLiteral("Devi selezionare l'unità di misura."), c.cmbUMLib);
    entry.unit = unit->RowOID();
    if (c.cmbTipo->ListIndex() < 0) return refuse(QStringLiteral("Devi selezionare la tipologia."), c.cmbTipo);
    // The kind is the zero-based position in the list, and FillFreeArticle selects a stored
    // Tipologia by the same number. Reordering the combo's entries would therefore change the
    // meaning of stored articles.
    entry.kind = c.cmbTipo->ListIndex();
    return entry;
}

void RefreshFreeArticleHelp(const FreeArticleControls &c, clsDataSource &rows)
{
    QLineEdit *box = c.txtDescrizioneLib;
    ui::ListBox *list = c.lstHelp_ArticoliLib;
    try {
        QWidget *active = c.form->ActiveControl();
        // The help belongs to the description box: once the focus is on neither the box, the list
        // nor a child widget of the list, it disappears.
        if (active != box && active != list && !list->isAncestorOf(active)) {
            list->hide();
            return;
        }
        if (active != box) {
            // With the focus on the list, typing is brought back to the box; if the box does not
            // get the focus, the list stays as it is.
            box->setFocus();
            if (c.form->ActiveControl() != box) return;
        }
        QString typed = box->text();
        if (typed.isEmpty()) {
            list->hide();
            return;
        }
        // A text equal to the selected line came from choosing that line. Searching again would
        // rebuild the list and lose the position in it.
        if (list->isVisible() && list->ListIndex() >= 0 && typed == list->Text()) return;
        // The search uses just the part before the caret or selection, because
        // ChooseFreeArticleHelp leaves the completed rest selected. With "Vite" shown and "te"
        // selected, the caret is 2 and "Vi" is searched. A caret at 0 means the whole text.
        const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        if (caret > 0) typed = typed.left(caret);

        std::shared_ptr<clsDataSource> found;
        auto indexes = rows.GetParentSelection()->Table()->Indexes();
        // Indexes are counted from 1. Those that are not unique or lack the description are passed
        // over, and the first one that yields a match ends the search; if none does, the list is
        // hidden.
        for (int i = 1; i <= indexes->Count() && !found; ++i) {
            auto index = indexes->Item(i);
            if (!index->Unique() || !index->ExistCol(QStringLiteral("Descrizione"))) continue;
            // Begins with the text; failing that, contains it, once more than three characters are typed.
            for (Kestrel_MatchCriteria match : {omcStrMatchInitial, omcStrMatchInternal}) {
                if (match == omcStrMatchInternal && typed.size() <= 3) break;
                auto selection = rows.GetParentSelection(vybDefault, oqoSimple, {}, false,
                                                         QStringLiteral("DISTINCT Descrizione"),
                                                         QStringLiteral("Descrizione"), 11);
                const QString own = selection->SelWhere();
                const QString criteria = selection->GetIndexQueryCriteria(
                    index->Name(), true, false, true, match,
                    com::Variant(com::SafeArray::fromList({QStringLiteral("Descrizione"), typed})));
                // The selection's own condition is kept and both parts are put in brackets, so
                // that an OR inside either of them cannot change the meaning of the whole.
                selection->setSelWhere(own.isEmpty() ? criteria : u'(' + own + QStringLiteral(") AND (") + criteria + u')');
                if (!selection->DataEmpty()) {
                    found = selection;
                    break;
                }
            }
        }
        list->hide();
        if (!found) return;
        list->Clear();
        for (bool more = found->RowFirst(); more; more = found->RowNext()) {
            // Ten descriptions are shown at most. If an eleventh is reached, the closing entry
            // takes its place: 10 matches give 10 lines, 11 give 10 lines and the closing one.
            if (list->ListCount() == 10) {
                list->AddItem(kMoreFreeArticles);
                break;
            }
            list->AddItem(found->ColValueStr(QStringLiteral("Descrizione")));
        }
        const ui::TwipsRect panel = ui::twipsGeometry(c.picControls_Lib);
        const ui::TwipsRect place = ui::twipsGeometry(list);
        // The list sits directly above the panel, its lower edge on the panel's upper one: with
        // the panel at 3000 and a list height of 1200, its top is at 1800.
        ui::moveTwips(list, panel.left + 50, panel.top - place.height);
        list->show();
        list->raise();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        list->hide();
    }
}

void ChooseFreeArticleHelp(const FreeArticleControls &c, const std::function<void(const QString &)> &fill)
{
    ui::ListBox *list = c.lstHelp_ArticoliLib;
    QLineEdit *box = c.txtDescrizioneLib;
    // The closing entry just says that there are more matches; it is no article and must not reach
    // the description box.
    if (list->ListIndex() < 0 || list->Text() == kMoreFreeArticles) return;
    // The caret is read before the callback runs, because setting the box's text moves it.
    const int caret = box->cursorPosition();
    try {
        fill(list->Text());
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        list->hide();
        return;
    }
    if (c.form->ActiveControl() != box) box->setFocus();
    const int length = int(box->text().size());
    // What was filled in after the caret is selected, so the next key typed replaces it: with
    // "Bul" typed and "Bullone" filled, the selection starts at 3 and covers 4 characters. With
    // nothing beyond the caret, it is simply put back.
    if (caret < length) box->setSelection(caret, length - caret);
    else box->setCursorPosition(caret);
}

void MoveFreeArticleHelp(ui::ListBox *list, bool down)
{
    const int count = list->ListCount();
    if (count == 0) return;
    const int at = list->ListIndex();
    // With no line selected, either direction takes the first one. Afterwards the movement stops
    // at both ends and does not wrap around.
    if (at < 0) list->setListIndex(0);
    else if (down && at + 1 < count) list->setListIndex(at + 1);
    else if (!down && at > 0) list->setListIndex(at - 1);
}

std::shared_ptr<clsDataSource> FindFreeArticle(clsDataSource &rows, const QString &description)
{
    // Returns null when no article has this description. If several have it, the first row counts,
    // and the returned source already stands on it.
    auto article = rows.GetParentSelection(vybDefault, oqoSimple, QStringLiteral("Descrizione=") + sqlText(description));
    if (article->DataEmpty()) return nullptr;
    article->RowFirst();
    return article;
}

void FillFreeArticle(const FreeArticleControls &c, clsDataSource &rows, const QString &description,
                     const std::function<QString(clsDataSource &article)> &price)
{
    {
        // Showing the picked description is no typing: it starts no help.
        const QSignalBlocker quiet(c.txtDescrizioneLib);
        c.txtDescrizioneLib->setText(description);
    }
    auto article = FindFreeArticle(rows, description);
    if (!article) {
        // For an unknown description just the price is emptied; VAT, unit and type keep what was
        // chosen before.
        c.mskPrezzoLib->setText({});
        return;
    }
    c.mskPrezzoLib->setText(price(*article));
    c.cmbIVALib->setText(article->GetReference(QStringLiteral("IVA"))->ColValueStr(QStringLiteral("Descrizione")));
    c.cmbUMLib->setText(article->GetReference(QStringLiteral("UnitaMisura"))->ColValueStr(QStringLiteral("Descrizione")));
    c.cmbTipo->setListIndex(article->ColValueNum(QStringLiteral("Tipologia")).toLong());
}

void SearchFreeArticle(const FreeArticleControls &c, clsDataSource &rows, const std::function<void(const QString &)> &fill,
                       const std::function<void()> &nothingChosen)
{
    if (!c.picControls_Lib->isEnabled()) return;
    try {
        c.lstHelp_ArticoliLib->hide();
        const QString typed = c.txtDescrizioneLib->text();
        // An empty box sets no condition and offers the whole selection; otherwise the text may
        // stand anywhere in the description, "vite" giving the pattern %vite%.
        const QString where = typed.isEmpty() ? QString()
                                              : QStringLiteral("ArticoliLiberi.Descrizione Like ")
                                                    + sqlText(u'%' + typed + u'%');
        auto selection = rows.GetParentSelection(vybDefault, oqoComplete, where, false,
                                                 QStringLiteral("*,PrezzoAcquisto,PrezzoVendita"),
                                                 QStringLiteral("ArticoliLiberi.Descrizione"));
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(selection, c.form)->ShowRows(
            -1, -1, true, QStringLiteral("Descrizione"), {}, false, false, false);
        if (chosen.isNullish()) {
            // What follows a cancelled choice is left to the caller; the fields of the panel are
            // not touched here.
            nothingChosen();
            return;
        }
        selection->MoveToRowOID(chosen);
        fill(selection->ColValueStr(QStringLiteral("Descrizione")));
        const QString price = c.mskPrezzoLib->Text();
        // The focus goes to the next value still needed: the quantity when the fill brought a
        // price, otherwise the price itself.
        if (price != QStringLiteral("0") && !price.isEmpty()) c.mskQuantitaLib->setFocus();
        else c.mskPrezzoLib->setFocus();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik::documentform
