// One stage of the reference box's lookup: the query on the rows the
// reference may point to (at most 16 read, 15 shown and " ... "), its
// order and its WHERE in two tries, and how each row is written into the
// help's list or grid.

#include "vy_data_panel_manager/data_reference/reference_p.h"

#include "forms_common/modForm_grid.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Twips.h"

#include "com/Runtime.h"

#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace vy {

namespace {

// Runs a lookup query and appends its rows to whichever of helpGrid or helpList is open.
// FillHelpList can add to a help that already holds rows: a row whose OID is listed is skipped,
// and the limit of 15 counts what is there already. The grid keeps a data row's OID as text in its
// last, zero-width column, while rowOIDs keeps the value with its type. A fill needs ds, reference
// and one of the two helps in place beforehand.
constexpr int kShownRows = 15;
// One more than is shown, so that a sixteenth row proves there are more without counting them. It
// matches the size of rowOIDs, whose last slot, 15, goes to the list's " ... " item.
constexpr int kReadRows = 16;
const QString kMoreRows = QStringLiteral(" ... ");

// Flex grid alignments: left centre and right centre.
constexpr int kAlignLeftCenter = 1;
constexpr int kAlignRightCenter = 7;

// Both sides get brackets because either may hold an OR: A=1 OR B=2 joined with C=3 gives (A=1 OR
// B=2) AND (C=3). An empty side is dropped, as empty brackets are not valid SQL.
QString joinCondition(const QString &base, const QString &condition)
{
    if (base.isEmpty()) return condition;
    if (condition.isEmpty()) return base;
    return QLatin1Char('(') + base + QStringLiteral(") AND (") + condition + QLatin1Char(')');
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

bool ctlVyDataReference::Impl::UsesHelpGrid() const
{
    // An explicit setting decides before the reference is looked at; the default goes on to the
    // reference's columns.
    if (useHelpGrid == vybTrue) return true;
    if (useHelpGrid == vybFalse) return false;
    if (!reference) return false;
    if (!reference->CodeColumnName().isEmpty() && !reference->DescriptionColumnName().isEmpty()) return true;
    return !reference->DescriptionMultipleColumnNames().isEmpty() && !ignoreMultiple;
}

bool ctlVyDataReference::Impl::DescriptionOnly() const
{
    return reference && !reference->DescriptionColumnName().isEmpty() && ignoreMultiple;
}

QString ctlVyDataReference::Impl::GetHelpItemKey(const QString &item)
{
    // The key is the text before the first " | ", the separator FillHelpList writes between the
    // values of a list item: "A12 | Rossi" gives "A12". An item without a separator is all key.
    const auto bar = item.indexOf(QStringLiteral(" | "));
    return bar < 0 ? item : item.left(bar);
}

double ctlVyDataReference::Impl::textWidth(const QString &text) const
{
    // Measured with the box's own font and returned in twips, the unit the column widths are set
    // in here.
    return ui::pixelsToTwipsX(QFontMetricsF(q->font()).horizontalAdvance(text));
}

int ctlVyDataReference::Impl::helpRowCount() const
{
    // Row 0 of the grid is its header, so a grid with nothing else counts as 0. The " ... " row is
    // counted like a data row.
    if (helpGrid) return helpGrid->Rows() - 1;
    if (helpList) return helpList->ListCount();
    return 0;
}

void ctlVyDataReference::Impl::AddHelpGridColumn(clsDefColumn &column, int index)
{
    ui::MSFlexGrid &grid = *helpGrid;
    // Adds columns up to the index, so index 1 on an empty grid creates 0 and 1. Col and Row
    // select the cell that the CellFont calls then act on, here the header of the new column.
    while (grid.Cols() <= index) {
        grid.setCols(grid.Cols() + 1);
        const int added = grid.Cols() - 1;
        grid.setCol(added);
        grid.setRow(0);
        const double size = grid.CellFontSize();
        grid.setCellFontBold(true);
        grid.setCellFontSize(size - 1);
    }
    const QString header = column.PresentationName(true) + QLatin1Char(' ');
    grid.setTextMatrix(0, index, header);
    grid.setColAlignment(index, column.AlignRightDefault() ? kAlignRightCenter : kAlignLeftCenter);
    bool multiLine = true;
    // Width in characters: 0.7 of the display length, at least the header's length, at most 30. A
    // display length of 20 under the header "Code " gives 14; one of 60 gives 42, cut to 30. The
    // cap comes last, so it also holds for long headers.
    double n = std::nearbyint(::modForm::GetColumnDisplayLength(column, multiLine) * 0.7);
    if (header.size() > n) n = double(header.size());
    n = std::min(n, 30.0);
    const double width = std::nearbyint(n * textWidth(QStringLiteral("#")));
    if (grid.ColWidth(index) < width) grid.setColWidth(index, width);
}

void ctlVyDataReference::Impl::FillHelpList(const QString &searchColumn, const QString &text,
                                           const QString &otherColumn, const QString &extraCriterion, bool showAll,
                                           bool extraStage, Kestrel_MatchCriteria criterion)
{
    const auto table = reference->ReferencedTable();
    std::shared_ptr<clsDataSource> work;
    if (selectionOnly) {
        work = ds->GetDataSource(reference->ReferencedTableName(), oqoSimple, false, {}, {}, {}, kReadRows, {},
                                 vybDefault, vybDefault, {}, true, false, {}, {}, true, false, false);
    } else {
        work = ds->GetReferenceSelection(reference->Name(), {}, vybDefault, {}, kReadRows, oqoSimple, true, false);
    }
    // The box's own row queries are synchronous: a lookup waits for its rows anyway.
    work->setQueryModeAsync(false);
    // Both tries build on the WHERE the source arrives with. Taking it before the first
    // setSelWhere keeps the first try's condition out of the second.
    const QString base = work->SelWhere();

    // The shown columns and the OID, with the further description columns.
    QString fields = searchColumn;
    if (!otherColumn.isEmpty() && !sameName(otherColumn, searchColumn)) fields += QLatin1Char(',') + otherColumn;
    fields += QLatin1Char(',') + table->OIDColumnName(false);
    const bool multiple = !ignoreMultiple && !reference->DescriptionMultipleColumnNames().isEmpty();
    QStringList further;
    if (multiple) {
        for (const QString &name : reference->DescriptionMultipleColumnNames().split(QLatin1Char(','))) {
            // Commas at both ends make the test match whole names: DESC is not found in
            // ",CODE,DESCRIPTION,ID," but ID is. The string is rebuilt for each name, so a name
            // given twice is selected once.
            const QString items = QLatin1Char(',') + fields.toUpper() + QLatin1Char(',');
            if (!items.contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','))) fields += QLatin1Char(',') + name;
            further << name;
        }
    }
    work->setSelFields(table->AdjustFieldsAliasForSelection(fields, false));

    if (work->ColField(com::Variant(searchColumn))->IndexedField(false)) {
        QString order = searchColumn;
        // Below the entered text the nearest values are the highest ones, so the order is turned
        // round; ascending, the row limit would keep the far end instead.
        if (extraStage && (criterion == omcMatchLess || criterion == omcMatchLessOrEqual)) order += QStringLiteral(" DESC");
        bool present = false;
        for (const QString &item : work->SelOrderBy().split(QLatin1Char(',')))
            if (sameName(item.trimmed(), order)) present = true;
        if (!present) work->setSelOrderBy(order);
    }

    const auto condition = [&](Kestrel_MatchCriteria c) {
        return work->ColQueryString(com::Variant(searchColumn), true, com::Variant(text), c, com::Variant::missing(),
                                    QStringLiteral("%"), false);
    };
    QString where = showAll ? base : joinCondition(base, condition(omcStrMatchInitial));
    if (!extraCriterion.isEmpty()) where = joinCondition(where, extraCriterion);
    work->setSelWhere(where);

    // The rows are read at once when asked whether there are any: the stage
    // lists them next, and a probe of its own would cost the server a second
    // round trip.
    if (showAll || (work->DataEmptyEx(true) && extraStage && criterion != omcStrMatchInitial)) {
        // The second WHERE is left out for a plain full list and for an empty text with one of
        // these criteria. With the text "ab", extraStage and omcStrMatchInternal, the first try is
        // the initial match, and the internal match runs only if that finds no row.
        const bool sameAsFirst = (showAll && !extraStage)
                                 || (text.isEmpty()
                                     && (criterion == omcMatchEqual || criterion == omcStrMatchInitial
                                         || criterion == omcStrMatchInternal));
        if (!sameAsFirst) {
            QString second = joinCondition(base, condition(criterion));
            if (!extraCriterion.isEmpty()) second = joinCondition(second, extraCriterion);
            work->setSelWhere(second);
        }
    }
    if (work->DataEmptyEx(true)) return;

    const QString code = reference->CodeColumnName();
    const QString description = reference->DescriptionColumnName();
    const auto gridIndexOf = [&](const QString &column) {
        // The description stands in column 1 only beside a code column; alone it takes column 0.
        if (sameName(column, description) && !code.isEmpty()) return 1;
        return 0;
    };
    while (!work->EOF_()) {
        const com::Variant oid = work->RowOID(false);
        bool repeat = false;
        if (helpGrid && helpGrid->Cols() > 0) {
            for (int r = 1; r < helpGrid->Rows() && !repeat; ++r)
                repeat = modGlobal::IsSameOID(com::Variant(helpGrid->TextMatrix(r, helpGrid->Cols() - 1)), oid);
        } else if (helpList) {
            for (int i = 0; i < helpList->ListCount() && !repeat; ++i) {
                // An item's ItemData is its index in rowOIDs; the range check keeps any other
                // value from indexing outside the array.
                const int at = helpList->ItemData(i);
                repeat = at >= 0 && at < int(rowOIDs.size()) && modGlobal::IsSameOID(rowOIDs[size_t(at)], oid);
            }
        }
        if (repeat) {
            // The cursor must move on before the continue, or the loop would stay on this row.
            work->RowNext();
            continue;
        }
        // Tested after the repeat check, so a row that is already listed does not bring up the "
        // ... " mark.
        if (helpRowCount() >= kShownRows) {
            if (helpGrid) {
                helpGrid->setRows(helpGrid->Rows() + 1);
                helpGrid->setTextMatrix(helpGrid->Rows() - 1, 0, kMoreRows);
            } else {
                helpList->AddItem(kMoreRows);
                helpList->setItemData(helpList->ListCount() - 1, helpList->ListCount() - 1);
                rowOIDs[size_t(helpList->ListCount() - 1)] = com::Variant();
            }
            return;
        }

        QString v = work->FormattedColValue(com::Variant(searchColumn));
        // Keeps the first line of a multi-line value, up to the carriage return.
        v = v.left(v.indexOf(QLatin1Char('\r')) < 0 ? v.size() : v.indexOf(QLatin1Char('\r')));
        int row = 0;
        if (helpGrid) {
            const int i = (sameName(searchColumn, code) || otherColumn.isEmpty()) ? 0 : gridIndexOf(searchColumn);
            if (helpGrid->Rows() == 1) {
                // When the description is searched, i is 1 and column 0 does not exist yet. The
                // code column is set up first, since AddHelpGridColumn would otherwise create
                // column 0 without a header text.
                if (helpGrid->Cols() == 0 && i > 0) AddHelpGridColumn(*reference->CodeColumn(), 0);
                AddHelpGridColumn(*work->ColField(com::Variant(searchColumn)), i);
            }
            helpGrid->setRows(helpGrid->Rows() + 1);
            row = helpGrid->Rows() - 1;
            helpGrid->setTextMatrix(row, i, v);
        }
        // First column for the further descriptions: 1 after a single shown column, 2 after two.
        int next = 1;
        if (!otherColumn.isEmpty()) {
            const int j = sameName(otherColumn, code) ? 0 : gridIndexOf(otherColumn);
            const QString value = work->FormattedColValue(com::Variant(otherColumn));
            if (helpGrid) {
                if (helpGrid->Cols() <= j) AddHelpGridColumn(*work->ColField(com::Variant(otherColumn)), j);
                helpGrid->setTextMatrix(row, j, value);
            } else {
                v += QStringLiteral(" | ") + value;
            }
            next = 2;
        }
        for (const QString &name : further) {
            if (sameName(name, searchColumn) || sameName(name, otherColumn)) continue;
            const auto column = work->ColField(com::Variant(name));
            // Passed over before next advances, so a hidden column leaves no gap in the grid.
            if (!column->CanUserView()) continue;
            QString w = work->FormattedColValue(com::Variant(name));
            // A numeric zero is shown as blank; in the list it then drops out with its caption.
            if (vb::IsNumeric(com::Variant(w)) && com::Variant(w).toDouble() == 0) w.clear();
            if (helpGrid) {
                if (helpGrid->Cols() <= next) AddHelpGridColumn(*column->ThisCol(), next);
                helpGrid->setTextMatrix(row, next, w);
            } else if (!w.isEmpty()) {
                v += QStringLiteral(" | ") + column->PresentationName(true) + QLatin1Char('=') + w;
            }
            // Advances for blank values too, which keeps the values under their own headers.
            ++next;
        }
        if (helpGrid) {
            // The OID column is added behind the shown ones and hidden by its zero width. It has
            // to stay last, because the repeat check reads it there.
            if (helpGrid->Cols() <= next) {
                helpGrid->setCols(next + 1);
                helpGrid->setTextMatrix(0, next, work->Table()->OIDColumnName(false));
                helpGrid->setColWidth(next, 0);
            }
            helpGrid->setTextMatrix(row, helpGrid->Cols() - 1, oid.toString());
            // The cell holds the OID as text; the value keeps its type.
            rowOIDs[size_t(row - 1)] = oid;
        } else {
            helpList->AddItem(v);
            const int at = helpList->ListCount() - 1;
            helpList->setItemData(at, at);
            rowOIDs[size_t(at)] = oid;
        }
        // In a full list the row whose value equals the entered text becomes the current one.
        // ColValueStr is compared rather than v, which may be cut and hold further columns.
        if (showAll && !text.isEmpty()
            && work->ColValueStr(com::Variant(searchColumn)).compare(text, Qt::CaseInsensitive) == 0) {
            if (helpGrid) helpGrid->setRow(row);
            else helpList->setListIndex(helpList->ListCount() - 1);
        }
        work->RowNext();
    }
}

} // namespace vy
