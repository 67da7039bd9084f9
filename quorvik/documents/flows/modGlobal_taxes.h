#pragma once

// Article rules of the documents and the article tables: the unit taxes of
// an article, the notice of an article that is not valid, the history of
// its prices, and the discount of a sale row by the price bands of its rule.

#include "com/Variant.h"

#include <cstdint>

class clsDataSource;

namespace quorvik::modGlobal {

/// ImportoTasseUnitario: the sum of the article's own enabled taxes, or of
/// its sector's default ones when it has none (`excludedTax`, when given,
/// is a tax row about to go and left out); unchanged without own taxes and
/// without a sector.
void CalcImportoTasseUnitario(clsDataSource &article, const com::Variant &excludedTax = com::Variant::missing());
/// Tells, through the data source, that the article's Stato is not VALIDO,
/// with its last check when there is one.
void NotifyArticleStatus(clsDataSource *article);
/// The previous, lowest and highest selling and purchase prices with their
/// dates, for the prices the row's update changes. A lowest price still 0
/// (never recorded) takes the first price above 0.
void TrackPriceHistory(clsDataSource &row);
/// PercentualeSconto of a sale row from the price bands of its
/// TipoRegolaPrezzo; Null when the rule is cleared.
void ApplyRegoleFascePrezzo(clsDataSource &row);
/// The percentage of the first band of the rule type that holds the price
/// (both limits inclusive, an empty limit open); 0 without one.
double GetPercentualeFasciaPrezzo(clsDataSource &row, double price, int16_t ruleType);

} // namespace quorvik::modGlobal
