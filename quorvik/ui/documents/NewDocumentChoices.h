#pragma once

// The choices a new document asks for while it is being made (its
// customer, document type and reason), as lists of rows: the operation's
// filter on a list, and a list that opens on what the new header already
// holds for the reference, so that Enter keeps the document's own default.
//
//     auto reasons = header->GetReferenceSelection(u"Causale"_s, {}, vybDefault, {}, 0, oqoComplete);
//     reasons->Refresh();
//     startOnHeldReference(*header, u"Causale"_s, *reasons);
//     const com::Variant reason = chooseFrom(reasons, this);

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik::documentform {

/// The list shown for a choice: the chosen OID, Empty when the user chose nothing.
com::Variant chooseFrom(const std::shared_ptr<clsDataSource> &rows, QWidget *parent, const QString &title = {});

/// Narrows a list by an operation's filter: the old selection AND the
/// filter. An empty filter changes nothing.
void applyOperationFilter(clsDataSource &rows, const com::Variant &filter);

/// Puts the open list on the row that `header` references through
/// `reference`, when it holds one and the list has it; otherwise the list
/// stays where it stands.
void startOnHeldReference(clsDataSource &header, const QString &reference, clsDataSource &rows);

/// Puts the open list, of rows of `table`, on the first row of the table
/// that `usual` takes and the list offers: the list opens on what a shop
/// picks most. Otherwise the list stands on its first row.
void startOnUsual(clsDataSource &rows, const QString &table, const std::function<bool(clsDataSource &)> &usual);

} // namespace quorvik::documentform
