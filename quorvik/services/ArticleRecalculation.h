#pragma once

// The warehouse columns of the articles rebuilt from the movements: the
// stock, the quantities loaded and unloaded, on order from customers and to
// suppliers, the final quantity, the money totals and the supplier rows'
// totals, each a sum the database computes over the article's child rows.
// The whole-warehouse tool first rebuilds the fulfilled quantities of the
// orders and delivery notes (four phases), then recalculates every article,
// its sums read beforehand by one grouped query per kind of child row.
// No transaction: each row is written on its own, and a stopped run keeps
// the rows already done.
//
//     quorvik::batch::RecalcArticleQuantities(*articles, host, true);   // one article
//     quorvik::batch::RecalcAllArticleQuantities(host);                  // "Ricalcolo delle Quantità Articoli..."

#include <QHash>
#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;

namespace quorvik {

class BatchHost;

namespace batch {

/// The current row of `article` (a row of Articoli or ArticoliLiberi, or of
/// a table inheriting from one) recalculated and written. With `ask` the
/// confirmation comes first; a row that is no article is told and left.
void RecalcArticleQuantities(clsDataSource &article, BatchHost &host, bool ask);

/// The five phases over the archive; false when refused, stopped or failed
/// (the error in the host's error box).
bool RecalcAllArticleQuantities(BatchHost &host);

/// Each article's warehouse columns as the documents of its archive give
/// them, by its table and key ("Articoli|12"); the archive's database and
/// connection given, `articlesWhere` narrowing the warehouse articles.
using WarehouseFigures = QHash<QString, QHash<QString, double>>;
WarehouseFigures WarehouseDocumentFigures(clsDatabase &database, const std::shared_ptr<clsConnection> &cn,
                                          const QString &articlesWhere = {});

/// The same five phases, without question or closing message, once the
/// rows of another archive were added to this one: each article's columns
/// move by what the documents now there change against `before`, the
/// figures of the archive its row came from, so that each keeps what it
/// held beyond its documents (a stock typed by hand, movements moved out
/// to a backup). Articles `before` does not know and the supplier rows are
/// left as they are. Errors reach the caller.
void RebuildWarehouseAfterMerge(BatchHost &host, const WarehouseFigures &before);

} // namespace batch
} // namespace quorvik
