#pragma once

// What the section case groups share: the groups themselves, in the order
// the data view tries them, and the pick list, the date texts and the
// selection of the rows that refer to a chosen row.

#include "quorvik/ui/shell/sections/SectionCases.h"

#include <memory>

class clsDataSource;

namespace quorvik::sections {

/// Each group acts only on its own keys and says whether it knew the key.
bool FillCashBookSections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);
bool FillArticleSections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);
bool FillDocumentSections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);
bool FillInventorySections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);
bool FillPaymentSections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);
bool FillElectronicInvoiceSections(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);

/// A pick list: the rows of a table the user chooses one of.
struct PickList {
    const char *table;
    const char *where = "";
    const char *orderBy = "";
    const char *descriptionColumn = "Descrizione";
    const char *codeColumn = "";
    bool readOnly = false;
};

/// The row chosen from a pick list; `rows` stands on it when `oid` is not Empty.
struct PickedRow {
    com::Variant oid;
    std::shared_ptr<clsDataSource> rows;
    bool chosen() const { return !oid.isEmpty(); }
    /// The chosen row's value of a column, as text.
    QString text(const char *column) const;
};

/// Reads the list's rows and lets the user choose one.
PickedRow pickRow(SectionCaseHost &host, const PickList &list);

/// The rows of `table` whose reference `reference` points to `oid`, with
/// complete names.
QString containerSelection(SectionCaseHost &host, const char *table, const char *reference, const com::Variant &oid);

/// The date as a literal of the selections: "mm/dd/yyyy".
QString jetDate(const QDate &day);
/// The date as "dd/mm/yyyy".
QString italianDate(const QDate &day);
/// The date in the system's short date form.
QString shortDate(const QDate &day);
/// "Column >= #first# AND Column < #day after last#".
QString dateRange(const QString &column, const QDate &first, const QDate &last);

} // namespace quorvik::sections
