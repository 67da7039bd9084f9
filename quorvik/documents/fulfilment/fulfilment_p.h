#pragma once

// Private to the fulfilment rules: how each pair of documents meets, and
// the goods a document brings.

#include "com/Variant.h"

#include <vector>

class clsDataSource;

namespace quorvik::modGlobal::fulfilment {

/// How one pair of documents meets: the rows compared, the quantity the
/// later document brings, the column it fills and the one it must reach.
struct Pairing {
    const char *rows;
    const char *sourceQuantity;
    const char *fulfilled;
    const char *ordered;
    bool byDescription;  ///< free rows of different documents are the same goods by their description
};

inline constexpr Pairing kSupplyOnOrder{"Dettagli", "QuantitàCarico", "QuantitàCaricata", "QuantitàOrdine", false};
inline constexpr Pairing kFreeSupplyOnOrder{"DettagliLiberi", "QuantitàCarico", "QuantitàCaricata", "QuantitàOrdine",
                                            true};
inline constexpr Pairing kNoteOnSupplierOrder{"Dettagli", "QuantitàTrasporto", "QuantitàCaricata", "QuantitàOrdine",
                                              false};
inline constexpr Pairing kFreeNoteOnSupplierOrder{"DettagliLiberi", "QuantitàTrasporto", "QuantitàCaricata",
                                                  "QuantitàOrdine", true};
inline constexpr Pairing kSaleOnOrder{"Dettagli", "QuantitàScarico", "QuantitàScaricata", "QuantitàOrdine", false};
inline constexpr Pairing kFreeSaleOnOrder{"DettagliLiberi", "QuantitàScarico", "QuantitàScaricata", "QuantitàOrdine",
                                          true};
inline constexpr Pairing kNoteOnCustomerOrder{"Dettagli", "QuantitàTrasporto", "QuantitàScaricata", "QuantitàOrdine",
                                              false};
inline constexpr Pairing kFreeNoteOnCustomerOrder{"DettagliLiberi", "QuantitàTrasporto", "QuantitàScaricata",
                                                  "QuantitàOrdine", true};
inline constexpr Pairing kSupplyOnNote{"Dettagli", "QuantitàCarico", "QuantitàCaricata", "QuantitàTrasporto", false};
inline constexpr Pairing kFreeSupplyOnNote{"DettagliLiberi", "QuantitàCarico", "QuantitàCaricata", "QuantitàTrasporto",
                                           true};
inline constexpr Pairing kSaleOnNote{"Dettagli", "QuantitàScarico", "QuantitàScaricata", "QuantitàTrasporto", false};
inline constexpr Pairing kFreeSaleOnNote{"DettagliLiberi", "QuantitàScarico", "QuantitàScaricata", "QuantitàTrasporto",
                                         true};

/// What identifies the goods of a row: its article, or its description.
com::Variant goodsOf(const clsDataSource &row, bool byDescription);
bool sameGoods(const com::Variant &a, const com::Variant &b, bool byDescription);

struct SourceLine {
    com::Variant goods;
    double quantity;
};
/// The goods of the source's rows of the pairing, row by row.
std::vector<SourceLine> sourceLines(clsDataSource &source, const Pairing &p);

} // namespace quorvik::modGlobal::fulfilment
