#pragma once

// How the flows read a row: a column as an amount or a number (0 when
// empty), and the VAT rate a reference points at.

#include "quorvik/documents/flows/ChangeChain.h"

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QString>

#include <optional>

namespace quorvik::modGlobal::rows {

inline com::Currency amount(const clsDataSource &ds, const QString &column)
{
    return ds.ColValueNum(column).toCurrency();
}

inline double number(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toDouble(); }

/// The Percentuale of the VAT code the reference points at; nothing when
/// the data source has no such reference or it is empty.
inline std::optional<double> referencedRate(clsDataSource &ds, const QString &reference)
{
    if (!ds.ColReferenceExist(reference) || ds.ReferenceEmpty(reference)) return std::nullopt;
    return ChangeChain::vatRate(ds, reference, [&] { return number(ds, reference + QStringLiteral(".Percentuale")); });
}

/// The rate of the document's own VAT code (IVAPredefinita of the row's
/// container), when the row has a container that sets one.
inline std::optional<double> documentRate(const clsDataSource &row)
{
    const auto document = row.ContainerDataSource();
    if (!document) return std::nullopt;
    return referencedRate(*document, QStringLiteral("IVAPredefinita"));
}

/// The rate a row's final amount is split at: the document's own VAT code
/// over the row's (the row's own AliquotaIVA is not consulted here).
inline double splitRate(clsDataSource &row)
{
    return documentRate(row).value_or(referencedRate(row, QStringLiteral("IVA")).value_or(0));
}

} // namespace quorvik::modGlobal::rows
