#pragma once

// The search bar's late-bound face, `_VyShortSearch`: its members by name in
// the order of their slots, with type information and the descriptions of
// its properties, as scripts and the type information lists reach them.
//
//     com::DispatchPtr face = vy::ShortSearchObject(bar);
//     com::letProperty(face, QStringLiteral("SearchFieldName"), com::Variant(QStringLiteral("Codice")));
//     auto made = com::CreateObject(QString::fromLatin1(vy::kShortSearchProgId));   // a bar of its own
//
// The library's objects (data source, search, column) are no late-bound
// objects: their members answer Nothing while unset and raise error 13
// (type mismatch) otherwise; ManageDataSource takes only Nothing (unbinds).
// A face whose bar is gone raises 91.

#include "com/Dispatch.h"

namespace vy {

class VyShortSearch;

/// The class identifier of the search bar.
inline constexpr char kShortSearchProgId[] = "VyShortSearchTool.VyShortSearch";

/// The late-bound face of `bar`; it does not own the bar.
com::DispatchPtr ShortSearchObject(VyShortSearch *bar);

} // namespace vy
