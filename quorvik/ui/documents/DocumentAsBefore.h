#pragma once

// A confirmed document as it was opened again: its rows, its payment and
// its own header values. Each row entered, imported, changed or deleted in
// the form is written at once, and so may be the header (an order's charges
// taken by an import, the totals the rows bring) and the payment a refused
// confirmation brought in line: stored, where the connection keeps its
// transactions off, or pending in the form's transaction, which the cancel
// of a confirmed document commits. An edit given up (cancelled, or closed
// after a refused confirmation) puts them back through their own writes, so
// that the stock, the instalments and the cash book follow:
//
//     m_before = documentform::DocumentAsBefore::ofConfirmed(*header);   // opened again
//     ...
//     m_before.putBack(*header);   // "Annulla" on the confirmed document

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class clsDataSource;

namespace quorvik::documentform {

/// The rows of `row`'s reference `reference` as the row links them now. A
/// single reference gives the row it links read by itself (none when it
/// links none): its own rows may still stand on the row it linked before (a
/// payment made again links the new one), and a delete through them waits
/// for the owner's write, which a document given up may not make.
std::shared_ptr<clsDataSource> LinkedRows(clsDataSource &row, const QString &reference);

class DocumentAsBefore {
public:
    /// Nothing kept: putBack does nothing.
    DocumentAsBefore() = default;
    /// The rows of `document` by each of its owned references named (a
    /// single one, its payment, as a reference of one row), and its header's
    /// own values, as they stand now.
    DocumentAsBefore(clsDataSource &document, const QStringList &references);
    /// The rows and free rows ("Dettagli", "DettagliLiberi"), the payment
    /// ("Pagamento", where the document has one) and the header of a
    /// document confirmed before (Archiviato); nothing for one never
    /// confirmed, which a cancel deletes whole.
    static DocumentAsBefore ofConfirmed(clsDataSource &document);

    /// The rows added since deleted, those deleted added again with the
    /// values they had, those changed given their values again; then the
    /// header its values. The stored values win over what the tables' rules
    /// derive from one another meanwhile (the charges' total in the
    /// document's totals), and the rules ask nothing. Raises what the
    /// writes raise.
    void putBack(clsDataSource &document) const;

    using Values = std::vector<std::pair<QString, com::Variant>>;

private:
    struct Row;
    /// The rows of one reference of a row.
    struct Rows {
        QString reference;
        std::vector<Row> rows;
    };
    struct Row {
        com::Variant oid;
        Values values;
        /// The rows it owns that its own rules do not make from its
        /// values alone (a payment's instalments, once some is paid).
        std::vector<Rows> owned;
    };
    static Rows keep(clsDataSource &row, const QString &reference, const QStringList &owned);
    static void putBack(clsDataSource &row, const Rows &kept);
    std::vector<Rows> m_kept;
    Values m_header;
};

} // namespace quorvik::documentform
