// The tree's late-bound face: the members of `_VyDBTree` in their order,
// each calling the tree, and the class identifier that makes a tree of its
// own, hosted in whatever window the caller places it.

#include "vy_db_data_tree/VyDBTreeObject.h"

#include "vy_db_data_tree/VyDBTree.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "ui/runtime/ObjectHost.h"

#include <QPointer>

namespace vy {

namespace {

using com::Variant;

// Lets late-bound callers drive a VyDBTree by member name: the dispatch table maps each name to a
// DBTreeFace method, which forwards to the tree. A face comes either from the registered factory,
// with a new tree it owns, or from DBTreeObject, around a tree that belongs to someone else;
// DBTreeOf leads back from a face to its tree. Tables, columns, references and the database do not
// cross this border: libraryObject turns a null one into Nothing and raises a type mismatch for a
// real one.
template <class T>
Variant libraryObject(const std::shared_ptr<T> &object)
{
    if (!object) return Variant::nothing();
    com::raiseError(com::vbErrTypeMismatch);
}

// Face and tree have separate lifetimes: a Qt parent may delete the tree while callers still hold
// the face, so the members go through tree() or test the pointer.
class DBTreeFace final : public com::Dispatchable<DBTreeFace>, public ui::HostedObject {
public:
    explicit DBTreeFace(VyDBTree *tree, bool owned) : m_tree(tree), m_owned(owned) {}
    // A tree already deleted by its parent leaves m_tree null and is not deleted twice.
    // deleteLater waits for the event loop, so dropping the last face inside one of the tree's own
    // signals does not destroy the tree in mid-call.
    ~DBTreeFace() override
    {
        if (m_owned && m_tree) m_tree->deleteLater();
    }

    static const com::DispatchTable<DBTreeFace> &dispatchTable();

    // Null once the tree is gone; no error is raised here.
    QWidget *hostedWidget() override { return m_tree.data(); }

    // The gate for the forwarding members: after the tree's deletion they raise "object not set"
    // instead of following a dead pointer. It is const because only the face stays unchanged; the
    // tree it returns can be modified.
    VyDBTree &tree() const
    {
        if (!m_tree) com::raiseError(com::vbErrObjectNotSet);
        return *m_tree;
    }

    bool TableIncluded(QString name) const { return tree().TableIncluded(name); }
    QString ExcludeTables() const { return tree().ExcludeTables(); }
    void setExcludeTables(const QString &v) { tree().setExcludeTables(v); }
    QString IncludeTables() const { return tree().IncludeTables(); }
    void setIncludeTables(const QString &v) { tree().setIncludeTables(v); }
    QString DataPath() const { return tree().DataPath(); }
    void setDataPath(const QString &v) { tree().setDataPath(v); }
    QString TableName() const { return tree().TableName(); }
    void setTableName(const QString &v) { tree().setTableName(v); }
    // Reads as Nothing while no database is set and raises a type mismatch once there is one.
    Variant Database() const { return libraryObject(tree().Database()); }
    // A value that is not an object, and an object other than Nothing, both raise a type mismatch
    // before the tree is touched. C++ code can set a real database on the tree that DBTreeOf
    // returns.
    void setDatabase(const Variant &v)
    {
        // Only Nothing can come this way: it lets the database go.
        if (!v.isObject() || v.rawObject()) com::raiseError(com::vbErrTypeMismatch);
        tree().setDatabase(nullptr);
    }
    int32_t InfoTypeSelection() const { return tree().InfoTypeSelection(); }
    void setInfoTypeSelection(int32_t v) { tree().setInfoTypeSelection(v); }
    bool HideSystemInfo() const { return tree().HideSystemInfo(); }
    void setHideSystemInfo(bool v) { tree().setHideSystemInfo(v); }
    bool HidePropertiesInfo() const { return tree().HidePropertiesInfo(); }
    void setHidePropertiesInfo(bool v) { tree().setHidePropertiesInfo(v); }
    // A plain Boolean, so a late-bound caller can ask this even when SelectedColumn would raise an
    // error.
    bool IsColumnSelected() const { return tree().IsColumnSelected(); }
    bool IsReferenceSelected() const { return tree().IsReferenceSelected(); }
    Variant SelectedReference() const { return libraryObject(tree().SelectedReference()); }
    Variant SelectedColumn() const { return libraryObject(tree().SelectedColumn()); }
    Variant SelectedFieldTable() const { return libraryObject(tree().SelectedFieldTable()); }
    Variant SelectedRootTable() const { return libraryObject(tree().SelectedRootTable()); }

    // Unlike tree(), gives null for a deleted tree, which DBTreeOf passes on to its caller.
    VyDBTree *raw() const { return m_tree.data(); }

private:
    // QPointer resets itself to null when the widget is destroyed.
    QPointer<VyDBTree> m_tree;
    // True only for trees made by the registered factory.
    bool m_owned;
};

const com::DispatchTable<DBTreeFace> &DBTreeFace::dispatchTable()
{
    using F = DBTreeFace;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Properties given no setter, from IsColumnSelected on, are read-only.
    static const auto t = com::DispatchTable<F>("VyDBTree")
                              .method("TableIncluded", &F::TableIncluded)
                              .property("ExcludeTables", &F::ExcludeTables, &F::setExcludeTables)
                              .property("IncludeTables", &F::IncludeTables, &F::setIncludeTables)
                              .property("DataPath", &F::DataPath, &F::setDataPath)
                              .property("TableName", &F::TableName, &F::setTableName)
                              .property("Database", &F::Database, &F::setDatabase)
                              .property("InfoTypeSelection", &F::InfoTypeSelection, &F::setInfoTypeSelection)
                              .property("HideSystemInfo", &F::HideSystemInfo, &F::setHideSystemInfo)
                              .property("HidePropertiesInfo", &F::HidePropertiesInfo, &F::setHidePropertiesInfo)
                              .property("IsColumnSelected", &F::IsColumnSelected)
                              .property("IsReferenceSelected", &F::IsReferenceSelected)
                              .property("SelectedReference", &F::SelectedReference)
                              .property("SelectedColumn", &F::SelectedColumn)
                              .property("SelectedFieldTable", &F::SelectedFieldTable)
                              .property("SelectedRootTable", &F::SelectedRootTable);
    return t;
}

// Initialising this constant performs the registration at load time; its value serves no other
// purpose.
const bool kRegistered = [] {
    com::registerFactory(QString::fromLatin1(kDBTreeProgId),
                         [] { return com::DispatchPtr(std::make_shared<DBTreeFace>(new VyDBTree(), true)); });
    return true;
}();

} // namespace

// The caller keeps ownership: releasing the face leaves the tree alive.
com::DispatchPtr DBTreeObject(VyDBTree *tree) { return std::make_shared<DBTreeFace>(tree, false); }

// Null for an empty face, for a face of another class and for one whose tree is gone. The pointer
// carries no ownership: a tree made by the factory is scheduled for deletion when its last face
// goes.
VyDBTree *DBTreeOf(const com::DispatchPtr &face)
{
    const auto *own = dynamic_cast<const DBTreeFace *>(face.get());
    return own ? own->raw() : nullptr;
}

} // namespace vy
