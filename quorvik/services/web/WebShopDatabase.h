#pragma once

// The web shop's database as the program uses it: departments, sectors,
// articles with their pictures, the shop's operators, its customers and the
// orders they place on the web with their rows. The shop's own component
// keeps more; the program reads and writes only these. The definition is
// made by its programmatic identifier, as the shop's component would be,
// and served over HTTP by the shop's server pages.
//
//     com::DispatchPtr made = com::CreateObject(QString::fromLatin1(quorvik::web::kWebShopProgID));
//     auto db = clsKestrel::DefineDatabase(std::dynamic_pointer_cast<itfDefDatabase>(made), u"Rundell"_s);
//
// Deleting a department takes its sectors with it, and a sector its
// articles: their references need an element.

#include "database/itfDefDatabase.h"

#include "com/Dispatchable.h"

namespace quorvik::web {

inline constexpr char kWebShopProgID[] = "RundellDB.DB";

class WebShopDatabase final : public com::Dispatchable<WebShopDatabase>, public itfDefDatabase {
public:
    static const com::DispatchTable<WebShopDatabase> &dispatchTable();
    void Define(clsDefTables &tables) override;
};

/// Puts the definition's factory (back) under its identifier; done once
/// when the program's library loads.
void registerWebShopDatabase();

} // namespace quorvik::web
