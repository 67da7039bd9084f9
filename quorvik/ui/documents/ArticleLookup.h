#pragma once

// The article of a typed or scanned code, as every document form looks it
// up: the code the article's code begins with, then its quick code, its
// additional code and its correlated codes, the first criterion that finds
// rows deciding.
//
//     if (documentrows::FindArticleByCode(*articles, code))
//         ... articles->RowCount(true) rows found, the first current

#include <QString>

class clsDataSource;

namespace quorvik::documentrows {

/// Selects on `articles` the rows of the first criterion that finds any;
/// false when none does.
bool FindArticleByCode(clsDataSource &articles, const QString &code);

} // namespace quorvik::documentrows
