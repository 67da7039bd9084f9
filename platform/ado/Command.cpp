/*
 * Holds a statement with its ordered parameters, runs it on a connection and exposes these objects
 * to late-bound callers through dispatch tables. An execution checks the connection, stores the
 * values passed to it, converts them to their declared types and then either opens a recordset or
 * runs the statement for its count of affected rows. Whether the text gives rows is found once and
 * kept until the text is set again. A recordset its caller lets go may return to the command
 * through a custom deleter and serve the next execution. AnyRow and FirstValue query the engine
 * directly, without a recordset.
 */
#include "Command.h"

#include "Connection.h"
#include "access_p.h"
#include "connection_p.h"
#include "dispatch_p.h"
#include "recordset_p.h"

namespace ado {

using com::ComError;
using com::Variant;
using detail::Access;

namespace {
const QString kSource = QStringLiteral("ADODB.Command");
}

// The test for a nullish value comes before the type, so such a value with type adInteger is bound
// as Null and is no conversion error. adEmpty and adVariant pass the value on as it is.
Variant Parameter::boundValue() const
{
    if (m_value.isNullish()) return Variant::null();
    if (m_type == adEmpty || m_type == adVariant) return m_value;
    try {
        return detail::convertToFieldType(m_type, m_value);
    } catch (const ComError &e) {
        // Thrown again with the parameter's name and type, because the conversion sees the value
        // alone and cannot tell which of several parameters failed.
        throw ComError(AdoErrors::kDataConversion, kSource,
                       QStringLiteral("The value of parameter \"%1\" does not suit its type %2 (%3)")
                           .arg(m_name)
                           .arg(m_type)
                           .arg(e.description()));
    }
}

ParameterPtr Parameters::Item(const Variant &index) const
{
    return detail::itemByIndex(m_items, index, QStringLiteral("ADODB.Parameters"));
}

void Parameters::Append(const ParameterPtr &p)
{
    // A null entry is refused here because boundValues dereferences the entries without a test.
    if (!p) detail::raiseAdo(AdoErrors::kInvalidArgument, QStringLiteral("ADODB.Parameters"));
    m_items.push_back(p);
}

void Parameters::Delete(const Variant &index)
{
    // Item comes first, so an unknown index raises before the list is touched. Erasing goes by
    // pointer: a parameter appended twice leaves both places.
    const ParameterPtr p = Item(index);
    std::erase(m_items, p);
}

// m_params is made here and has no setter, so the other methods use it without a null test. The
// class name is qualified because the member function Parameters hides it.
Command::Command() : m_params(std::make_shared<ado::Parameters>()) {}
Command::~Command() = default;

CommandPtr Command::create() { return std::make_shared<Command>(); }

void Command::setActiveConnection(const Variant &v)
{
    // If connectionFrom throws, as for a string that fails to open, the old connection and the
    // spare both stay. After a change the spare goes, so the next execution starts with a
    // recordset that never served the old connection.
    m_connection = detail::connectionFrom(v);
    m_spare.reset();
}

/// Gives a recordset of an execution back to its command once its caller
/// let it go, when nothing the caller set on it would tell it from a new
/// one: a command run again and again (a lookup by key) then opens every
/// result in the same objects. The share the caller had ends as any other:
/// weak references to it expire.
struct Command::Recycle {
    std::weak_ptr<Command> command;
    void operator()(Recordset *rs) const noexcept
    {
        // The command may be held by this recordset alone: it is let go
        // last, with the recordset given to it.
        const CommandPtr cmd = command.lock();
        // closeForReuse is asked last, once there is a living command with room for the recordset.
        // With two results held at the same time, the first one let go becomes the spare and the
        // second is deleted. m_spare uses the plain deleter, so destroying a spare does not lead
        // back here.
        if (cmd && !cmd->m_spare && Access::core(*rs).closeForReuse()) {
            cmd->m_spare.reset(rs);
            return;
        }
        delete rs;
    }
};

ParameterPtr Command::CreateParameter(const QString &name, int type, int direction, int size, const Variant &value)
{
    auto p = std::make_shared<Parameter>();
    p->setName(name);
    p->setType(type);
    p->setDirection(direction);
    p->setSize(size);
    if (!value.isMissing()) p->setValue(value);
    return p;
}

// Quoting an identifier is up to the engine, so a table name needs an open connection while other
// text is returned without one. CommandText Articoli with adCmdTable gives SELECT * FROM followed
// by the quoted Articoli.
QString Command::statementText() const
{
    if (m_type == adCmdTable || m_type == adCmdTableDirect) {
        if (!m_connection || !Access::core(*m_connection).isOpen()) detail::raiseAdo(AdoErrors::kInvalidConnection, kSource);
        return Access::core(*m_connection).run([&](engine::Connection &e) {
            return QStringLiteral("SELECT * FROM ") + e.quoteIdentifier(m_text);
        });
    }
    return m_text;
}

std::vector<Variant> Command::boundValues() const
{
    std::vector<Variant> out;
    boundValues(out);
    return out;
}

// Parameters of other directions, such as output, are left out, so the n-th value belongs to the
// n-th marker and not necessarily to the n-th parameter: input, output, input gives two values,
// the second from the third parameter. A failing conversion throws and leaves the vector partly
// filled.
void Command::boundValues(std::vector<Variant> &out) const
{
    out.clear();
    out.reserve(m_params->items().size());
    for (const auto &p : m_params->items()) {
        if (p->Direction() == adParamInput || p->Direction() == adParamInputOutput || p->Direction() == adParamUnknown)
            out.push_back(p->boundValue());
    }
}

RecordsetPtr Command::Execute(int *recordsAffected, const Variant &parameters, int options)
{
    if (!m_connection || !Access::core(*m_connection).isOpen()) detail::raiseAdo(AdoErrors::kInvalidConnection, kSource);
    // Values go by position in the whole collection, and surplus ones become parameters that stay
    // for later runs. With two parameters and an array of three values, the first two are
    // overwritten and the third is appended as adVariant, which boundValue passes on unconverted.
    if (!parameters.isNullish()) {
        const std::vector<Variant> values = parameters.isArray() ? parameters.array().values() : std::vector<Variant>{parameters};
        for (size_t i = 0; i < values.size(); ++i) {
            if (i < m_params->items().size()) m_params->items()[i]->setValue(values[i]);
            else m_params->Append(CreateParameter(QString(), adVariant, adParamInput, 0, values[i]));
        }
    }
    // Done once for each text, as setCommandText empties the optional. If refuseShape throws, the
    // optional stays empty and the next run is refused again.
    if (!m_textGivesRows) {
        detail::refuseShape(m_text, kSource);
        m_textGivesRows = detail::returnsRows(m_text);
    }
    const bool rows = m_type == adCmdTable || m_type == adCmdTableDirect || *m_textGivesRows;
    // The unspecified value is ruled out before the bit test, so that its own bits are not read as
    // flags.
    const bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords);
    if (rows && !noRecords) {
        // shared_from_this needs a command owned by a shared_ptr, as create() gives it.
        const auto self = std::static_pointer_cast<Command>(shared_from_this());
        // Releasing the spare empties m_spare, so a second execution while this result is in use
        // makes its own recordset. The shared_ptr owns it from the next line on; if openExecuted
        // throws, the deleter decides what becomes of it.
        Recordset *made = m_spare ? m_spare.release() : new Recordset;
        RecordsetPtr rs(made, Recycle{self});
        // The text's shape was refused above, once for the text.
        Access::core(*rs).openExecuted(self, options == adOptionUnspecified ? adCmdText : options);
        if (recordsAffected) *recordsAffected = -1;
        return rs;
    }
    // Also reached by a query run with adExecuteNoRecords. Text and values are made outside the
    // job below, because statementText may call run itself and a value that does not convert must
    // raise before the statement executes.
    const QString sql = statementText();
    const std::vector<Variant> values = boundValues();
    const int64_t n = Access::core(*m_connection).run([&](engine::Connection &e) { return e.execute(sql, values); });
    Access::core(*m_connection).forgetKeysAfter(sql.trimmed());
    if (recordsAffected) *recordsAffected = int(n);
    return noRecords ? nullptr : Recordset::create();
}

bool Command::AnyRow()
{
    if (!m_connection || !Access::core(*m_connection).isOpen()) detail::raiseAdo(AdoErrors::kInvalidConnection, kSource);
    detail::refuseShape(m_text, kSource);
    const QString sql = statementText();
    const std::vector<Variant> values = boundValues();
    // The result set is a temporary of this expression and so ends inside the job, after a single
    // step.
    return Access::core(*m_connection).run([&](engine::Connection &e) { return e.query(sql, values)->next(); });
}

std::optional<Variant> Command::FirstValue()
{
    if (!m_connection || !Access::core(*m_connection).isOpen()) detail::raiseAdo(AdoErrors::kInvalidConnection, kSource);
    detail::refuseShape(m_text, kSource);
    const QString sql = statementText();
    const std::vector<Variant> values = boundValues();
    return Access::core(*m_connection).run([&](engine::Connection &e) -> std::optional<Variant> {
        const auto rows = e.query(sql, values);
        // No row gives nullopt, whereas a row whose first column is Null gives a Variant, so
        // callers can tell the two apart.
        if (!rows->next()) return std::nullopt;
        return rows->value(0);
    });
}

void Command::Cancel()
{
    if (m_connection) m_connection->Cancel();
}

// ------------------------------------------------------------------ late binding

namespace {

const com::DispatchTable<Parameter> &parameterTable()
{
    // Built on the first call and kept; the language makes this initialisation safe when several
    // threads arrive at once.
    static const auto t = com::DispatchTable<Parameter>(QStringLiteral("Parameter"))
                              .property(QStringLiteral("Value"), &Parameter::Value, &Parameter::setValue)
                              .property(QStringLiteral("Name"), &Parameter::Name, &Parameter::setName)
                              .property(QStringLiteral("Type"), &Parameter::Type, &Parameter::setType)
                              .property(QStringLiteral("Direction"), &Parameter::Direction, &Parameter::setDirection)
                              .property(QStringLiteral("Size"), &Parameter::Size, &Parameter::setSize)
                              .property(QStringLiteral("Precision"), &Parameter::Precision, &Parameter::setPrecision)
                              .property(QStringLiteral("NumericScale"), &Parameter::NumericScale, &Parameter::setNumericScale)
                              .property(QStringLiteral("Attributes"), &Parameter::Attributes, &Parameter::setAttributes)
                              .defaultMember(QStringLiteral("Value"));
    return t;
}

const com::DispatchTable<Parameters> &parametersTable()
{
    static const auto t = detail::collectionTable<Parameters>(QStringLiteral("Parameters"))
                              .method(QStringLiteral("Append"), &Parameters::Append);
    return t;
}

const com::DispatchTable<Command> &commandTable()
{
    static const auto t =
        com::DispatchTable<Command>(QStringLiteral("Command"))
            .raw(QStringLiteral("ActiveConnection"),
                 uint8_t(com::DispKind::Get) | uint8_t(com::DispKind::Let) | uint8_t(com::DispKind::Set),
                 [](Command &self, com::DispKind k, std::span<Variant> args) {
                     // Let and Set are treated alike and find the assigned value as the last
                     // argument.
                     if (k == com::DispKind::Get) {
                         return self.ActiveConnection() ? Variant(self.ActiveConnection()) : Variant::nothing();
                     }
                     self.setActiveConnection(args.back());
                     return Variant();
                 })
            .property(QStringLiteral("CommandText"), &Command::CommandText, &Command::setCommandText)
            .property(QStringLiteral("CommandType"), &Command::CommandType, &Command::setCommandType)
            .property(QStringLiteral("CommandTimeout"), &Command::CommandTimeout, &Command::setCommandTimeout)
            .property(QStringLiteral("Prepared"), &Command::Prepared, &Command::setPrepared)
            .property(QStringLiteral("Name"), &Command::Name, &Command::setName)
            .property(QStringLiteral("State"), &Command::State)
            .raw(QStringLiteral("Parameters"), uint8_t(com::DispKind::Get) | uint8_t(com::DispKind::Method),
                 [](Command &self, com::DispKind, std::span<Variant> args) {
                     // With an argument the property goes straight to the item, so a late-bound
                     // Parameters(0) gives the first parameter itself.
                     if (!args.empty()) return Variant(self.Parameters()->Item(args[0]));
                     return Variant(self.Parameters());
                 })
            .raw(QStringLiteral("CreateParameter"), uint8_t(com::DispKind::Method),
                 [](Command &self, com::DispKind, std::span<Variant> a) {
                     // An argument left out reads as Empty and takes its default below: a call
                     // with only a name and a type gets adParamInput and size 0. The value does
                     // not go through this helper, because CreateParameter must still see that it
                     // is missing.
                     auto arg = [&](size_t i) { return i < a.size() && !a[i].isMissing() ? a[i] : Variant(); };
                     return Variant(self.CreateParameter(arg(0).isEmpty() ? QString() : arg(0).toString(),
                                                         arg(1).isEmpty() ? adEmpty : arg(1).toLong(),
                                                         arg(2).isEmpty() ? adParamInput : arg(2).toLong(),
                                                         arg(3).isEmpty() ? 0 : arg(3).toLong(),
                                                         a.size() > 4 ? a[4] : Variant::missing()));
                 })
            .raw(QStringLiteral("Execute"), uint8_t(com::DispKind::Method),
                 [](Command &self, com::DispKind, std::span<Variant> a) {
                     int affected = 0;
                     RecordsetPtr rs = self.Execute(&affected, a.size() > 1 ? a[1] : Variant::missing(),
                                                    a.size() > 2 && !a[2].isMissing() ? a[2].toLong() : adOptionUnspecified);
                     // The count is written back into the caller's first argument, -1 for a query.
                     // If Execute throws, that argument keeps its value.
                     if (!a.empty()) a[0] = int32_t(affected);
                     return Variant(rs);
                 })
            .method(QStringLiteral("Cancel"), &Command::Cancel);
    return t;
}

} // namespace

ADO_LATE_BOUND(Parameter, parameterTable)
ADO_LATE_BOUND(Parameters, parametersTable)
ADO_LATE_BOUND(Command, commandTable)

std::unique_ptr<com::IEnumVariant> Parameters::newEnum() { return detail::enumOf(m_items); }

} // namespace ado
