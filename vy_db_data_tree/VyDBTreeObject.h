#pragma once

// The structure tree's late-bound face, `_VyDBTree`: its members by name in
// the order of its interface, for scripts and for hosts that create it by
// its class identifier. The face made by CreateObject owns a tree of its own
// and hosts it: ui::hostObjectWidget places it in a window.
//
//     com::DispatchPtr tree = com::CreateObject(QString::fromLatin1(vy::kDBTreeProgId));
//     ui::hostObjectWidget(tree, window)->setGeometry(...);
//     com::letProperty(tree, QStringLiteral("DataPath"), com::Variant(QStringLiteral("Vendite.Cliente")));
//
// The library's objects (database, tables, definitions) are no late-bound
// objects: their members answer Nothing while unset and raise 13 (type
// mismatch) otherwise. A face whose tree is gone raises 91.

#include "com/Dispatch.h"

namespace vy {

class VyDBTree;

/// The class identifier of the structure tree.
inline constexpr char kDBTreeProgId[] = "VyDBDataTree.VyDBTree";

/// The late-bound face of `tree`; it does not own the tree.
com::DispatchPtr DBTreeObject(VyDBTree *tree);
/// The tree behind a face made by this library; nullptr for any other object.
VyDBTree *DBTreeOf(const com::DispatchPtr &face);

} // namespace vy
