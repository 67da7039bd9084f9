#include "table/clsTable.h"

#include "database/defaultValues_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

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
    std::shared_ptr<clsDefColumns> columns = std::make_shared<clsDefColumns>();
};

clsTable::clsTable() : d(std::make_unique<Impl>()) {}
clsTable::~clsTable() = default;

std::shared_ptr<clsTable> clsTableInternal::Create()
{
    std::shared_ptr<clsTable> table(new clsTable());
    clsDefColumnsInternal::SetTable(*table->d->columns, table, true);
    return table;
}

QString clsTable::Name() const { return d->name; }
void clsTable::SetName(const QString &name) { d->name = name; }
QString clsTable::ObjectName() const { return d->objectName; }
void clsTableInternal::SetObjectName(clsTable &table, const QString &name) { table.d->objectName = name; }

QString clsTable::CompleteObjectName() const
{
    if (d->objectName == d->name) return d->objectName;
    return d->objectName + QLatin1Char(':') + d->name;
}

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
void clsTableInternal::SetProgressiveID(clsTable &table, int16_t id) { table.d->progressiveID = id; }
QString clsTable::ProgressiveTableID() const { return QStringLiteral("TBL_") + QString::number(d->progressiveID); }

bool clsTable::SystemTable() const { return d->systemTable; }
void clsTableInternal::SetSystemTable(clsTable &table, bool on) { table.d->systemTable = on; }
bool clsTable::VirtualTable() const { return d->virtualTable; }
void clsTableInternal::SetVirtualTable(clsTable &table, bool on) { table.d->virtualTable = on; }
bool clsTable::CrossReferenceTable() const { return d->crossReferenceTable; }
void clsTableInternal::SetCrossReferenceTable(clsTable &table, bool on) { table.d->crossReferenceTable = on; }

QString clsTable::TextFillerChar() const { return d->textFillerChar; }

void clsTable::SetTextFillerChar(const QString &filler)
{
    kestrel::checkTextFillerChar(this, filler);
    d->textFillerChar = filler;
}

com::Variant clsTable::InitialTextFieldsValue() const { return d->initialTextFieldsValue; }

void clsTable::SetInitialTextFieldsValue(const com::Variant &value)
{
    d->initialTextFieldsValue = kestrel::storedInitialValue(value);
}

com::Variant clsTable::InitialNumericFieldsValue() const { return d->initialNumericFieldsValue; }

void clsTable::SetInitialNumericFieldsValue(const com::Variant &value)
{
    d->initialNumericFieldsValue = kestrel::storedInitialValue(value);
}

std::shared_ptr<clsDefColumns> clsTable::Columns() const { return d->columns; }

std::shared_ptr<clsDefColumn> clsTable::ColFieldEx(const QString &name, QString &returnPath, bool originalName) const
{
    returnPath.clear();
    // References whose default columns lead back to each other end here.
    thread_local int depth = 0;
    if (depth > 16) return nullptr;
    struct Nested {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    } nested;
    std::shared_ptr<clsDefColumn> column;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // A data path: its first step is this table (object name, physical
        // name or alias) or a reference of the chain, whose table resolves the rest.
        const QString first = modGlobal::RemoveNameDelimiters(name.left(dot));
        const QString rest = name.mid(dot + 1);
        if (first.compare(d->objectName, Qt::CaseInsensitive) == 0 || first.compare(d->name, Qt::CaseInsensitive) == 0
            || first.compare(ProgressiveTableID(), Qt::CaseInsensitive) == 0)
            return ColFieldEx(modGlobal::RemoveNameDelimiters(rest), returnPath, originalName);
        std::shared_ptr<clsDefReference> reference;
        if (!SearchRefInTableChainEx(first, reference)) return nullptr;
        QString path;
        column = reference->ReferencedTable()->ColFieldEx(rest, path, originalName);
        if (column) returnPath = path.isEmpty() ? reference->Name() : reference->Name() + QLatin1Char('.') + path;
        return column;
    }
    if (SearchColInTableChainEx(name, false, column)) return column;
    if (SearchColInTableChainEx(name, true, column)) return column;
    // A query field of a reference stands for a column of the referenced
    // table: its code, its count, a relate field, or its default column.
    const QString referenceName = SearchRefNameFromQueryField(name);
    std::shared_ptr<clsDefReference> reference;
    if (referenceName.isEmpty() || !SearchRefInTableChainEx(referenceName, reference)) return nullptr;
    if (reference->IsCodeQueryField(name)) return reference->CodeColumn();
    if (reference->IsCountQueryField(name)) return reference->CountColumn();
    QString path;
    if (reference->IsExtendRelateField(name, column, path, false)) return column;
    if (name.compare(reference->Name(), Qt::CaseInsensitive) != 0 || originalName) returnPath = reference->Name();
    return reference->DefaultColumn();
}

std::shared_ptr<clsDefColumn> clsTable::ColField(const QString &name, bool originalName) const
{
    QString ignored;
    return ColFieldEx(name, ignored, originalName);
}

bool clsTable::ColExistEx(const QString &item, std::shared_ptr<clsDefColumn> &column) const
{
    QString path;
    auto found = ColFieldEx(item, path, false);
    if (!found) return false;
    column = std::move(found);
    return true;
}

bool clsTable::ColExist(const QString &item) const
{
    std::shared_ptr<clsDefColumn> ignored;
    return ColExistEx(item, ignored);
}

QString clsTable::AdjustFieldForQueryEx1(const QString &dataPath, QString &, QString &, const QString &,
                                         const QString &tablePrefix, Kestrel_DatabaseType dbType, const QString &,
                                         Kestrel_DataPathNodeType &retObjectType,
                                         std::shared_ptr<clsDefColumn> &retObject, const com::Variant &,
                                         bool adjustForCompare) const
{
    retObject = ColField(dataPath, false);
    if (!retObject) {
        retObjectType = dpntUnknown;
        return dataPath;
    }
    if (!retObject->CustomField()) {
        retObjectType = dpntColumn;
        return retObject->DefinitionForQuery(adjustForCompare, tablePrefix, true, dbType);
    }
    retObjectType = dpntRedefined;
    QString expression;
    if (retObject->CustomCalculateField() || retObject->CustomQuerySelectionField())
        expression = modGlobal::TranslateSQLFunctions(retObject->CustomDefinition(), dbType);
    else
        expression = modGlobal::GetCustomFieldExpression(retObject->CustomDefinition(), *this, dbType,
                                                         adjustForCompare, {}, true);
    if (retObject->QueryField()) expression = QLatin1Char('(') + expression + QLatin1Char(')');
    return expression;
}
