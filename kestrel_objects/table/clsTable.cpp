/*
 * Holds a table's names, flags, filler and initial values, and its column collection, behind a
 * private implementation object. Tables are made through clsTableLibrary::Create, which ties the
 * columns to their table before handing it out. Setters report a changed declaration through the
 * kestrel helpers, and the internal ones are reached through the friend classes. Aliases and
 * complete names are not stored but built from the current fields at each call, so a later change
 * of name or number shows in the next result.
 */
#include "table/clsTable.h"

#include "database/database_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"
#include "util/lib/numberedName.h"

class clsTable::Impl {
public:
    QString name;
    QString objectName;
    int16_t progressiveID = 0;
    bool systemTable = false;
    bool virtualTable = false;
    bool crossReferenceTable = false;
    QString textFillerChar;
    com::Variant initialTextFieldsValue;
    com::Variant initialNumericFieldsValue;
    // Created with the table, so Columns() and the key lookups have a collection from the start.
    std::shared_ptr<clsDefColumns> columns = std::make_shared<clsDefColumns>();
};

clsTable::clsTable() : d(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr must be able to destroy it.
clsTable::~clsTable() = default;

std::shared_ptr<clsTable> clsTableLibrary::Create()
{
    // The constructor is private, which std::make_shared could not call; this friend class uses
    // new instead.
    std::shared_ptr<clsTable> table(new clsTable());
    // Done after construction because the columns are given the shared pointer to their table,
    // which does not exist yet inside the constructor.
    clsDefColumnsLibrary::SetTable(*table->d->columns, table, true);
    return table;
}

QString clsTable::Name() const { return d->name; }
void clsTable::SetName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    d->name = name;
    // A child that extends its parent lives in the parent's physical table:
    // any other name would split the rows of one object over two tables.
    // The name stays set, so that the caller sees what it asked for.
    const QString parentObject = ParentObjectName();
    // The name is accepted without a parent, with another inheritance type, or when it equals the
    // parent's physical name exactly.
    if (parentObject.isEmpty() || InheritanceType() != oitExtendParent || ParentTableName() == name) return;
    modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Non è possibile impostare la tabella dati [") + name
                                          + QStringLiteral("] con la Parent [") + parentObject
                                          + QStringLiteral("] ed il tipo di eredità [")
                                          + QString::number(static_cast<int32_t>(InheritanceType()))
                                          + QLatin1Char(']'));
}
QString clsTable::ObjectName() const { return d->objectName; }
void clsTableLibrary::SetObjectName(clsTable &table, const QString &name)
{
    kestrel::setDeclared(table.d->objectName, name);
}

QString clsTable::CompleteObjectName() const
{
    // Object name "Orders" with physical name "Orders" gives "Orders"; with physical name "ord" it
    // gives "Orders:ord".
    if (d->objectName == d->name) return d->objectName;
    return d->objectName + QLatin1Char(':') + d->name;
}

// The database type has no influence here, so AliasName may pass a fixed one. With number 12,
// prefix "A" gives "ATBL_12"; no prefix and no forcing gives the physical name, unless the table
// is a cross-reference table.
QString clsTable::AliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType) const
{
    if (!prefix.isEmpty() || forceAlias || d->crossReferenceTable) return prefix + ProgressiveTableID();
    return prefix + d->name;
}

QString clsTable::AliasName(const QString &prefix, bool forceAlias) const
{
    return AliasNameEx(prefix, forceAlias, krxtMSJet);
}

int16_t clsTable::ProgressiveID() const { return d->progressiveID; }
void clsTableInternal::SetProgressiveID(clsTable &table, int16_t id)
{
    kestrel::setDeclared(table.d->progressiveID, id);
}
QString clsTable::ProgressiveTableID() const { return kestrel::numberedName(QLatin1String("TBL_"), d->progressiveID); }

bool clsTable::SystemTable() const { return d->systemTable; }
void clsTableLibrary::SetSystemTable(clsTable &table, bool on)
{
    table.d->systemTable = on;
    kestrel::noteDefinitionsChanged();
}
bool clsTable::VirtualTable() const { return d->virtualTable; }
void clsTableLibrary::SetVirtualTable(clsTable &table, bool on) { kestrel::setDeclared(table.d->virtualTable, on); }
bool clsTable::CrossReferenceTable() const { return d->crossReferenceTable; }
void clsTableLibrary::SetCrossReferenceTable(clsTable &table, bool on)
{
    kestrel::setDeclared(table.d->crossReferenceTable, on);
}

QString clsTable::TextFillerChar() const { return d->textFillerChar; }

void clsTable::SetTextFillerChar(const QString &filler)
{
    kestrel::noteDefinitionsChanged();
    // The check comes before the assignment, so a filler it raises on leaves the previous one in
    // place.
    kestrel::checkTextFillerChar(this, filler);
    d->textFillerChar = filler;
}

com::Variant clsTable::InitialTextFieldsValue() const { return d->initialTextFieldsValue; }

void clsTable::SetInitialTextFieldsValue(const com::Variant &value)
{
    kestrel::setDeclared(d->initialTextFieldsValue, kestrel::storedInitialValue(value));
}

com::Variant clsTable::InitialNumericFieldsValue() const { return d->initialNumericFieldsValue; }

void clsTable::SetInitialNumericFieldsValue(const com::Variant &value)
{
    kestrel::setDeclared(d->initialNumericFieldsValue, kestrel::storedInitialValue(value));
}

// Shares the table's own collection, not a copy: what a caller changes in it changes the table.
std::shared_ptr<clsDefColumns> clsTable::Columns() const { return d->columns; }

// Asked at nearly every step of a row's road: no share of the columns taken.
std::shared_ptr<clsDefColumn> clsTable::OIDColumn() const { return d->columns->OIDColumn(); }

QString clsTable::OIDColumnName(bool complete) const
{
    const QString name = d->columns->OIDColumnName();
    // The qualifier is the object name, not the physical name or the alias: "Orders.OID" for a key
    // column named OID, even when the physical table is "ord".
    return complete ? ObjectName() + QLatin1Char('.') + name : name;
}
