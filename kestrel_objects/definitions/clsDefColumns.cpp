#include "definitions/clsDefColumns.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include <vector>

class clsDefColumns::Impl {
public:
    std::weak_ptr<clsTable> table;
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    int16_t systemFieldCount = 0;
    int16_t customFieldCount = 0;
    int16_t progressiveCount = 0;
    bool haveCustomCols = false;
    bool autoApplyDefinitions = false;
    QString customOIDColumnName;
    bool disableSignatureColumn = false;
    bool disableDBColumnsIntegrity = false;

    std::shared_ptr<clsDefColumn> find(const QString &name) const
    {
        for (const auto &column : columns) {
            if (column->Name().compare(name, Qt::CaseInsensitive) == 0) return column;
        }
        return nullptr;
    }
};

clsDefColumns::clsDefColumns() : d(std::make_unique<Impl>()) {}
clsDefColumns::~clsDefColumns() = default;

std::shared_ptr<clsTable> clsDefColumns::Table() const { return d->table.lock(); }

std::shared_ptr<clsDefColumn> clsDefColumns::Add(const QString &name, Kestrel_DataType type, int16_t size,
                                                 const QString &customDefinition, const QString &customFormat,
                                                 bool required, const QString &info, const QString &constSelections)
{
    const auto table = Table();
    const QString tableName = table ? table->ObjectName() : QString();
    if (modGlobal::IsSystemFieldName(name) && !(table && table->SystemTable())) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                     QStringLiteral("Campo [") + name
                                         + QStringLiteral("], non possono essere definiti campi che iniziano con OID"));
    }
    if (d->find(name)) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                     QStringLiteral("Campo [") + name + QStringLiteral("] gia' definito nella tabella [")
                                         + tableName + QStringLiteral("]"));
    }
    auto column = clsDefColumnsInternal::AddInternal(*this, name, type, size, customDefinition, customFormat, required,
                                                     info, constSelections);
    if (type != krxdTextFileEmbedded && type != krxdImageFileEmbedded && !customDefinition.isEmpty())
        d->haveCustomCols = true;
    return column;
}

std::shared_ptr<clsDefColumn> clsDefColumnsInternal::AddInternal(clsDefColumns &columns, const QString &name,
                                                                 Kestrel_DataType type, int32_t size,
                                                                 const QString &customDefinition,
                                                                 const QString &customFormat, bool required,
                                                                 const QString &info, const QString &constSelections)
{
    auto &d = columns.d;
    if (auto existing = d->find(name)) return existing;
    auto column = std::make_shared<clsDefColumn>();
    clsDefColumnInternal::Define(*column, columns.shared_from_this(), name, type, size, customDefinition,
                                 customFormat, required, info, constSelections, false, d->autoApplyDefinitions);
    if (modGlobal::IsSystemFieldName(name)) clsDefColumnInternal::SetSystemField(*column, true);
    d->columns.push_back(column);
    return column;
}

int16_t clsDefColumns::Count() const { return int16_t(d->columns.size()); }

std::shared_ptr<clsDefColumn> clsDefColumns::Item(int position) const
{
    if (position >= 1 && size_t(position) <= d->columns.size()) return d->columns[size_t(position - 1)];
    const com::ComError lookup = com::ComError::runtime(com::vbErrSubscript);
    const auto table = Table();
    throw com::ComError(lookup.number(), lookup.source(),
                        QLatin1Char('[') + (table ? table->ObjectName() + QLatin1Char('.') : QString())
                            + QString::number(position) + QStringLiteral("], campo non identificato (")
                            + lookup.description() + QLatin1Char(')'));
}

std::shared_ptr<clsDefColumn> clsDefColumns::Item(const QString &name) const
{
    if (auto column = d->find(name)) return column;
    const com::ComError lookup = com::ComError::runtime(com::vbErrSubscript);
    const auto table = Table();
    const QString qualifier =
        table && !name.contains(QLatin1Char('.')) ? table->ObjectName() + QLatin1Char('.') : QString();
    throw com::ComError(lookup.number(), lookup.source(),
                        QLatin1Char('[') + qualifier + name + QStringLiteral("], campo non identificato (")
                            + lookup.description() + QLatin1Char(')'));
}

bool clsDefColumns::Exist(const QString &name, bool convertName) const
{
    std::shared_ptr<clsDefColumn> ignored;
    return ExistEx(name, convertName, ignored);
}

bool clsDefColumns::ExistEx(const QString &name, bool convertName, std::shared_ptr<clsDefColumn> &column) const
{
    if (!convertName) {
        if (auto found = d->find(name)) {
            column = found;
            return true;
        }
        return false;
    }
    const QString upper = name.toUpper();
    for (const auto &candidate : d->columns) {
        if (candidate->Name(true).toUpper() == upper) {
            column = candidate;
            return true;
        }
    }
    return false;
}

QString clsDefColumns::CustomOIDColumnName() const { return d->customOIDColumnName; }

void clsDefColumns::setCustomOIDColumnName(const QString &name)
{
    const auto table = Table();
    const QString tableName = table ? table->ObjectName() : QString();
    const auto column = d->find(name);
    if (!column) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                     QStringLiteral("Il Campo [") + name
                                         + QStringLiteral("] da impostare come OID non è stato definito nella tabella [")
                                         + tableName + QLatin1Char(']'));
    }
    if (column->CustomDefinition().size() > 255) {
        modGlobal::RaiseLibraryError(tableName, krxrInvalidOperation,
                                     QStringLiteral("Il Campo [") + name
                                         + QStringLiteral("] da impostare come OID contiene una definizione troppo lunga (max 255)"));
    }
    d->customOIDColumnName = name;
}

bool clsDefColumns::DisableSignatureColumn() const
{
    const auto table = Table();
    return d->disableSignatureColumn || (table && table->VirtualTable());
}

void clsDefColumns::setDisableSignatureColumn(bool value) { d->disableSignatureColumn = value; }
bool clsDefColumns::DisableDBColumnsIntegrity() const { return d->disableDBColumnsIntegrity; }
void clsDefColumns::setDisableDBColumnsIntegrity(bool value) { d->disableDBColumnsIntegrity = value; }

int16_t clsDefColumns::SystemFieldCount() const { return d->systemFieldCount; }
int16_t clsDefColumns::CustomFieldCount() const { return d->customFieldCount; }
int16_t clsDefColumns::ProgressiveCount() const { return d->progressiveCount; }
bool clsDefColumns::HaveCustomCols() const { return d->haveCustomCols; }
bool clsDefColumns::AutoApplyDefinitions() const { return d->autoApplyDefinitions; }

void clsDefColumns::SetAutoApplyDefinitions(bool apply)
{
    if (apply && !d->autoApplyDefinitions) clsDefColumnsInternal::ApplyDefinitions(*this);
    d->autoApplyDefinitions = apply;
}

void clsDefColumnsInternal::SetTable(clsDefColumns &columns, const std::shared_ptr<clsTable> &table,
                                     bool applyDefinitions)
{
    columns.d->table = table;
    columns.d->autoApplyDefinitions = applyDefinitions;
}

void clsDefColumnsInternal::ApplyDefinitions(clsDefColumns &columns)
{
    // A definition may add columns copied from elsewhere: walk by index.
    for (size_t i = 0; i < columns.d->columns.size(); ++i) {
        const auto column = columns.d->columns[i];
        clsDefColumnInternal::ApplyDefinition(*column);
    }
}

void clsDefColumnsInternal::AddSystemFieldCount(clsDefColumns &columns, int step)
{
    columns.d->systemFieldCount = int16_t(columns.d->systemFieldCount + step);
}

void clsDefColumnsInternal::AddCustomFieldCount(clsDefColumns &columns, int step)
{
    columns.d->customFieldCount = int16_t(columns.d->customFieldCount + step);
}

int16_t clsDefColumnsInternal::NextProgressive(clsDefColumns &columns) { return ++columns.d->progressiveCount; }
