#pragma once

// Statements over an article's supplier rows, for reads the rules repeat
// at every write of a purchase row, and over the links of any of its
// multiple references: each text is composed once per rows
// table, engine, schema and form from the tables' public definitions, and
// runs with its values bound on the article's connection, inside the
// running transaction. Only the plain layout is known: a cross-reference
// table of its own, the supplier a reference of the rows, its habitual flag
// a column of the suppliers' table. For any other layout, a custom
// connection or an article not stored, the callers keep the library's
// composed query.

#include "com/Variant.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class clsDataSource;
class clsDefReference;

namespace quorvik::modGlobal::supplierRows {

/// The names a statement is written with, delimited for its engine: the
/// rows as "r", the cross-reference rows as "x", the suppliers as "s".
struct Layout {
    Kestrel_DatabaseType type = krxtUnknown;
    QString as;                            ///< the engine's alias keyword
    QString rows, links, suppliers;        ///< the tables, schema-qualified
    QString rowOID, rowSupplier;           ///< r's key and its supplier's key
    QString linkRow, linkArticle;          ///< x's row and article keys
    QString supplierOID, habitual;         ///< s's key and its habitual flag as a condition
    /// `alias`.`column`, delimited.
    QString name(const QString &alias, const QString &column) const;
};

/// The article's DatiFornitori reference, when a statement can read it as
/// the library would: a stored article on a plain connection.
std::shared_ptr<clsDefReference> readableReference(clsDataSource &article);

/// The text of one form for the reference's rows table on the article's
/// engine and schema, composed by `compose` the first time; empty when the
/// tables are not laid out plainly.
const QString &statementText(clsDataSource &article, const clsDefReference &reference, int form,
                             const std::function<QString(const Layout &)> &compose);

/// Whether the cross-reference table links any row of the multiple
/// reference to the stored article, by one statement; nothing where only
/// the library's own read answers (another layout, a custom connection).
/// A row not yet written is linked by nobody, the library's read included.
/// An empty cross-reference table answers for every article (linksAtAll).
std::optional<bool> anyLinked(clsDataSource &article, const clsDefReference &reference);

/// Whether the cross-reference table of the multiple reference holds any
/// link at all, on the connection of `ds`: read once and kept while the
/// connection shows that nothing may have written to that table since
/// (most shops link no article to, say, a customised list, and each row of
/// a document would ask it of its own article); nothing where only the
/// library's own read answers.
std::optional<bool> linksAtAll(clsDataSource &ds, const clsDefReference &reference);

/// The first row's first `fields` values of the statement run with `values`
/// bound in order; empty when it gives no row.
std::vector<com::Variant> firstRow(clsDataSource &article, const clsDefReference &reference, const QString &sql,
                                   const std::vector<com::Variant> &values, int fields);

} // namespace quorvik::modGlobal::supplierRows
