#pragma once

// The rows a confirmed document had as it was opened again, kept where the
// connection keeps its transactions off: each row entered, imported,
// changed or deleted in the form is then stored at once, and no rollback
// would take the edit back. An edit given up (cancelled, or closed after a
// refused confirmation) puts them back, through the rows' own writes, so
// that the stock and the document's totals follow:
//
//     m_rowsBefore = documentform::RowsAsBefore(*cn, *header, {u"Dettagli"_s, u"DettagliLiberi"_s});
//     ...
//     m_rowsBefore.putBack(*header);   // "Annulla" on the confirmed document

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class clsConnection;
class clsDataSource;

namespace quorvik::documentform {

class RowsAsBefore {
public:
    /// Nothing kept: putBack does nothing.
    RowsAsBefore() = default;
    /// The rows of `document` by each of its owned references named, as
    /// stored now; nothing where `cn` has a transaction open, whose
    /// rollback takes the edit back.
    RowsAsBefore(const clsConnection &cn, clsDataSource &document, const QStringList &references);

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
