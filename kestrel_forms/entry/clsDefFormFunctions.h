#pragma once

// The program's custom form functions: named commands bound to a table,
// with a description, an icon and the access levels a user needs to use
// them while adding, editing or viewing a row. The handler declares them
// (itfFormFunctions::DefineFunctions); the entry object lists them per table
// and runs them. One collection, with the registered handler, is shared by
// every entry object.
//
//     fns->Add(QStringLiteral("StampaEtichette"), articoli, QStringLiteral("Stampa etichette"),
//              icon, krulUserDefault, krulUserGuest);
//     auto fn = fns->Item(com::Variant(QStringLiteral("stampaetichette")));   // names ignore case
//     if (fn->CanUserEdit()) ...
//
// Errors: Add of a name already present (in any case) raises the
// collection's duplicate-key error, its description prefixed "[<name>], ";
// Item of a missing name or position raises the collection's not-found
// error. The access tests raise 91 for a function whose table belongs to no
// database.

#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsTable;

namespace ui {
class Picture;
}

namespace kforms {

class clsDefFormFunctions;
class clsKestrelForm;
class itfFormFunctions;

class clsDefFormFunction final {
    struct Private {};

public:
    clsDefFormFunction(Private, const std::shared_ptr<clsDefFormFunctions> &functions, const QString &name,
                       const std::shared_ptr<clsTable> &table, const QString &description,
                       const std::shared_ptr<ui::Picture> &icon);

    /// The collection the function was declared in (null once it is gone).
    std::shared_ptr<clsDefFormFunctions> Functions() const { return m_functions.lock(); }
    QString name() const { return m_name; }
    QString Description() const { return m_description; }
    std::shared_ptr<ui::Picture> Icon() const { return m_icon; }
    std::shared_ptr<clsTable> Table() const { return m_table; }

    // The levels are stored as given; the user's level is the one of the
    // database the function's table belongs to.
    Kestrel_UserAccessLevel UALevelForAdd() const { return m_levelForAdd; }
    void setUALevelForAdd(Kestrel_UserAccessLevel value) { m_levelForAdd = value; }
    bool CanUserAdd() const;
    Kestrel_UserAccessLevel UALevelForEdit() const { return m_levelForEdit; }
    void setUALevelForEdit(Kestrel_UserAccessLevel value) { m_levelForEdit = value; }
    bool CanUserEdit() const;
    Kestrel_UserAccessLevel UALevelForView() const { return m_levelForView; }
    void setUALevelForView(Kestrel_UserAccessLevel value) { m_levelForView = value; }
    bool CanUserView() const;

private:
    friend class clsDefFormFunctions;
    bool userReaches(Kestrel_UserAccessLevel level) const;

    std::weak_ptr<clsDefFormFunctions> m_functions;
    QString m_name;
    QString m_description;
    std::shared_ptr<ui::Picture> m_icon;
    std::shared_ptr<clsTable> m_table;
    Kestrel_UserAccessLevel m_levelForEdit = krulUserDefault;
    Kestrel_UserAccessLevel m_levelForView = krulUserDefault;
    Kestrel_UserAccessLevel m_levelForAdd = krulUserDefault;
};

class clsDefFormFunctions final : public std::enable_shared_from_this<clsDefFormFunctions> {
    struct Private {};

public:
    static std::shared_ptr<clsDefFormFunctions> New();
    explicit clsDefFormFunctions(Private);
    ~clsDefFormFunctions();
    clsDefFormFunctions(const clsDefFormFunctions &) = delete;
    clsDefFormFunctions &operator=(const clsDefFormFunctions &) = delete;

    /// Declares a function after the others. A level left at
    /// krulUserMissingParam is completed: edit becomes the default level,
    /// view and add become the edit level.
    void Add(const QString &p_strFunctionName, const std::shared_ptr<clsTable> &p_objTable,
             const QString &p_strDescription = {}, const std::shared_ptr<ui::Picture> &p_picIcon = {},
             Kestrel_UserAccessLevel p_UALevelForEdit = krulUserMissingParam,
             Kestrel_UserAccessLevel p_UALevelForView = krulUserMissingParam,
             Kestrel_UserAccessLevel p_UALevelForAdd = krulUserMissingParam);
    int16_t Count() const;
    /// The function at a position from 1 (a number) or of a name (a text).
    std::shared_ptr<clsDefFormFunction> Item(const com::Variant &p_vntItem) const;
    /// Removes every function; the registered handler stays.
    void Clear();

private:
    // The handler is the library's business: the entry object registers it.
    friend class clsKestrelForm;
    void SetHandler(const std::shared_ptr<itfFormFunctions> &handler) { m_handler = handler; }
    std::shared_ptr<itfFormFunctions> GetHandler() const { return m_handler; }

    struct Items;
    std::unique_ptr<Items> m_items;
    std::shared_ptr<itfFormFunctions> m_handler;
};

} // namespace kforms
