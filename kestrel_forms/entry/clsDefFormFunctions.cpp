#include "kestrel_forms/entry/clsDefFormFunctions.h"

#include "database/clsDatabase.h"
#include "table/clsTable.h"
#include "util/KeyedCollection.h"

#include "ui/runtime/Picture.h"

#include "com/ComError.h"

namespace kforms {

// --- one function ------------------------------------------------------------------

clsDefFormFunction::clsDefFormFunction(Private, const std::shared_ptr<clsDefFormFunctions> &functions,
                                       const QString &name, const std::shared_ptr<clsTable> &table,
                                       const QString &description, const std::shared_ptr<ui::Picture> &icon)
    : m_functions(functions), m_name(name), m_description(description), m_icon(icon), m_table(table)
{
}

bool clsDefFormFunction::userReaches(Kestrel_UserAccessLevel level) const
{
    const std::shared_ptr<clsDatabase> db = m_table ? m_table->Database() : nullptr;
    if (!db) com::raiseError(com::vbErrObjectNotSet);
    return int32_t(db->UALevel()) >= int32_t(level);
}

bool clsDefFormFunction::CanUserAdd() const { return userReaches(m_levelForAdd); }
bool clsDefFormFunction::CanUserEdit() const { return userReaches(m_levelForEdit); }
bool clsDefFormFunction::CanUserView() const { return userReaches(m_levelForView); }

// --- the collection --------------------------------------------------------------

struct clsDefFormFunctions::Items {
    kestrel::KeyedCollection<clsDefFormFunction> list;
};

std::shared_ptr<clsDefFormFunctions> clsDefFormFunctions::New()
{
    return std::make_shared<clsDefFormFunctions>(Private{});
}

clsDefFormFunctions::clsDefFormFunctions(Private) : m_items(std::make_unique<Items>()) {}

clsDefFormFunctions::~clsDefFormFunctions() = default;

void clsDefFormFunctions::Add(const QString &p_strFunctionName, const std::shared_ptr<clsTable> &p_objTable,
                              const QString &p_strDescription, const std::shared_ptr<ui::Picture> &p_picIcon,
                              Kestrel_UserAccessLevel p_UALevelForEdit, Kestrel_UserAccessLevel p_UALevelForView,
                              Kestrel_UserAccessLevel p_UALevelForAdd)
{
    try {
        auto function = std::make_shared<clsDefFormFunction>(clsDefFormFunction::Private{}, shared_from_this(),
                                                             p_strFunctionName, p_objTable, p_strDescription,
                                                             p_picIcon);
        const Kestrel_UserAccessLevel edit =
            p_UALevelForEdit == krulUserMissingParam ? krulUserDefault : p_UALevelForEdit;
        function->m_levelForEdit = edit;
        function->m_levelForView = p_UALevelForView == krulUserMissingParam ? edit : p_UALevelForView;
        function->m_levelForAdd = p_UALevelForAdd == krulUserMissingParam ? edit : p_UALevelForAdd;
        m_items->list.Add(p_strFunctionName, function);
    } catch (const com::ComError &e) {
        throw com::ComError(e.number(), e.source(),
                            QLatin1Char('[') + p_strFunctionName + QStringLiteral("], ") + e.description())
            .withHelp(e.helpFile(), e.helpContext());
    }
}

int16_t clsDefFormFunctions::Count() const { return int16_t(m_items->list.Count()); }

std::shared_ptr<clsDefFormFunction> clsDefFormFunctions::Item(const com::Variant &p_vntItem) const
{
    if (p_vntItem.isString()) return m_items->list.Item(p_vntItem.toString());
    return m_items->list.Item(int(p_vntItem.toLong()));
}

void clsDefFormFunctions::Clear() { m_items->list.Clear(); }

} // namespace kforms
