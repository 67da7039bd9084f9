// The export of a data source's selection to files: the recordset's own
// persistence (XML, binary), tab-separated text, an HTML page with one table,
// name-value blocks per row with the row's referenced lists, and an HTML page
// with one table per row. The database formats are in DataExport_database.cpp.

#include "transfer/transfer_p.h"
#include "transfer/export_p.h"

#include "connection/connection_p.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_runtime.h"
#include "util/modOSWinUtil.h"

#include "ado/AdoEnums.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QFileInfo>

namespace {

using namespace transfer::exporting;

// The pieces of the two HTML pages. Names and values go in escaped: a text
// holding "<" or "&" is shown as it stands, never read as markup (the page
// is opened in a browser).
const QString kPageHead1 = QStringLiteral("<HTML><HEAD>");
// The page is written in the system's code page: a browser left to guess
// would show the accented letters of the data wrongly.
const QString kPageCharset =
    QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
const QString kPageHead2 = QStringLiteral("<LINK href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">");
const QString kPageHead3 = QStringLiteral("</HEAD><BODY>");
const QString kHeadingRow = QStringLiteral("<TR ALIGN=CENTER CLASS=\"HeadRows\">");
const QString kHeadingCellOpen = QStringLiteral("<TD><b>");
const QString kHeadingCellClose = QStringLiteral("</b></TD>");
const QString kDataRow = QStringLiteral("<TR CLASS=\"DataRow\">");
const QString kAltDataRow = QStringLiteral("<TR CLASS=\"AltDataRow\">");
const QString kBooleanCellOpen = QStringLiteral("<TD ALIGN=CENTER CLASS=\"");
const QString kRightCellOpen = QStringLiteral("<TD ALIGN=RIGHT CLASS=\"");
const QString kCellOpen = QStringLiteral("<TD CLASS=\"");
const QString kCellOpenEnd = QStringLiteral("\">");
const QString kValueClose = QStringLiteral("&nbsp;</TD>");
const QString kTotalsRow = QStringLiteral("<TR CLASS=\"TotRows\">");
const QString kRightTotalOpen = QStringLiteral("<TD ALIGN=RIGHT>");
const QString kTotalOpen = QStringLiteral("<TD>");
const QString kBoldOpen = QStringLiteral("<B>");
const QString kBoldClose = QStringLiteral("</B></TD>");
const QString kBlank = QStringLiteral("&nbsp;");
const QString kPageEndTable = QStringLiteral("</TABLE></BODY></HTML>");
const QString kPageEndRows = QStringLiteral("</BODY></HTML>");

const QString &rowClass(int32_t written) { return written % 2 == 1 ? kDataRow : kAltDataRow; }

/// The page with one table: heading, a row per data row, and the totals.
void writeHtmlTable(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress,
                    const QString &fieldsSequence)
{
    const std::vector<Column> columns = exportedColumns(ds, fieldsSequence);
    TextFile out(fileName);
    out.line(kPageHead1);
    out.line(kPageCharset);
    out.line(kPageHead2);
    out.line(kPageHead3);
    out.line(kTableOpen + htmlAttribute(ds.Table()->ObjectName()) + kTableOpenEnd);
    out.line(kHeadingRow);
    for (const Column &column : columns)
        out.piece(kHeadingCellOpen + htmlText(column.def->PresentationName()) + kHeadingCellClose);
    out.line(kRowEnd);
    modGlobal::ProcessPendingMessages();

    if (!ds.DataEmpty()) {
        const int32_t total = walkRows(ds, progress, [&](int32_t written) {
            out.line(rowClass(written));
            for (const Column &column : columns) {
                const QString &open = column.def->dataType() == krxdBoolean ? kBooleanCellOpen
                    : column.def->AlignRightDefault()                       ? kRightCellOpen
                                                                            : kCellOpen;
                out.piece(open + htmlAttribute(column.def->Name()) + kCellOpenEnd
                          + htmlText(ds.PresentationValue(column.item)) + kValueClose);
            }
            out.line(kRowEnd);
        });
        const QStringList summable = summableColumns(ds);
        if (ds.RowCount(false) > 1 && !summable.isEmpty()) {
            out.line(kTotalsRow);
            for (const Column &column : columns) {
                const QString cell =
                    summable.contains(column.def->Name().toUpper()) ? htmlText(totalText(ds, *column.def)) : kBlank;
                out.piece((column.def->AlignRightDefault() ? kRightTotalOpen : kTotalOpen) + kBoldOpen + cell + kBoldClose);
            }
            out.line(kRowEnd);
        }
        endWalk(progress, total);
    }
    out.line(kPageEndTable);
    out.commit();
}

/// Name-value lines per row, then the row's lists of referenced elements.
void writeTextBlocks(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress)
{
    const std::vector<Column> columns = exportedColumns(ds, {});
    const auto table = ds.Table();
    TextFile out(fileName);
    if (!ds.DataEmpty()) {
        const int32_t total = walkRows(ds, progress, [&](int32_t) {
            for (const Column &column : columns)
                out.line(column.def->PresentationName() + QStringLiteral(": ") + ds.PresentationValue(column.item));
            out.line();
            forEachShownReference(ds, *table, true, [&](const clsDefReference &reference, clsDataSource &elements) {
                writeElementLines(out, reference, elements);
            });
            out.line();
            modGlobal::ProcessPendingMessages();
        });
        endWalk(progress, total);
    }
    out.commit();
}

/// The page with a two-column table per row.
void writeHtmlRows(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress)
{
    const std::vector<Column> columns = exportedColumns(ds, {});
    TextFile out(fileName);
    out.line(kPageHead1);
    out.line(kPageCharset);
    out.line(kPageHead2);
    out.line(kPageHead3);
    if (!ds.DataEmpty()) {
        const int32_t total = walkRows(ds, progress, [&](int32_t written) {
            out.line(rowTableOpen(ds));
            for (const Column &column : columns) {
                out.line(rowClass(written));
                out.piece(kCellOpen + htmlAttribute(column.def->Name()) + kCellOpenEnd
                          + htmlText(column.def->PresentationName()) + kNameClose);
                out.piece(fieldCellEnd(htmlText(ds.PresentationValue(column.item))));
            }
            out.line(kRecordEnd);
        });
        endWalk(progress, total);
    }
    out.line(kPageEndRows);
    out.commit();
}

/// A field of the tab-separated text: the recordset's clip-string text of
/// the value (empty for Null, bytes in hexadecimal), with a TAB, CR or LF
/// inside it turned into a blank so that each row stays one line of the
/// same number of fields.
QString tabField(const com::Variant &value)
{
    if (value.isNullish()) return {};
    QString text = value.isArray() ? QString::fromLatin1(value.rawArray()->bytes().toHex()) : value.toString();
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return text;
}

/// Every field of every row, tab-separated, as the recordset gives them.
void writeTabText(clsDataSource &ds, const QString &fileName)
{
    TextFile out(fileName);
    if (!ds.DataEmpty()) {
        ds.RowFirst();
        const auto rows = ds.Recordset();
        const auto fields = rows->Fields();
        for (; !rows->EOF_(); rows->MoveNext()) {
            for (int i = 0; i < fields->Count(); ++i) {
                if (i) out.piece(QStringLiteral("\t"));
                out.piece(tabField(fields->Item(i)->Value()));
            }
            out.line();
        }
    }
    out.commit();
}

} // namespace

namespace transfer {

QString DataExport::presentationValue(const com::Variant &item)
{
    const com::Variant value = m_source.ColValue(item);
    if (modOSWinUtil::IsNullOrEmpty(value)) return {};
    if (value.isString()) return value.rawString();
    return m_source.FormattedColValue(item, false, false, com::Variant::missing(), false, false);
}

void DataExport::exportData(Kestrel_ExportDataFormat exportType, const QString &fileName,
                            const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                            bool replaceFile, bool overwriteRecord, const com::Variant &overwriteRelated,
                            bool speedBySignatureTest, bool basicCopy, const QString &forceCopyFileFieldNames,
                            bool disableAllEvents, const std::shared_ptr<itfDataConflict> &conflictManager)
{
    // A failure leaves the data source where it stopped and raises on
    // unchanged; the file and the connection's progress are put right by
    // their scopes.
    checkTargetPath(m_source, fileName);
    kestrel::DefaultProgressLoan progressLoan;
    if (const auto cn = m_source.Connection()) progressLoan.lend(*cn, progress);
    // A file to replace stays until the new one is complete: each writer
    // writes beside it and renames over it only on success. A format that
    // writes nothing only deletes it.
    if (replaceFile) {
        const bool writes = exportType >= krxxXml && exportType <= krxxHtmExt;
        if (writes) refuseFolderTarget(fileName);
        else removeExisting(fileName);
    }

    switch (exportType) {
    case krxxXml:
    case krxxADTG: {
        // The persistence never writes over a file: a replaced one is saved
        // beside it first. A control character XML cannot carry is left
        // out of this file for other readers.
        const auto save = [&](const QString &path) {
            m_source.Recordset()->Save(com::Variant(path),
                                       exportType == krxxXml ? ado::adPersistXML : ado::adPersistADTG,
                                       ado::XmlControlCharacters::Drop);
        };
        if (!replaceFile || !QFileInfo::exists(fileName)) {
            save(fileName);
            break;
        }
        StagedFile staged(fileName, false);
        save(staged.path());
        staged.commit();
        break;
    }
    case krxxTxt: writeTabText(m_source, fileName); break;
    case krxxHtm: writeHtmlTable(m_source, fileName, progress, fieldsSequence); break;
    case krxxTxtExt: writeTextBlocks(m_source, fileName, progress); break;
    case krxxHtmExt: writeHtmlRows(m_source, fileName, progress); break;
    case krxxMDBZento:
    case krxxMDB: {
        // The database is made or added to beside the target and takes its
        // place only when complete; a failure leaves no part of it.
        StagedFile staged(fileName, !replaceFile);
        if (exportType == krxxMDB) {
            exportToPlainTable(m_source, staged.path(), progress, fieldsSequence);
        } else {
            exportToLibraryDatabase(m_source, staged.path(), progress, overwriteRecord, overwriteRelated,
                                    speedBySignatureTest, basicCopy, forceCopyFileFieldNames, disableAllEvents,
                                    conflictManager);
        }
        staged.commit();
        break;
    }
    }
    if (!m_source.DataEmpty()) m_source.RowFirst();
}

} // namespace transfer
