#pragma once

// The program's definition of a database: it lists its table classes, parent
// tables before their children, in the order they are to be registered.
//
//     class Negozio final : public itfDefDatabase {
//         void Define(clsDefTables &tables) override {
//             tables.Add(std::make_shared<tblArticoli>());
//             tables.Add(std::make_shared<tblClienti>());
//         }
//     };
//     auto db = clsKestrel::DefineDatabase(std::make_shared<Negozio>(), QStringLiteral("Negozio"));

class clsDefTables;

class itfDefDatabase {
public:
    virtual ~itfDefDatabase();
    /// Receives an empty declaration list and fills it; may set the list's
    /// database-wide defaults. The library's own member adds nothing.
    virtual void Define(clsDefTables &p_obj);
};
