#pragma once

// The rows a confirmed document had as it was opened again. Each row
// entered, imported, changed or deleted in the form is written at once:
// stored, where the connection keeps its transactions off, or pending in
// the form's transaction, which the cancel of a confirmed document commits.
// An edit given up (cancelled, or closed after a refused confirmation) puts
// them back, through the rows' own writes, so that the stock and the
// document's totals follow:
//
//     m_rowsBefore = documentform::RowsAsBefore::ofConfirmed(*header);   // opened again
//     ...
//     m_rowsBefore.putBack(*header);   // "Annulla" on the confirmed document

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class clsDataSource;

namespace quorvik::documentform {

class RowsAsBefore {
public:
    /// Nothing kept: putBack does nothing.
    RowsAsBefore() = default;
    /// The rows of `document` by each of its owned references named, as
    /// they stand now.
    RowsAsBefore(clsDataSource &document, const QStringList &references);
    /// The rows and free rows ("Dettagli", "DettagliLiberi") of a document
    /// confirmed before (Archiviato); nothing for one never confirmed,
    /// which a cancel deletes whole.
    static RowsAsBefore ofConfirmed(clsDataSource &document);

    /// The rows added since deleted, those deleted added again with the
    /// values they had, those changed given their values again. Raises
    /// what the rows' writes raise.
    void putBack(clsDataSource &document) const;

private:
    struct Row {
        com::Variant oid;
        std::vector<std::pair<QString, com::Variant>> values;
    };
    std::vector<std::pair<QString, std::vector<Row>>> m_kept;
};

} // namespace quorvik::documentform
