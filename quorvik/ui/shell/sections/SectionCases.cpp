/*
 * Routes a section key through the groups of cases and supplies the helpers they share.
 * FillSectionQuery offers the node to the cash-book group and then to a chain that stops at the
 * first match; the groups write into one SectionQuery and take dialogs and tables from the host.
 * pickRow lets the user choose, and containerSelection then turns the chosen OID into selection
 * text.
 */
#include "quorvik/ui/shell/sections/SectionCases.h"

#include "quorvik/ui/shell/sections/SectionCases_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

namespace quorvik {

bool FillSectionQuery(const SectionNode &node, SectionQuery &query, SectionCaseHost &host)
{
    using namespace sections;
    // The cash-book, bank-receipt and takings blocks know keys no later
    // case knows; the chain after them stops at the first case that knows
    // the key, and the electronic-invoice views come last.
    bool known = FillCashBookSections(node, query, host);
    // Standing last, known does not cut the chain short: a key the first group took still passes
    // through it, and the result is true if either accepted it.
    known = FillArticleSections(node, query, host) || FillDocumentSections(node, query, host)
        || FillInventorySections(node, query, host) || FillPaymentSections(node, query, host)
        || FillElectronicInvoiceSections(node, query, host) || known;
    return known;
}

namespace sections {

QString PickedRow::text(const char *column) const
{
    return rows->ColValue(QString::fromUtf8(column)).toString();
}

PickedRow pickRow(SectionCaseHost &host, const PickList &list)
{
    auto table = host.table(QString::fromUtf8(list.table));
    PickedRow picked;
    picked.rows = table->GetDataSource(host.connection(), oqoComplete, false, QString::fromUtf8(list.where),
                                       QString::fromUtf8(list.orderBy));
    picked.rows->Refresh();
    picked.oid = host.chooseRow(picked.rows, QString::fromUtf8(list.descriptionColumn),
                                QString::fromUtf8(list.codeColumn), list.readOnly);
    // The OID is read again from the row source, which ties it to the row that text() reads.
    if (picked.chosen()) picked.oid = picked.rows->RowOID();
    return picked;
}

QString containerSelection(SectionCaseHost &host, const char *table, const char *reference, const com::Variant &oid)
{
    return host.table(QString::fromUtf8(table))
        ->References()
        ->Item(QString::fromUtf8(reference))
        ->GetContainerQuerySelection(oid, true);
}

QString jetDate(const QDate &day) { return day.toString(QStringLiteral("MM/dd/yyyy")); }

QString italianDate(const QDate &day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

QString shortDate(const QDate &day)
{
    return vb::FormatDateTime(com::Variant(com::fromQDateTime(day.startOfDay())), com::Variant(vb::vbShortDate))
        .toString();
}

QString dateRange(const QString &column, const QDate &first, const QDate &last)
{
    // The upper bound is the day after last, exclusive, so rows with a time on the last day are
    // kept: a last day of 31 January gives an upper bound of 1 February.
    return column + QStringLiteral(" >= #") + jetDate(first) + QStringLiteral("# AND ") + column
        + QStringLiteral(" < #") + jetDate(last.addDays(1)) + QLatin1Char('#');
}

} // namespace sections

} // namespace quorvik
