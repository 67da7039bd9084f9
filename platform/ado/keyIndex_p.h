#pragma once

// Private to platform/ado: the rows of a store by the value one of their
// fields holds, so that a filter requiring "field = value" (a cross table's
// cell looking for its base rows, over and over) visits the rows holding
// that value instead of every row.

#include "rowstore_p.h"

#include <QHash>
#include <QString>

#include <vector>

namespace ado::detail {

/// How a value meets a filter's "=" with a whole number or a text: equal
/// only to the literals of the same key (whole numbers by value, texts as
/// the filter compares them: without regard to case, accents aside), equal
/// to no such literal (Null; a fraction; a number against a text, which it
/// is always less than), or in a way the index does not follow (booleans,
/// dates, currency, objects). Texts of one key may still differ in their
/// accents: the criteria decide for each row found.
enum class KeyClass : uint8_t { Keyed, NeverEqual, Unknown };
KeyClass keyClassOf(const com::Variant &v, QString &key);
KeyClass keyClassOf(const RowValues &values, size_t field, QString &key);

/// A whole-number or text literal's key; false for any other literal.
inline bool literalKey(const com::Variant &v, QString &key) { return keyClassOf(v, key) == KeyClass::Keyed; }

struct KeyIndex {
    int field = -1;
    /// The store's version the positions below belong to; another one (rows
    /// added or removed) brings the index up to date at its next use.
    uint64_t version = ~0ull;
    bool usable = false;
    /// The field held a value the index does not follow: the rows are
    /// scanned for good, rather than indexed again at every change.
    bool refused = false;
    std::vector<QString> keyAt;                  // per position; null: no key
    QHash<QString, std::vector<uint32_t>> rowsOf;  // ascending positions
    uint64_t lastId = 0;                         // of the last row indexed

    /// Whether the positions indexed still name the same rows: the store's
    /// version, or only rows added at the end since.
    bool positionsHold(const RowStore &store) const;
    /// Up to date with the store's rows: the rows added at the end are
    /// indexed; after any other change the index is made again.
    void follow(const RowStore &store);
    void build(const RowStore &store);
    /// The row at `pos` holds `values` now.
    void changed(uint32_t pos, const RowValues &values);
    /// The row at `pos` left the store, which now holds `store`'s rows:
    /// the positions after it move down one.
    void removed(uint32_t pos, const RowStore &store, bool wasUpToDate);

private:
    void refuse();
    /// Takes `pos` out of the rows holding `key`.
    void unlist(const QString &key, uint32_t pos);
    /// Indexes the rows from position `from` on.
    void index(const RowStore &store, size_t from);
};

} // namespace ado::detail
