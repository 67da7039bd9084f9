#pragma once

// The web shop's database, where the shop's web orders are kept (table
// Vendite, its rows under the reference Articoli), read by the document
// forms' web-order imports. Its definition and access come from the web
// publishing subsystem, not built yet on this system: OpenWebDataLink says
// so and answers null, and the importing forms stop there.
//
//     if (auto link = quorvik::modGlobal::OpenWebDataLink())
//         auto orders = link->GetDataSource(QStringLiteral("Vendite"));

#include <functional>
#include <memory>

class clsDataLink;

namespace quorvik::modGlobal {

/// The web shop's database on its connection; null (the user told why)
/// while no definition of it is available.
std::shared_ptr<clsDataLink> OpenWebDataLink();

/// Where the web shop's database comes from; an empty function restores
/// "not available". Tests put an archive of their own here.
void setWebShopDefinition(std::function<std::shared_ptr<clsDataLink>()> definition);

} // namespace quorvik::modGlobal
