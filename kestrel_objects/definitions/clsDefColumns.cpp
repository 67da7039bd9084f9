/*
 * Keeps a table's column declarations in order, with the switches and counters that belong to
 * them. A public declaration goes through Add, which checks the name against the table's chain and
 * fills in default levels and group, then through AddInternal, which builds the column and
 * registers it. Lookups by position, name or converted name read the same collection. The key
 * column and the columns with linked fields are kept after a first search, and are searched again
 * once the definitions generation or the number of columns differs. Changes to declarations
 * therefore go through noteDefinitionsChanged or setDeclared. SetTable has to come first for the
 * chain checks and the table's defaults to take part.
 */
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefColumns.h"

#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"
#include "util/lib/hearing.h"

class clsDefColumns::Impl {
public:
    // Weak, so the columns do not keep their table alive. Table() may give null, and the methods
    // that use it test for that.
    std::weak_ptr<clsTable> table;
    Collection columns;
    // This flag and the next are set in Add alone, after the column is registered; a column that
    // enters by AddInternal directly leaves them as they are.
    bool haveEmbeddedFileCols = false;
    bool haveCustomCols = false;
    // Empty means no key of its own, and OIDColumnName then answers the standard name.
    QString customOIDColumnName;
    QString customParentOIDColumnName;
    bool disableSignatureColumn = false;
    int16_t systemFieldCount = 0;
    int16_t customFieldCount = 0;
    int16_t autoIncFieldCount = 0;
    bool disableDBColumnsIntegrity = false;
    int16_t progressiveCount = 0;
    bool autoApplyDefinitions = false;
    /// The positions of the columns that keep fields in step with
    /// themselves, as found under one generation of the declarations and
    /// one number of columns.
    struct Linked {
        uint64_t generation = 0;
        // No collection has -1 columns, so the first request never matches and fills the
        // positions. The count is tested beside the generation because AddInternal moves the
        // generation before it adds the column: a result kept between the two steps is outdated by
        // the count alone.
        int count = -1;
        std::vector<int> positions;
    } linked;
    /// The key column, as found under one generation of the declarations
    /// and one number of columns: asked for several times by every write of
    /// a row.
    struct Key {
        uint64_t generation = 0;
        int count = -1;
        std::shared_ptr<clsDefColumn> column;
    } key;
};

clsDefColumns::clsDefColumns() : d(std::make_unique<Impl>()) {}
clsDefColumns::~clsDefColumns() = default;

std::shared_ptr<clsTable> clsDefColumns::Table() const { return d->table.lock(); }

QString clsDefColumns::tableObjectName() const
{
    const auto table = Table();
    return table ? table->ObjectName() : QString();
}

// Without a table the reserved names are still refused, but the chain is not searched, levels left
// out stay krulUserMissingParam and an empty group stays empty. A repeated name then ends in
// AddInternal, which hands back the column already there.
std::shared_ptr<clsDefColumn>
clsDefColumns::Add(const QString &name, Kestrel_DataType type, int16_t size, const QString &customDefinition,
                   const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                   Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                   const QString &info, const QString &constSelections, const QString &groupName)
{
    kestrel::noteDefinitionsChanged();
    const auto table = Table();
    const QString tableName = tableObjectName();
    if (modGlobal::IsSystemFieldName(name) && !(table && table->SystemTable())) {
        // The text names the OID prefix whichever reserved prefix was used.
        modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                     QStringLiteral("Campo [") + name
                                         + QStringLiteral("], non possono essere definiti campi che iniziano con OID"));
    }
    // Columns and references share one set of names along the table's chain, so both searches must
    // find nothing. The message names the table that holds the clash, which may be another one of
    // the chain.
    if (table) {
        if (const auto holder = table->SearchColInTableChain(name, false)) {
            modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                         QStringLiteral("Campo [") + name
                                             + QStringLiteral("] gia' definito nella tabella [") + holder->ObjectName()
                                             + QLatin1Char(']'));
        }
        if (const auto holder = table->SearchRefInTableChain(name)) {
            modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                         QStringLiteral("Campo [") + name
                                             + QStringLiteral("] gia' definito come Reference nella tabella [")
                                             + holder->ObjectName() + QLatin1Char(']'));
        }
        if (levelForEdit == krulUserMissingParam) levelForEdit = table->DefaultFieldsUALevelForEdit();
        if (levelForView == krulUserMissingParam) levelForView = table->DefaultFieldsUALevelForView();
        if (levelForAdd == krulUserMissingParam) levelForAdd = table->DefaultFieldsUALevelForAddDelete();
    }
    // The condition reads as (group empty and table present): only then is the table's current
    // group taken, otherwise the argument stands.
    const QString group = groupName.isEmpty() && table ? clsTableLibrary::CurrentGroupName(*table) : groupName;
    auto column = AddInternal(name, type, size, customDefinition, customFormat, levelForEdit, levelForView, levelForAdd,
                              required, info, constSelections, group);
    // An embedded file column counts as such even with a custom definition, and does not set
    // haveCustomCols.
    if (type == krxdTextFileEmbedded || type == krxdImageFileEmbedded)
        d->haveEmbeddedFileCols = true;
    else if (!customDefinition.isEmpty())
        d->haveCustomCols = true;
    return column;
}

std::shared_ptr<clsDefColumn>
clsDefColumns::AddInternal(const QString &name, Kestrel_DataType type, int32_t size, const QString &customDefinition,
                           const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                           Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                           const QString &info, const QString &constSelections, const QString &groupName)
{
    kestrel::noteDefinitionsChanged();
    // A name already present returns before anything is built, so the arguments of the second call
    // have no effect on the first column.
    if (auto existing = d->columns.Find(name)) return existing;
    auto column = std::make_shared<clsDefColumn>();
    // shared_from_this requires this collection to be owned by a shared_ptr already; on any other
    // instance it throws std::bad_weak_ptr. The column is defined before it is registered, so if
    // Define raises, this column is not left in the collection.
    clsDefColumnLibrary::Define(*column, shared_from_this(), name, type, size, customDefinition, customFormat,
                                levelForEdit, levelForView, levelForAdd, required, info, constSelections, groupName,
                                false, d->autoApplyDefinitions);
    if (modGlobal::IsSystemFieldName(name)) clsDefColumnLibrary::SetSystemField(*column, true);
    // Applying a definition may have added a column of the same name (one
    // copied from a source table): that one stays.
    if (auto existing = d->columns.Find(name)) return existing;
    d->columns.Add(name, column);
    return column;
}

int16_t clsDefColumns::Count() const { return int16_t(d->columns.Count()); }

namespace {

// Rethrows with the number and source of the original error, so callers that test the number still
// work. In a table named Ordini, position 7 reads [Ordini.7] and the item A.B reads [A.B]; with no
// table name the item stands alone, without a leading dot.
[[noreturn]] void raiseLookup(const com::ComError &lookup, const QString &tableName, const QString &item)
{
    const QString qualifier =
        tableName.isEmpty() || item.contains(QLatin1Char('.')) ? QString() : tableName + QLatin1Char('.');
    throw com::ComError(lookup.number(), lookup.source(),
                        QLatin1Char('[') + qualifier + item + QStringLiteral("], campo non identificato (")
                            + lookup.description() + QLatin1Char(')'));
}

} // namespace

std::shared_ptr<clsDefColumn> clsDefColumns::Item(int position) const
{
    try {
        return d->columns.Item(position);
    } catch (const com::ComError &lookup) {
        raiseLookup(lookup, tableObjectName(), QString::number(position));
    }
}

std::shared_ptr<clsDefColumn> clsDefColumns::Item(const QString &name) const
{
    try {
        return d->columns.Item(name);
    } catch (const com::ComError &lookup) {
        raiseLookup(lookup, tableObjectName(), name);
    }
}

bool clsDefColumns::Exist(const QString &name, bool convertName) const
{
    std::shared_ptr<clsDefColumn> ignored;
    return ExistEx(name, convertName, ignored);
}

bool clsDefColumns::ExistEx(const QString &name, bool convertName, std::shared_ptr<clsDefColumn> &column) const
{
    if (!convertName) {
        // Find answers a miss with null where Item raises, so testing for a name costs no
        // exception.
        auto found = d->columns.Find(name);
        if (!found) return false;
        column = std::move(found);
        return true;
    }
    if (auto found = ItemFromConvertedName(name)) {
        column = std::move(found);
        return true;
    }
    return false;
}

// The search starts from the table, so without one the answer is null even for a column this
// collection holds.
std::shared_ptr<clsDefColumn> clsDefColumns::SearchInTableChain(const QString &name, bool convertName) const
{
    const auto table = Table();
    if (!table) return nullptr;
    std::shared_ptr<clsDefColumn> column;
    return table->SearchColInTableChainEx(name, convertName, column) ? column : nullptr;
}

namespace {

/// `name` in capitals is `upper`. Plain ASCII names, nearly all of them, are
/// compared in place; any other name is put in capitals first.
bool upperEquals(const QString &name, const QString &upper)
{
    const QChar *n = name.constData();
    // This test must come before the sizes are compared, because capitals can change the length of
    // a text outside ASCII: "maß" has three characters and its capitals "MASS" four.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (n[i].unicode() >= 0x80) return name.toUpper() == upper;
    }
    if (name.size() != upper.size()) return false;
    const QChar *u = upper.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = n[i].unicode();
        // Lower-case ASCII letters lie 32 above their capitals: 'a' is 97 and 97 - 32 = 65 is 'A'.
        // Digits, underscores and capitals pass unchanged.
        if ((c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != u[i].unicode()) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<clsDefColumn> clsDefColumns::ItemFromConvertedName(const QString &convertedName) const
{
    // Asked of every column on each miss of a plain lookup: the names are
    // compared in place (only a currency column builds its converted name).
    const QString upper = convertedName.toUpper();
    // Positions run from 1 to Count inclusive. When two converted names coincide, the column
    // declared first wins.
    for (int i = 1; i <= d->columns.Count(); ++i) {
        const auto &column = d->columns.Item(i);
        if (upperEquals(column->Name(true), upper)) return column;
    }
    return nullptr;
}

bool clsDefColumns::HaveEmbeddedFileCols() const { return d->haveEmbeddedFileCols; }
bool clsDefColumns::HaveCustomCols() const { return d->haveCustomCols; }

clsDefColumns &clsDefColumns::SetGroupName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    // The group lives in the table, not here, and Add reads it at the moment of declaring, so the
    // call must precede the columns it is meant for. Without a table it changes nothing.
    if (const auto table = Table()) clsTableLibrary::SetCurrentGroupName(*table, name);
    return *this;
}

clsDefColumns &clsDefColumns::ResetGroupName() { return SetGroupName({}); }

clsDefColumns &clsDefColumns::SetUALevelForEdit(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    // Add takes this level up only when its own argument is krulUserMissingParam; a level given
    // explicitly wins. The two setters below work the same way.
    if (const auto table = Table()) table->setDefaultFieldsUALevelForEdit(level);
    return *this;
}

clsDefColumns &clsDefColumns::SetUALevelForView(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    if (const auto table = Table()) table->setDefaultFieldsUALevelForView(level);
    return *this;
}

clsDefColumns &clsDefColumns::SetUALevelForAdd(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    if (const auto table = Table()) table->setDefaultFieldsUALevelForAddDelete(level);
    return *this;
}

// The column must be declared before it can be named as a key. RaiseLibraryError has to leave by
// exception here: the length test below uses the column without looking for null again.
void clsDefColumns::checkKeyColumn(const QString &name, const QString &role) const
{
    const QString tableName = tableObjectName();
    const auto column = d->columns.Find(name);
    if (!column) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                     QStringLiteral("Il Campo [") + name + QStringLiteral("] da impostare come ") + role
                                         + QStringLiteral(" non è stato definito nella tabella [") + tableName
                                         + QLatin1Char(']'));
    }
    // A definition of exactly 255 characters passes; 256 raises.
    if (column->CustomDefinition().size() > 255) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidOperation,
                                     QStringLiteral("Il Campo [") + name + QStringLiteral("] da impostare come ") + role
                                         + QStringLiteral(" contiene una definizione troppo lunga (max 255)"));
    }
}

QString clsDefColumns::CustomOIDColumnName() const { return d->customOIDColumnName; }

void clsDefColumns::setCustomOIDColumnName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    // Must stay ahead of the assignment: a refusal leaves by exception with the old name in place.
    // The generation has moved by then, which only costs a new search.
    checkKeyColumn(name, QStringLiteral("OID"));
    d->customOIDColumnName = name;
}

QString clsDefColumns::CustomParentOIDColumnName() const { return d->customParentOIDColumnName; }

void clsDefColumns::setCustomParentOIDColumnName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    checkKeyColumn(name, QStringLiteral("Parent OID"));
    d->customParentOIDColumnName = name;
}

bool clsDefColumns::DisableSignatureColumn() const
{
    const auto table = Table();
    // A virtual table overrides the stored switch without altering it, so writing false there has
    // no visible effect.
    return (table && table->VirtualTable()) || d->disableSignatureColumn;
}

void clsDefColumns::setDisableSignatureColumn(bool value) { kestrel::setDeclared(d->disableSignatureColumn, value); }
bool clsDefColumns::DisableDBColumnsIntegrity() const { return d->disableDBColumnsIntegrity; }
void clsDefColumns::setDisableDBColumnsIntegrity(bool value)
{
    kestrel::setDeclared(d->disableDBColumnsIntegrity, value);
}

int16_t clsDefColumns::SystemFieldCount() const { return d->systemFieldCount; }
int16_t clsDefColumns::CustomFieldCount() const { return d->customFieldCount; }
int16_t clsDefColumns::AutoIncFieldCount() const { return d->autoIncFieldCount; }

namespace {
/// The OID column's name unless the table declares its own.
const QString &standardOIDColumnName()
{
    static const QString name = QStringLiteral("OID");
    return name;
}
} // namespace

QString clsDefColumns::OIDColumnName() const
{
    return d->customOIDColumnName.isEmpty() ? standardOIDColumnName() : d->customOIDColumnName;
}

std::shared_ptr<clsDefColumn> clsDefColumns::OIDColumn() const
{
    // This const method writes to the kept key: const does not reach through the unique_ptr to
    // Impl. A call that looks like a plain read may therefore change shared state.
    auto &kept = d->key;
    const uint64_t generation = kestrel::definitionsGeneration();
    const int count = d->columns.Count();
    if (kept.generation == generation && kept.count == count && kept.column) return kept.column;
    // A key column not declared (yet) is refused as Item refuses it, each time.
    auto column = Item(OIDColumnName());
    // Reached only when Item succeeded. A failed lookup keeps nothing, so a key declared later is
    // found. The kept pointer also holds the column alive until another replaces it.
    kept = {generation, count, column};
    return column;
}

// Only positions are kept; the linked names are read from the column at each call. If the third of
// five columns is the only one with linked fields, positions is {3} and a request compares one key
// instead of five. An empty answer means either an unknown name or a column without linked fields.
QString clsDefColumnsLibrary::LinkedFieldNames(const clsDefColumns &columns, const QString &name)
{
    auto &kept = columns.d->linked;
    const auto &collection = columns.d->columns;
    const uint64_t generation = kestrel::definitionsGeneration();
    const int count = collection.Count();
    if (kept.generation != generation || kept.count != count) {
        kept = {generation, count, {}};
        for (int i = 1; i <= count; ++i)
            if (!collection.Item(i)->CustomLinkedFieldNames().isEmpty()) kept.positions.push_back(i);
    }
    // The name is the column's as the collection's look-up matches keys.
    for (const int at : kept.positions)
        if (kestrel::CaseFoldedKey{name} == kestrel::CaseFoldedKey{collection.KeyAt(at)})
            return collection.Item(at)->CustomLinkedFieldNames();
    return {};
}

QString clsDefColumns::SignatureColumnName() { return QStringLiteral("vy_Signature"); }

// Looks only at what is declared; DisableSignatureColumn is not consulted.
std::shared_ptr<clsDefColumn> clsDefColumns::SignatureColumn() const { return d->columns.Find(SignatureColumnName()); }

int16_t clsDefColumns::ProgressiveCount() const { return d->progressiveCount; }
bool clsDefColumns::AutoApplyDefinitions() const { return d->autoApplyDefinitions; }

void clsDefColumns::setAutoApplyDefinitions(bool apply)
{
    kestrel::noteDefinitionsChanged();
    // Runs while the flag still has its old value, false. Columns added through AddInternal during
    // the walk are thus defined with it off, and the walk reaches them later. If a definition
    // raises, the flag stays off. Setting true again does not repeat the walk.
    if (apply && !d->autoApplyDefinitions) ApplyDefinitions();
    d->autoApplyDefinitions = apply;
}

void clsDefColumns::SetTable(const std::shared_ptr<clsTable> &table, bool applyDefinitions)
{
    kestrel::noteDefinitionsChanged();
    d->table = table;
    // Sets the flag directly, without the walk that setAutoApplyDefinitions makes: definitions of
    // columns already present are not applied here.
    d->autoApplyDefinitions = applyDefinitions;
}

void clsDefColumns::ApplyDefinitions()
{
    kestrel::noteDefinitionsChanged();
    // A definition may add columns copied from elsewhere: walk by position.
    for (int i = 1; i <= d->columns.Count(); ++i) {
        const auto column = d->columns.Item(i);
        clsDefColumnInternal::ApplyDefinition(*column);
    }
}

// A reference to the live collection, not a snapshot: columns added later show in it.
const clsDefColumns::Collection &clsDefColumns::GetCollection() const { return d->columns; }

void clsDefColumns::AddSystemFieldCount(int step)
{
    // The step may be negative to take columns off the count. The sum is made as int and narrowed
    // back to int16_t.
    kestrel::setDeclared(d->systemFieldCount, int16_t(d->systemFieldCount + step));
}
void clsDefColumns::AddCustomFieldCount(int step)
{
    kestrel::setDeclared(d->customFieldCount, int16_t(d->customFieldCount + step));
}
void clsDefColumns::AddAutoIncFieldCount(int step)
{
    kestrel::setDeclared(d->autoIncFieldCount, int16_t(d->autoIncFieldCount + step));
}
void clsDefColumns::SetSystemFieldCount(int16_t value) { kestrel::setDeclared(d->systemFieldCount, value); }
void clsDefColumns::SetCustomFieldCount(int16_t value) { kestrel::setDeclared(d->customFieldCount, value); }
void clsDefColumns::SetAutoIncFieldCount(int16_t value) { kestrel::setDeclared(d->autoIncFieldCount, value); }
// Counts up before returning, so the first ordinal is 1 and ProgressiveCount equals the last one
// handed out. Nothing here lowers the counter, so ordinals are not reused. Unlike the counters
// above, it does not go through setDeclared.
int16_t clsDefColumns::NextProgressive() { return ++d->progressiveCount; }
