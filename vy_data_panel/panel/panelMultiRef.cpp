// A multiple reference shown in a flex grid: one row per referenced row
// under a header, its OID in a hidden last column; sorted by a left click
// on a header, searched by a right click; keys and double clicks open,
// add and remove elements. The parent levels' header labels choose or
// change the parent row.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_grid.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "os/modOSWinUtil_ui.h"

#include "ui/controls/Tag.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vy {

namespace {

constexpr int kAlignLeftCenter = 1;
constexpr int kAlignRightCenter = 7;
// Handled like vbKeyAdd in multiRefKeyDown.
constexpr int kKeyPlusMain = 187;

// Sort and search state is kept per field in the memo strings of the panel's data source: the
// column index as text, " DESC" or an empty text for the direction, and the last text searched.
QString sortKey(const QString &field) { return QStringLiteral("LastSortRef_") + field; }
QString sortDescKey(const QString &field) { return QStringLiteral("LastSortDescRef_") + field; }
QString searchKey(const QString &field) { return QStringLiteral("LastSearch_") + field; }

// The extra description columns in order: the first name is the
// description column itself, skipped when that is declared.
QStringList extraDescriptions(const clsDefReference &reference)
{
    // With a description column declared, "Name,City,Zip" gives City and Zip; without one all
    // three stay. The first name is dropped by its position, not by comparing it.
    QStringList names = reference.DescriptionMultipleColumnNames().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!names.isEmpty() && !reference.DescriptionColumnName().isEmpty()) names.removeFirst();
    return names;
}

// A memo never written and one written empty both read as an empty text. The sort relies on this:
// an empty direction means ascending.
QString memo(const clsDataSource &ds, const QString &key)
{
    const com::Variant v = ds.MemoStrs(com::Variant(key));
    return v.isEmpty() || v.isNull() ? QString() : v.toString();
}

} // namespace

// Builds the field list the rows are read with. Code column "Code", default column "Short" and
// descriptions "Name,City" give "Code,Short,Name,City".
QString ctlVyDataPanel::Impl::GetMultiRefSelFields(const clsDefReference &reference) const
{
    QStringList fields;
    const QString code = reference.CodeColumnName();
    if (!code.isEmpty()) fields << code;
    const QString byDefault = reference.DefaultColumnName();
    // The default column is added only when it is neither the code nor the description column,
    // compared without regard to case, so that it is not selected twice.
    if (!byDefault.isEmpty() && byDefault.compare(code, Qt::CaseInsensitive) != 0
        && byDefault.compare(reference.DescriptionColumnName(), Qt::CaseInsensitive) != 0)
        fields << byDefault;
    if (!reference.DescriptionMultipleColumnNames().isEmpty()) fields << reference.DescriptionMultipleColumnNames();
    return fields.join(QLatin1Char(','));
}

// Makes the row source of a reference, limited to the fields the grid shows unless allColumns puts
// "*" before them. Without an owner the panel's own data source is taken, so for a parent level's
// field the caller must pass that level.
ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::Impl::multipleReferenceRows(const QString &field,
                                                                         const DataSourcePtr &owner, bool allColumns)
{
    const DataSourcePtr level = owner ? owner : ds;
    DataSourcePtr rows = level->GetReference(field, {}, com::Variant::missing(), vybDefault);
    const QString fields = GetMultiRefSelFields(*level->ColReference(com::Variant(field)));
    rows->setSelFields(allColumns ? QStringLiteral("*,") + fields : fields);
    rows->setExcludeMultipleReferenceCountFields(true);
    return rows;
}

// Sets up one column: header text, alignment, header font and width. It leaves the grid's current
// cell on the header of that column.
void ctlVyDataPanel::Impl::SetMultiRefGridColumn(const clsDefColumn &column, ui::MSFlexGrid *grid, int index)
{
    const QString header = QLatin1Char(' ') + column.PresentationName(true);
    grid->setTextMatrix(0, index, header);
    grid->setColAlignment(index, column.AlignRightDefault() ? kAlignRightCenter : kAlignLeftCenter);
    // The CellFont properties act on the current cell, so the header cell is made current before
    // they are set.
    grid->setCol(index);
    grid->setRow(0);
    grid->setCellFontBold(true);
    grid->setCellFontSize(grid->CellFontSize() - 1);
    bool multiLine = false;
    double characters = std::nearbyint(modForm::GetColumnDisplayLength(column, multiLine) * 0.8);
    // The width in characters lies between the header's length, its leading blank included, and
    // 40. A display length of 20 gives 16; one of 5 gives 4, and a header of 12 characters raises
    // that to 12. A header longer than 40 is cut to 40 too.
    characters = std::min<double>(std::max<double>(characters, double(header.size())), 40);
    // Halves round to even, as the old rounding did.
    const double width = std::nearbyint(ui::pixelsToTwipsX(QFontMetricsF(grid->font()).horizontalAdvance(QLatin1Char('#')))
                                        * characters);
    // Widens only, so a column that is already wider keeps its width when the columns are composed
    // again.
    if (grid->ColWidth(index) < width) grid->setColWidth(index, width);
}

// Lays out code, description, the viewable extra descriptions and the OID, in this order.
// WriteMultiRefGridRow repeats the same order and the same skips; a change in one of them must be
// made in the other, or values land under the wrong header.
void ctlVyDataPanel::Impl::ComposeMultiRefGridColumns(const clsDefReference &reference, ui::MSFlexGrid *grid)
{
    const auto referenced = reference.ReferencedTable();
    int index = 0;
    // Columns are added when missing and not taken away here.
    const auto grow = [&] {
        if (grid->Cols() < index + 1) grid->setCols(index + 1);
    };
    if (!reference.CodeColumnName().isEmpty()) {
        grow();
        SetMultiRefGridColumn(*reference.CodeColumn(), grid, index++);
    }
    if (!reference.DescriptionColumnName().isEmpty()) {
        grow();
        SetMultiRefGridColumn(*reference.DescriptionColumn(), grid, index++);
    }
    for (const QString &name : extraDescriptions(reference)) {
        const auto column = referenced->ColField(name, false);
        // A skipped column does not advance the index, so the columns stay without gaps.
        if (!column || !IsFieldViewable(name, false, column.get(), nullptr)) continue;
        grow();
        SetMultiRefGridColumn(*column, grid, index++);
    }
    grow();
    SetMultiRefGridColumn(*referenced->OIDColumn(), grid, index);
    // Set after SetMultiRefGridColumn, which would have widened the column. The OID must stay
    // last, because the other methods read it at Cols() - 1.
    grid->setColWidth(index, 0);
}

// Writes the current row of the source into one grid row. Row 0, the header's, stands for
// "append", and a row past the end makes the grid grow: in a grid with only its header, 0 becomes
// row 1 and the grid then has 2 rows.
void ctlVyDataPanel::Impl::WriteMultiRefGridRow(clsDataSource &rows, const clsDefReference &reference,
                                                ui::MSFlexGrid *grid, int row)
{
    if (row == 0) row = grid->Rows();
    if (row >= grid->Rows()) {
        grid->setRows(row + 1);
        grid->setRow(row);
    }
    int index = 0;
    // The index advances with each value written, so a skipped column takes no cell. The leading
    // blank is the reason why the sort trims a cell before treating it as a number.
    const auto cell = [&](const QString &name) {
        grid->setTextMatrix(row, index++, QLatin1Char(' ') + rows.FormattedColValue(com::Variant(name)));
    };
    if (!reference.CodeColumnName().isEmpty()) cell(reference.CodeColumnName());
    if (!reference.DescriptionColumnName().isEmpty()) cell(reference.DescriptionColumnName());
    for (const QString &name : extraDescriptions(reference)) {
        const auto column = rows.ColField(com::Variant(name));
        if (!column || !IsFieldViewable(name, false, column.get(), nullptr)) continue;
        cell(name);
    }
    // Written without the leading blank, since reloadMultiRefRow compares this text as an OID.
    grid->setTextMatrix(row, grid->Cols() - 1, rows.RowOID(false).toString());
}

// Has three ways: with a source and without full, only that source's current row is updated;
// otherwise removed empties the grid down to its header, and anything else fills the whole grid
// again.
void ctlVyDataPanel::Impl::ReloadMultiRefGrid(ui::MSFlexGrid *grid, const std::shared_ptr<clsDefReference> &reference,
                                              const DataSourcePtr &refDS, bool removed, bool full)
{
    const QString field = reference->Name();
    if (!full && refDS) {
        reloadMultiRefRow(grid, *reference, refDS, removed);
        return;
    }
    QString countQuery;
    DataSourcePtr rows;
    if (removed) {
        grid->setRows(1);
    } else {
        // A source passed in is used as it is, apart from the count fields; without one, a new
        // source is made on the level that holds the field.
        rows = refDS;
        if (rows) rows->setExcludeMultipleReferenceCountFields(true);
        else rows = multipleReferenceRows(field, GetFieldDataSource(field), false);
        QString name = field;
        // Emitted before the rows are counted and read, so the host gets the source ahead of both.
        emit q->OnCompileReference(ds, rows, currentGroup, name);
        // One row more than the count, for the header. The fill relies on these rows being there
        // and compares its own count with them.
        grid->setRows(rows->RowCount(true) + 1);
        countQuery = rows->GetRowCountQuery();
    }
    // After a removal there is no source, and with only the header there is nothing to fill.
    if (grid->Rows() > 1 && rows) {
        auto *bar = loadingBar();
        bar->setRange(0, grid->Rows());
        const ui::TwipsRect place = ui::twipsGeometry(grid);
        // The bar lies over the top edge of the grid, as wide as the grid but with its own height.
        ui::setTwipsGeometry(bar, ui::TwipsRect{place.left, place.top, place.width, ui::twipsGeometry(bar).height});
        bar->setValue(0);
        bar->raise();
        bar->show();
        const auto events = rows->Events();
        // Both settings are saved because a caller may have events disabled already. They are put
        // back on the normal way out and on the error way, not simply switched on.
        const bool disabled = events->DisableEvents();
        const bool containerDisabled = events->DisableContainerEvents();
        events->setDisableEvents(true);
        // Returns the number of rows read. As data rows start at 1 under the header, that number
        // is also the grid row being written.
        const auto fill = [&] {
            int read = 0;
            for (rows->RowFirst(); !rows->EOF_(); rows->RowNext()) {
                ++read;
                bar->setValue(read);
                WriteMultiRefGridRow(*rows, *reference, grid, read);
            }
            return read;
        };
        try {
            int read = fill();
            // With 10 elements counted the grid has 11 rows; if only 8 are read, 11 > 9 and the
            // mismatch is reported.
            if (grid->Rows() > read + 1) {
                // Joined data of some elements are incomplete or not unique:
                // the count finds rows that the full query does not give.
                const int counted = grid->Rows() - 1;
                // Called before the refresh below, so that the text shown holds the query whose
                // result was short.
                reportInconsistentElements(*reference, counted, countQuery, read, rows->LastQuery());
                // The second reading asks for less complete information and overwrites the rows
                // from the top. Grid rows that still get no element are labelled in their first
                // column, so that the difference remains visible.
                rows->setCompleteInfo(oqoSimple);
                rows->Refresh(false, false, false);
                read = fill();
                while (grid->Rows() > read + 1) grid->setTextMatrix(++read, 0, QStringLiteral("#INCOMPLETO O DUPLICATO#"));
            }
        } catch (const com::ComError &) {
            // The events and the bar are put back before the error goes on to the caller; the grid
            // stays partly filled and unsorted.
            events->setDisableEvents(disabled);
            events->setDisableContainerEvents(containerDisabled);
            bar->hide();
            throw;
        }
        events->setDisableEvents(disabled);
        events->setDisableContainerEvents(containerDisabled);
        // The fill follows the order of the source, so the order the user chose is applied again
        // afterwards.
        ApplyMultiRefGridSort(grid);
        bar->hide();
    }
}

// Finds the grid row by the OID in the hidden column and rewrites or removes just that one. The
// sort is not applied again: a changed row keeps its place and a new one goes to the end.
void ctlVyDataPanel::Impl::reloadMultiRefRow(ui::MSFlexGrid *grid, const clsDefReference &reference,
                                             const DataSourcePtr &refDS, bool removed)
{
    // A source without data means that no element is left, whatever removed says.
    if (refDS->DataEmpty()) {
        grid->setRows(1);
        return;
    }
    const com::Variant oid = refDS->RowOID(false);
    for (int i = 1; i < grid->Rows(); ++i) {
        if (!modGlobal::IsSameOID(com::Variant(grid->TextMatrix(i, grid->Cols() - 1)), oid)) continue;
        if (removed) {
            // RemoveItem is used only while another data row remains; the last one goes by cutting
            // the grid to its header.
            if (grid->Rows() > 2) grid->RemoveItem(i);
            else grid->setRows(1);
            return;
        }
        // The row is read again only if it was updated, is not in the middle of a change and
        // reports that it needs it.
        if (refDS->RowUpdated(false) && !refDS->RowChanging(false, false) && refDS->NeedRefresh())
            refDS->Refresh(true, false, false);
        WriteMultiRefGridRow(*refDS, reference, grid, i);
        return;
    }
    // No row has this OID: the element is new and is appended, unless it was removed, in which
    // case there is nothing to do.
    if (!removed) WriteMultiRefGridRow(*refDS->RefreshIfNeeded(), reference, grid, grid->Rows());
}

// Asks first, with No as the default answer, and shows the two counts with their queries only on
// Yes.
void ctlVyDataPanel::Impl::reportInconsistentElements(const clsDefReference &reference, int counted,
                                                      const QString &countQuery, int read, const QString &readQuery)
{
    const QString CR = QStringLiteral("\r");
    if (ui::MsgBox(QStringLiteral("<SEGNALAZIONE DI SUPPORTO>") + CR + QStringLiteral("Uno o più elementi [")
                       + reference.Name()
                       + QStringLiteral("] potrebbero non essere visualizzati nella lista perchè incompleti oppure "
                                        "non univoci.")
                       + CR + CR + QStringLiteral("Vedere dettagli ?"),
                   ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    const QString NL = QStringLiteral("\r\n");
    const QString details =
        QStringLiteral("L'ESITO DELLE SEGUENTI OPERAZIONI NON RIPORTA UN NUMERO EQUIVALENTE DI ELEMENTI.") + NL + NL
        + QStringLiteral("CONTEGGIO ELEMENTI: ") + QString::number(counted) + NL + QLatin1Char('[') + countQuery
        + QLatin1Char(']') + NL + NL + QStringLiteral("LETTURA ELEMENTI: ") + QString::number(read) + NL
        + QLatin1Char('[') + readQuery + QLatin1Char(']') + NL + NL
        + QStringLiteral("Uno o più elementi presenti nella Reference [") + reference.CompleteName()
        + QStringLiteral("] contengono dati incompleti oppure non univoci, verificare anche la struttura della "
                         "tabella [")
        + reference.ReferencedObjectName()
        + QStringLiteral("] e le relative Reference configurate come singole e obbligatorie.") + NL
        + QStringLiteral("Segnalare il problema al supporto tecnico se necessario...");
    const QString title = QStringLiteral("<SEGNALAZIONE DI SUPPORTO>");
    modForm::CreateFormsLibraryObject();
    // The details go to the forms library's text window; if there is no library object after the
    // attempt to create it, a plain message box shows them.
    if (const auto &forms = modForm::FormsLibraryObject()) forms->ShowReadOnlyText(details, title);
    else ui::MsgBox(details, ui::vbOKOnly | ui::vbInformation, title);
}

// Made at the first call and then shared by the grids, as a child of frmScroll. It starts hidden;
// ReloadMultiRefGrid places, shows and hides it.
QProgressBar *ctlVyDataPanel::Impl::loadingBar()
{
    if (!pbLoading) {
        pbLoading = new QProgressBar(frmScroll);
        pbLoading->setObjectName(QStringLiteral("pbLoading"));
        pbLoading->setToolTip(QStringLiteral("Loading..."));
        pbLoading->setTextVisible(false);
        pbLoading->setFixedHeight(12);
        pbLoading->hide();
    }
    return pbLoading;
}

// ---- sort and search --------------------------------------------------------------------------------

void ctlVyDataPanel::Impl::ApplyMultiRefGridSort(ui::MSFlexGrid *grid)
{
    const QString field = GetControlFieldName(grid, false);
    const QString stored = memo(*ds, sortKey(field));
    bool numeric = false;
    const int column = stored.toInt(&numeric);
    // With no sort stored, or a column the grid does not have, the rows keep their order.
    if (!numeric || column < 0 || column >= grid->Cols()) return;
    const bool descending = memo(*ds, sortDescKey(field)) == QLatin1String(" DESC");
    grid->setCol(column);
    // A sort on column 0 also takes in column 1, so rows with equal first cells are ordered by the
    // second. On another column only that one counts.
    grid->setColSel(column == 0 ? 1 : column);
    const int last = std::min(grid->ColSel(), grid->Cols() - 1);
    // Numbers order as numbers when the first data row's cell is one.
    const bool asNumbers = grid->Rows() >= 2 && vb::IsNumeric(com::Variant(grid->TextMatrix(1, column).trimmed()));
    // Rows are copied whole, the hidden OID included, so each OID moves together with the element
    // it identifies. The header in row 0 is left out.
    std::vector<QStringList> rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(r, c);
        rows.push_back(cells);
    }
    const auto compare = [&](const QStringList &a, const QStringList &b) {
        for (int c = column; c <= last; ++c) {
            int order = 0;
            if (asNumbers && c == column) {
                const double x = com::Variant(a[c].trimmed()).toDouble(), y = com::Variant(b[c].trimmed()).toDouble();
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                order = a[c].compare(b[c], Qt::CaseInsensitive);
            }
            // The direction holds for each compared column, so a descending sort on column 0 also
            // turns round the order by column 1.
            if (order != 0) return descending ? order > 0 : order < 0;
        }
        // Equal rows must give false both ways, as the standard sort requires of a comparison.
        return false;
    };
    // A stable sort keeps the earlier order among equal rows: after a sort by column 3, one by
    // column 2 leaves equal cells of column 2 ordered by column 3.
    std::stable_sort(rows.begin(), rows.end(), compare);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < grid->Cols(); ++c) grid->setTextMatrix(r + 1, c, rows[size_t(r)][c]);
}

// The button is a bit mask, 1 for left and 2 for right. The left one counts only on the header
// row; the right one searches the column under the pointer from whatever row it is clicked on.
void ctlVyDataPanel::Impl::multiRefMouseUp(ui::MSFlexGrid *grid, int button)
{
    try {
        const QString field = GetControlFieldName(grid, false);
        const int column = grid->MouseCol();
        if ((button & 1) && grid->MouseRow() == 0) {
            // Clicks on the same header alternate: ascending, descending, ascending. A click on
            // another column starts with ascending, since the stored column no longer matches.
            const bool sameAscending = memo(*ds, sortKey(field)) == QString::number(column)
                                       && memo(*ds, sortDescKey(field)).isEmpty();
            if (sameAscending) {
                ds->setMemoStrs(com::Variant(sortDescKey(field)), com::Variant(QStringLiteral(" DESC")));
            } else {
                ds->setMemoStrs(com::Variant(sortKey(field)), com::Variant(QString::number(column)));
                ds->setMemoStrs(com::Variant(sortDescKey(field)), com::Variant(QString()));
            }
            ApplyMultiRefGridSort(grid);
        } else if (button & 2) {
            const auto reference = GetControlDataSource(grid)->ColReference(com::Variant(field));
            const QString last = memo(*ds, searchKey(field));
            const QString answer = ui::InputBox(QStringLiteral("Ricerca in [") + grid->TextMatrix(0, column)
                                                    + QStringLiteral(" ]"),
                                                reference->PresentationName(false), last);
            // An empty answer ends the search with the grid and the stored text unchanged.
            if (answer.isEmpty()) return;
            // A new text is searched from the first data row. The same text goes on below the
            // current row: with row 4 current the search starts at row 5, so repeating it steps
            // through the matches.
            if (answer != last) grid->setRow(0);
            grid->setCol(column);
            grid->setColSel(column);
            bool found = false;
            for (int r = grid->Row() + 1; r < grid->Rows(); ++r) {
                if (grid->TextMatrix(r, column).toUpper().contains(answer.toUpper())) {
                    grid->setRow(r);
                    grid->setRowSel(r);
                    found = true;
                    break;
                }
            }
            if (!found) {
                ui::MsgBox(QStringLiteral("Non trovato..."), ui::vbOKOnly);
                // Back to the header, so that repeating the same text starts again from the top.
                grid->setRow(0);
            }
            q->update();
            // Stored even when nothing was found, so the text is offered again at the next search.
            ds->setMemoStrs(com::Variant(searchKey(field)), com::Variant(answer));
        }
    } catch (const com::ComError &) {
        // A sort or search that fails leaves the grid as it was.
    }
}

// ---- keys and double clicks -----------------------------------------------------------------------

void ctlVyDataPanel::Impl::multiRefOpen(QWidget *grid)
{
    if (!activeEditor()) return;
    const QString field = GetControlFieldName(grid, false);
    if (auto *flex = qobject_cast<ui::MSFlexGrid *>(grid)) {
        // A grid with only its header has nothing to open, so the same gesture adds an element
        // instead.
        if (flex->Rows() == 1) referenceAddButton(field);
        else OpenReferencedRow(grid, IsFieldLocked(field, false));
        return;
    }
    auto *bound = qobject_cast<ctlVyDataGrid *>(grid);
    if (bound && bound->DataSource() && bound->DataSource()->DataEmpty()) {
        // An empty bound grid is treated as if the plus key had been pressed, which brings in the
        // lock test of multiRefKeyDown. The key is a local variable because that method takes it
        // by reference and sets it to 0.
        int key = ui::vbKeyAdd;
        multiRefKeyDown(grid, key, 0);
    } else {
        OpenReferencedRow(grid, IsFieldLocked(field, false));
    }
}

// Gives the field the focus, then queues one of two commands: mnuAddRef when the cross table is
// virtual or the reference is the owner of its rows, otherwise mnuSelRef.
void ctlVyDataPanel::Impl::referenceAddButton(const QString &field)
{
    if (field.isEmpty()) return;
    q->SetFocusControl(field, false);
    const auto reference = GetFieldDataSource(field)->ColReference(com::Variant(field));
    QueueReferenceCommand(reference->CrossReferenceTableIsVirtual() || reference->ReferencedOwner()
                              ? QStringLiteral("mnuAddRef")
                              : QStringLiteral("mnuSelRef"));
}

// The key code comes by reference, and 0 tells the grid that the key has been used. Keys not
// handled here keep their code.
void ctlVyDataPanel::Impl::multiRefKeyDown(QWidget *grid, int &keyCode, int shift)
{
    const QString field = GetControlFieldName(grid, false);
    // Tested before the lock, so a locked field's element can still be opened, by Return with a
    // modifier or by Space alone.
    if ((keyCode == ui::vbKeyReturn && shift != 0) || (keyCode == ui::vbKeySpace && shift == 0)) {
        keyCode = 0;
        multiRefOpen(grid);
        return;
    }
    // From here on the keys change the reference, so they need an unlocked field and no modifier.
    if (shift != 0 || IsFieldLocked(field, false)) return;
    switch (keyCode) {
    // Insert queues mnuAddRef whatever the kind of reference, while the plus keys let
    // referenceAddButton choose between the two commands.
    case ui::vbKeyInsert:
        q->SetFocusControl(field, false);
        QueueReferenceCommand(QStringLiteral("mnuAddRef"));
        keyCode = 0;
        return;
    case kKeyPlusMain:
    case ui::vbKeyAdd:
        keyCode = 0;
        referenceAddButton(field);
        return;
    case ui::vbKeyDivide:
    case ui::vbKeyMultiply:
        QueueReferenceCommand(QStringLiteral("mnuEditRef"));
        keyCode = 0;
        return;
    case ui::vbKeySubtract:
    case ui::vbKeyDelete:
        keyCode = 0;
        q->SetFocusControl(field, false);
        QueueReferenceCommand(QStringLiteral("mnuDeleteRef"));
        return;
    // Used up here without any action.
    case ui::vbKeyEscape: keyCode = 0; return;
    default: break;
    }
    QString text;
    // A key that has no text to send is left to the grid.
    if (!::modOSWinUtil::KeyCodeToSendKeys(int16_t(keyCode), text)) return;
    // What was typed is kept before the command is queued, so the first character is not lost when
    // typing in the grid starts an add or a selection.
    pendingSendKeys = text;
    const auto reference = GetControlDataSource(grid)->ColReference(com::Variant(field));
    QueueReferenceCommand(reference->CrossReferenceTableIsVirtual() || reference->ReferencedOwner()
                              ? QStringLiteral("mnuAddRef")
                              : QStringLiteral("mnuSelRef"));
    keyCode = 0;
}

// Makes the selection one whole row on entry, from column 0 to the last, and moves it from the
// header to the first data row if there is one.
void ctlVyDataPanel::Impl::multiRefEntered(ui::MSFlexGrid *grid)
{
    if (grid->Col() > 0) grid->setCol(0);
    if (grid->Rows() > 1 && grid->Row() == 0) grid->setRow(1);
    if (grid->RowSel() != grid->Row()) grid->setRowSel(grid->Row());
    if (grid->ColSel() + 1 != grid->Cols()) grid->setColSel(grid->Cols() - 1);
}

void ctlVyDataPanel::Impl::wireMultiRefGrid(ui::MSFlexGrid *grid)
{
    QObject::connect(grid, &ui::FlexGrid::DblClick, q, [this, grid] { multiRefOpen(grid); });
    // The key is passed on by reference, so that a 0 set by the handler gets back to the grid.
    QObject::connect(grid, &ui::FlexGrid::KeyDown, q, [this, grid](int &key, int shift) { multiRefKeyDown(grid, key, shift); });
    QObject::connect(grid, &ui::FlexGrid::MouseUp, q, [this, grid](int button, int, double, double) {
        multiRefMouseUp(grid, button);
    });
    QObject::connect(grid, &ui::FlexGrid::GotFocus, q, [this, grid] { multiRefEntered(grid); });
    // Widths and size are kept when the user changed them while in the grid.
    QObject::connect(grid, &ui::FlexGrid::LostFocus, q, [this, grid] { SaveControlSettings(grid, focusSizeText); });
}

// Wires a data-bound grid, which needs neither the header sort nor the search of the flex grid.
// Leaving it is detected through the application's focus changes.
void ctlVyDataPanel::Impl::wireBoundMultiRefGrid(ctlVyDataGrid *grid)
{
    QObject::connect(grid, &ctlVyDataGrid::DblClick, q, [this, grid] { multiRefOpen(grid); });
    QObject::connect(grid, &ctlVyDataGrid::KeyDown, q, [this, grid](int &key, int shift) { multiRefKeyDown(grid, key, shift); });
    // With the grid as context object the connection ends when the grid is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(qApp, &QApplication::focusChanged, grid, [this, grid](QWidget *old, QWidget *now) {
        const auto inGrid = [grid](const QWidget *w) { return w && (w == grid || grid->isAncestorOf(w)); };
        // Saves only when the focus goes from inside the grid to outside; a move between the grid
        // and one of its inner editors is not a leave.
        if (!inGrid(old) || inGrid(now)) return;
        try {
            grid->SaveSettings(false);
        } catch (const com::ComError &e) {
            // Shown here because an exception must not leave a slot called by Qt.
            showMessage(e.description(), QStringLiteral("MultiRef_LostFocus"));
        }
    });
}

// ---- parent headers -------------------------------------------------------------------------------

int16_t ctlVyDataPanel::Impl::GetHeaderLevel(const QLabel *label) const
{
    // "Header:2" gives 2. Another kind of tag, or text after the colon that is not a number, gives
    // 0.
    const QString tag = ui::Tag(label);
    return tag.startsWith(QLatin1String("Header:")) ? int16_t(tag.mid(7).toInt()) : int16_t(0);
}

void ctlVyDataPanel::Impl::tableHeaderDoubleClicked(QLabel *label)
{
    try {
        const int16_t level = GetHeaderLevel(label);
        const DataSourcePtr parent = ds->GetParentDataSource(level);
        // Nothing is offered on the panel's own level, nor on a parent the user may edit.
        if (parent == ds || parent->CanUserEdit()) return;
        if (ui::MsgBox(QStringLiteral("Con questa funzione è possibile modificare i riferimenti di ")
                           + parent->Table()->PresentationName(false) + QStringLiteral(" all'interno di ")
                           + ds->Table()->PresentationName(false) + QStringLiteral("\r\rContinuare ?"),
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
            == ui::vbYes)
            RequestParentRows(level);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

namespace {

// A click on a parent level's heading, a double click on the table's.
class HeaderClicks final : public QObject {
public:
    // The label is the parent of the filter and deletes it, which is why the callers keep no
    // pointer to the object they create.
    HeaderClicks(QLabel *label, std::function<void()> clicked, bool onDoubleClick)
        : QObject(label), m_clicked(std::move(clicked)), m_double(onDoubleClick)
    {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto wanted = m_double ? QEvent::MouseButtonDblClick : QEvent::MouseButtonRelease;
        // The type is tested first, as only then is the cast to a mouse event valid. Returning
        // true keeps the handled click from the label; other events and buttons pass through.
        if (event->type() == wanted && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_clicked();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_clicked;
    bool m_double;
};

} // namespace

// A parent level's heading answers to the release of the left button, the table's own to a double
// click.
void ctlVyDataPanel::Impl::wireHeaderLabel(QLabel *label, bool parentHead)
{
    if (parentHead) {
        // The errors of ShowParentFunctions are caught here, while tableHeaderDoubleClicked
        // catches its own and needs no such wrapping.
        new HeaderClicks(label, [this, label] {
            try {
                ShowParentFunctions(label);
            } catch (const com::ComError &e) {
                showMessage(e.description());
            }
        }, false);
    } else {
        new HeaderClicks(label, [this, label] { tableHeaderDoubleClicked(label); }, true);
    }
}

} // namespace vy
