// Late binding of the data access objects: what scripts and calls by name
// reach, and the programmatic identifiers CreateObject knows them by.

#include "Catalog.h"
#include "Command.h"
#include "Connection.h"
#include "Stream.h"
#include "dispatch_p.h"
#include "recordset_p.h"

#include <mutex>

namespace ado {

using com::DispKind;
using com::Variant;
using namespace detail;

namespace {

int intArg(std::span<Variant> a, size_t i, int fallback)
{
    return i < a.size() && !a[i].isMissing() && !a[i].isEmpty() ? a[i].toLong() : fallback;
}

QString textArg(std::span<Variant> a, size_t i, const QString &fallback = QString())
{
    return i < a.size() && !a[i].isMissing() ? a[i].toString() : fallback;
}

const com::DispatchTable<Field> &fieldTable()
{
    static const auto t = com::DispatchTable<Field>(QStringLiteral("Field"))
                              .property(QStringLiteral("Value"), &Field::Value,
                                        static_cast<void (Field::*)(const Variant &)>(&Field::setValue))
                              .property(QStringLiteral("Name"), &Field::Name)
                              .property(QStringLiteral("Type"), &Field::Type)
                              .property(QStringLiteral("DefinedSize"), &Field::DefinedSize)
                              .property(QStringLiteral("ActualSize"), &Field::ActualSize)
                              .property(QStringLiteral("Attributes"), &Field::Attributes)
                              .property(QStringLiteral("Precision"), &Field::Precision)
                              .property(QStringLiteral("NumericScale"), &Field::NumericScale)
                              .property(QStringLiteral("OriginalValue"), &Field::OriginalValue)
                              .property(QStringLiteral("UnderlyingValue"), &Field::UnderlyingValue)
                              .property(QStringLiteral("Status"), &Field::Status)
                              .raw(QStringLiteral("Properties"), kGet | kMethod,
                                   [](Field &f, DispKind, std::span<Variant> a) {
                                       if (!a.empty()) return Variant(f.Properties()->Item(a[0]));
                                       return Variant(f.Properties());
                                   })
                              .defaultMember(QStringLiteral("Value"));
    return t;
}

const com::DispatchTable<Fields> &fieldsTable()
{
    static const auto t = collectionTable<Fields>(QStringLiteral("Fields"))
                              .raw(QStringLiteral("Append"), kMethod,
                                   [](Fields &f, DispKind, std::span<Variant> a) {
                                       if (a.size() < 2) com::raiseError(com::vbErrArgNotOptional);
                                       f.Append(a[0].toString(), a[1].toLong(), intArg(a, 2, 0), intArg(a, 3, adFldUnspecified),
                                                arg(a, 4));
                                       return Variant();
                                   });
    return t;
}

const com::DispatchTable<Recordset> &recordsetTable()
{
    static const auto t =
        com::DispatchTable<Recordset>(QStringLiteral("Recordset"))
            .raw(QStringLiteral("Fields"), kGet | kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     if (!a.empty()) return Variant(rs.Fields()->Item(a[0]));
                     return Variant(rs.Fields());
                 })
            .raw(QStringLiteral("Open"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Open(arg(a, 0), arg(a, 1), intArg(a, 2, adOpenUnspecified), intArg(a, 3, adLockUnspecified),
                             intArg(a, 4, adCmdUnspecified));
                     return Variant();
                 })
            .method(QStringLiteral("Close"), &Recordset::Close)
            .property(QStringLiteral("State"), &Recordset::State)
            .method(QStringLiteral("Cancel"), &Recordset::Cancel)
            .raw(QStringLiteral("Requery"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Requery(intArg(a, 0, adOptionUnspecified));
                     return Variant();
                 })
            .raw(QStringLiteral("Resync"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Resync(intArg(a, 0, adAffectAll), intArg(a, 1, adResyncAllValues));
                     return Variant();
                 })
            .raw(QStringLiteral("Clone"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) { return Variant(rs.Clone(intArg(a, 0, adLockUnspecified))); })
            .raw(QStringLiteral("Save"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Save(arg(a, 0), intArg(a, 1, adPersistADTG));
                     return Variant();
                 })
            .method(QStringLiteral("Supports"), &Recordset::Supports)
            .property(QStringLiteral("CursorLocation"), &Recordset::CursorLocation, &Recordset::setCursorLocation)
            .property(QStringLiteral("CursorType"), &Recordset::CursorType, &Recordset::setCursorType)
            .property(QStringLiteral("LockType"), &Recordset::LockType, &Recordset::setLockType)
            .property(QStringLiteral("MaxRecords"), &Recordset::MaxRecords, &Recordset::setMaxRecords)
            .raw(QStringLiteral("Source"), kGet | kLet | kSet,
                 [](Recordset &rs, DispKind k, std::span<Variant> a) {
                     if (k == DispKind::Get) return Variant(rs.Source());
                     rs.setSource(a.back());
                     return Variant();
                 })
            .raw(QStringLiteral("ActiveConnection"), kGet | kLet | kSet,
                 [](Recordset &rs, DispKind k, std::span<Variant> a) {
                     if (k == DispKind::Get) return rs.ActiveConnection() ? Variant(rs.ActiveConnection()) : Variant::nothing();
                     rs.setActiveConnection(a.back());
                     return Variant();
                 })
            .raw(QStringLiteral("ActiveCommand"), kGet,
                 [](Recordset &rs, DispKind, std::span<Variant>) {
                     return rs.ActiveCommand() ? Variant(rs.ActiveCommand()) : Variant::nothing();
                 })
            .property(QStringLiteral("BOF"), &Recordset::BOF)
            .property(QStringLiteral("EOF"), &Recordset::EOF_)
            .property(QStringLiteral("RecordCount"), &Recordset::RecordCount)
            .property(QStringLiteral("AbsolutePosition"), &Recordset::AbsolutePosition, &Recordset::setAbsolutePosition)
            .property(QStringLiteral("Bookmark"), &Recordset::Bookmark, &Recordset::setBookmark)
            .method(QStringLiteral("CompareBookmarks"), &Recordset::CompareBookmarks)
            .property(QStringLiteral("EditMode"), &Recordset::EditMode)
            .property(QStringLiteral("Status"), &Recordset::Status)
            .method(QStringLiteral("MoveFirst"), &Recordset::MoveFirst)
            .method(QStringLiteral("MoveLast"), &Recordset::MoveLast)
            .method(QStringLiteral("MoveNext"), &Recordset::MoveNext)
            .method(QStringLiteral("MovePrevious"), &Recordset::MovePrevious)
            .raw(QStringLiteral("Move"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     rs.Move(a[0].toLong(), arg(a, 1));
                     return Variant();
                 })
            .raw(QStringLiteral("Find"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     Access::core(rs).find(a[0].toString(), intArg(a, 1, 0), intArg(a, 2, adSearchForward), arg(a, 3),
                                           detail::Criteria::Limits::Documented);
                     return Variant();
                 })
            // Criteria from users' scripts keep the documented limits, so that
            // a script that runs here runs wherever those hold.
            .raw(QStringLiteral("Filter"), kGet | kLet,
                 [](Recordset &rs, DispKind k, std::span<Variant> a) {
                     if (k == DispKind::Get) return rs.Filter();
                     Access::core(rs).setFilter(a.back(), detail::Criteria::Limits::Documented);
                     return Variant();
                 })
            .property(QStringLiteral("Sort"), &Recordset::Sort, &Recordset::setSort)
            .raw(QStringLiteral("Properties"), kGet | kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     if (!a.empty()) return Variant(rs.Properties()->Item(a[0]));
                     return Variant(rs.Properties());
                 })
            .raw(QStringLiteral("AddNew"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.AddNew(arg(a, 0), arg(a, 1));
                     return Variant();
                 })
            .raw(QStringLiteral("Update"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Update(arg(a, 0), arg(a, 1));
                     return Variant();
                 })
            .method(QStringLiteral("CancelUpdate"), &Recordset::CancelUpdate)
            .raw(QStringLiteral("UpdateBatch"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.UpdateBatch(intArg(a, 0, adAffectAll));
                     return Variant();
                 })
            .raw(QStringLiteral("CancelBatch"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.CancelBatch(intArg(a, 0, adAffectAll));
                     return Variant();
                 })
            .raw(QStringLiteral("Delete"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     rs.Delete(intArg(a, 0, adAffectCurrent));
                     return Variant();
                 })
            .raw(QStringLiteral("GetString"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) {
                     return Variant(rs.GetString(intArg(a, 0, adClipString), intArg(a, 1, -1), textArg(a, 2, QStringLiteral("\t")),
                                                 textArg(a, 3, QStringLiteral("\r")), textArg(a, 4)));
                 })
            .raw(QStringLiteral("GetRows"), kMethod,
                 [](Recordset &rs, DispKind, std::span<Variant> a) { return rs.GetRows(intArg(a, 0, -1), arg(a, 1), arg(a, 2)); })
            .defaultMember(QStringLiteral("Fields"));
    return t;
}

const com::DispatchTable<Error> &errorTable()
{
    static const auto t = com::DispatchTable<Error>(QStringLiteral("Error"))
                              .property(QStringLiteral("Number"), &Error::Number)
                              .property(QStringLiteral("Source"), &Error::Source)
                              .property(QStringLiteral("Description"), &Error::Description)
                              .property(QStringLiteral("NativeError"), &Error::NativeError)
                              .property(QStringLiteral("SQLState"), &Error::SQLState)
                              .defaultMember(QStringLiteral("Description"));
    return t;
}

const com::DispatchTable<Errors> &errorsTable()
{
    static const auto t = com::DispatchTable<Errors>(QStringLiteral("Errors"))
                              .property(QStringLiteral("Count"), &Errors::Count)
                              .raw(QStringLiteral("Item"), kGet | kMethod,
                                   [](Errors &e, DispKind, std::span<Variant> a) {
                                       if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                                       return Variant(e.Item(a[0]));
                                   })
                              .method(QStringLiteral("Clear"), &Errors::Clear)
                              .method(QStringLiteral("Refresh"), &Errors::Refresh)
                              .defaultMember(QStringLiteral("Item"));
    return t;
}

const com::DispatchTable<Connection> &connectionTable()
{
    static const auto t =
        com::DispatchTable<Connection>(QStringLiteral("Connection"))
            .property(QStringLiteral("Provider"), &Connection::Provider, &Connection::setProvider)
            .property(QStringLiteral("ConnectionString"), &Connection::ConnectionString, &Connection::setConnectionString)
            .property(QStringLiteral("Mode"), &Connection::Mode, &Connection::setMode)
            .property(QStringLiteral("CommandTimeout"), &Connection::CommandTimeout, &Connection::setCommandTimeout)
            .property(QStringLiteral("ConnectionTimeout"), &Connection::ConnectionTimeout, &Connection::setConnectionTimeout)
            .property(QStringLiteral("CursorLocation"), &Connection::CursorLocation, &Connection::setCursorLocation)
            .property(QStringLiteral("IsolationLevel"), &Connection::IsolationLevel, &Connection::setIsolationLevel)
            .property(QStringLiteral("DefaultDatabase"), &Connection::DefaultDatabase)
            .property(QStringLiteral("Version"), &Connection::Version)
            .property(QStringLiteral("State"), &Connection::State)
            .raw(QStringLiteral("Open"), kMethod,
                 [](Connection &c, DispKind, std::span<Variant> a) {
                     c.Open(textArg(a, 0), textArg(a, 1), textArg(a, 2), intArg(a, 3, adOptionUnspecified));
                     return Variant();
                 })
            .method(QStringLiteral("Close"), &Connection::Close)
            .raw(QStringLiteral("Execute"), kMethod,
                 [](Connection &c, DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     int affected = 0;
                     RecordsetPtr rs = c.Execute(a[0].toString(), &affected, intArg(a, 2, adCmdText));
                     if (a.size() > 1) a[1] = int32_t(affected);
                     return Variant(rs);
                 })
            .method(QStringLiteral("BeginTrans"), &Connection::BeginTrans)
            .method(QStringLiteral("CommitTrans"), &Connection::CommitTrans)
            .method(QStringLiteral("RollbackTrans"), &Connection::RollbackTrans)
            .method(QStringLiteral("Cancel"), &Connection::Cancel)
            .raw(QStringLiteral("OpenSchema"), kMethod,
                 [](Connection &c, DispKind, std::span<Variant> a) {
                     if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                     return Variant(c.OpenSchema(a[0].toLong(), arg(a, 1), arg(a, 2)));
                 })
            .raw(QStringLiteral("Properties"), kGet | kMethod,
                 [](Connection &c, DispKind, std::span<Variant> a) {
                     if (!a.empty()) return Variant(c.Properties()->Item(a[0]));
                     return Variant(c.Properties());
                 })
            .raw(QStringLiteral("Errors"), kGet | kMethod,
                 [](Connection &c, DispKind, std::span<Variant> a) {
                     if (!a.empty()) return Variant(c.Errors()->Item(a[0]));
                     return Variant(c.Errors());
                 })
            .defaultMember(QStringLiteral("ConnectionString"));
    return t;
}

} // namespace

ADO_LATE_BOUND(Field, fieldTable)
ADO_LATE_BOUND(Fields, fieldsTable)
ADO_LATE_BOUND(Recordset, recordsetTable)
ADO_LATE_BOUND(Error, errorTable)
ADO_LATE_BOUND(Errors, errorsTable)
ADO_LATE_BOUND(Connection, connectionTable)

std::unique_ptr<com::IEnumVariant> Fields::newEnum() { return enumOf(m_items); }
std::unique_ptr<com::IEnumVariant> Errors::newEnum() { return enumOf(m_items); }

void registerFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        com::registerFactory(QStringLiteral("ADODB.Recordset"), [] { return com::DispatchPtr(Recordset::create()); });
        com::registerFactory(QStringLiteral("ADODB.Connection"), [] { return com::DispatchPtr(Connection::create()); });
        com::registerFactory(QStringLiteral("ADODB.Command"), [] { return com::DispatchPtr(Command::create()); });
        com::registerFactory(QStringLiteral("ADODB.Stream"), [] { return com::DispatchPtr(Stream::create()); });
        com::registerFactory(QStringLiteral("ADOX.Catalog"), [] { return com::DispatchPtr(Catalog::create()); });
        com::registerFactory(QStringLiteral("ADOX.Table"), [] { return com::DispatchPtr(Table::create()); });
        com::registerFactory(QStringLiteral("ADOX.Column"), [] { return com::DispatchPtr(Column::create()); });
        com::registerFactory(QStringLiteral("ADOX.Index"), [] { return com::DispatchPtr(Index::create()); });
        com::registerFactory(QStringLiteral("ADOX.Key"), [] { return com::DispatchPtr(Key::create()); });
    });
}

} // namespace ado
