// The export of the current row: to the clipboard its columns as name-value
// text or one HTML table; to a file, level by level up the inherited tables,
// each level's columns followed by the rows its references point at.

#include "transfer/transfer_p.h"
#include "transfer/export_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/SystemClipboard.h"

#include <QFileInfo>

namespace {

using namespace transfer::exporting;

const QString kRowOpen = QStringLiteral("<TR><TD>");
const QString kSingleReferenceEnd = QStringLiteral("</TABLE>");
const QString kElementRowOpen = QStringLiteral("<TR>");
const QString kElementCellOpen = QStringLiteral("<TD>");
const QString kElementCellClose = QStringLiteral("</TD>");
const QString kNameSeparator = QStringLiteral(": ");
const QString kCodeSeparator = QStringLiteral(" - ");

QString formatted(clsDataSource &elements, const QString &column)
{
    return elements.FormattedColValue(com::Variant(column));
}

/// The text of a single reference's element: its code, then " - " and its
/// description; the text form turns TABs into blanks.
QString elementText(clsDataSource &elements, const clsDefReference &reference, bool tabsToBlanks)
{
    const auto clean = [&](const QString &text) { return tabsToBlanks ? withoutTabs(text) : text; };
    QString text;
    if (!reference.CodeColumnName().isEmpty()) text = clean(formatted(elements, reference.CodeColumnName()));
    if (!reference.DescriptionColumnName().isEmpty()) {
        if (!text.isEmpty()) text += kCodeSeparator;
        text += clean(formatted(elements, reference.DescriptionColumnName()));
    }
    return text;
}

/// The clipboard's text: the data source's exported columns by position.
QString clipboardText(clsDataSource &ds, Kestrel_ExportRowFormat exportType)
{
    const std::vector<Column> columns = exportedColumns(ds, {});
    QString text;
    if (exportType == krxyTxtExt) {
        for (const Column &column : columns)
            text += column.def->PresentationName() + QStringLiteral(": ") + ds.PresentationValue(column.item)
                + QStringLiteral("\r\n");
    } else if (exportType == krxyHtmExt && !ds.DataEmpty()) {
        text = rowTableOpen(ds);
        for (const Column &column : columns)
            text += kRowOpen + htmlText(column.def->PresentationName()) + kNameClose
                + fieldCellEnd(htmlText(ds.PresentationValue(column.item)));
        text += kRecordEnd;
    }
    return text;
}

/// The level's columns the file holds: those the user may see that are no
/// system field, and the OID column at the data source's own level only.
std::vector<std::shared_ptr<clsDefColumn>> levelColumns(const clsTable &level, const QString &oidName, bool ownLevel)
{
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    const auto all = level.Columns();
    for (int16_t i = 1; i <= all->Count(); ++i) {
        auto column = all->Item(i);
        if (isExported(*column, ownLevel ? oidName : QString())) columns.push_back(std::move(column));
    }
    return columns;
}

void writeTextLevel(clsDataSource &ds, TextFile &out, const clsTable &level, const QString &oidName, bool ownLevel)
{
    for (const auto &column : levelColumns(level, oidName, ownLevel))
        out.line(column->PresentationName() + kNameSeparator + ds.PresentationValue(com::Variant(column->Name())));
    out.line();
    forEachShownReference(ds, level, false, [&](const clsDefReference &reference, clsDataSource &elements) {
        if (!reference.MultipleElements()) {
            out.line(reference.PresentationName() + kNameSeparator + elementText(elements, reference, true));
            return;
        }
        writeElementLines(out, reference, elements);
    });
}

void writeHtmlLevel(clsDataSource &ds, TextFile &out, const clsTable &level, const QString &oidName, bool ownLevel)
{
    out.line(rowTableOpen(ds));
    for (const auto &column : levelColumns(level, oidName, ownLevel)) {
        out.piece(kRowOpen + htmlText(column->PresentationName()) + kNameClose);
        out.piece(fieldCellEnd(htmlText(ds.PresentationValue(com::Variant(column->Name())))));
    }
    out.line(kRecordEnd);
    forEachShownReference(ds, level, false, [&](const clsDefReference &reference, clsDataSource &elements) {
        out.line(kTableOpen + htmlAttribute(reference.Name()) + kTableOpenEnd);
        if (!reference.MultipleElements()) {
            out.piece(kRowOpen + htmlText(reference.PresentationName()) + kNameClose);
            out.piece(fieldCellEnd(htmlText(elementText(elements, reference, false))));
            out.line(kSingleReferenceEnd);
            return;
        }
        out.line(kRowOpen + htmlText(reference.PresentationName()) + kFieldClose);
        const auto cell = [&](const QString &column) {
            out.piece(kElementCellOpen);
            out.piece(htmlText(formatted(elements, column)));
            out.line(kElementCellClose);
        };
        // The element's cells: its code, then its description columns (the
        // several of a multiple description, or the single one).
        QStringList cells;
        if (!reference.CodeColumnName().isEmpty()) cells << reference.CodeColumnName();
        const QString multiple = reference.DescriptionMultipleColumnNames();
        if (!multiple.isEmpty()) {
            for (const QString &part : multiple.split(QLatin1Char(',')))
                if (!part.trimmed().isEmpty()) cells << part;
        } else if (!reference.DescriptionColumnName().isEmpty()) {
            cells << reference.DescriptionColumnName();
        }
        for (; !elements.EOF_(); elements.RowNext()) {
            out.line(kElementRowOpen);
            for (const QString &column : cells) cell(column);
            out.line(kRowEnd);
        }
        out.line(kRecordEnd);
    });
}

} // namespace

void transfer::DataExport::exportRow(Kestrel_ExportRowFormat exportType, const QString &fileName, bool append)
{
    if (m_source.RowInvalid()) return;
    const bool writes = exportType == krxyTxtExt || exportType == krxyHtmExt;
    if (!fileName.isEmpty()) {
        checkTargetPath(m_source, fileName);
        // A replaced file stays until the new one is complete (written
        // beside it and renamed over it); a form that writes nothing only
        // deletes it.
        if (!append) {
            if (writes) refuseFolderTarget(fileName);
            else removeExisting(fileName);
        }
    }

    if (fileName.isEmpty()) {
        const QString text = clipboardText(m_source, exportType);
        com::SystemClipboard &clipboard = com::systemClipboard();
        clipboard.clear();
        clipboard.setText(text);
        return;
    }
    if (!writes) return;

    TextFile out(fileName, append ? TextFile::Mode::Append : TextFile::Mode::Replace);
    const QString oidName = m_source.Table()->OIDColumnName();
    bool ownLevel = true;
    for (auto level = m_source.Table(); level; level = level->HaveParent() ? level->ParentTable() : nullptr) {
        if (exportType == krxyTxtExt) writeTextLevel(m_source, out, *level, oidName, ownLevel);
        else writeHtmlLevel(m_source, out, *level, oidName, ownLevel);
        ownLevel = false;
    }
    out.commit();
}
