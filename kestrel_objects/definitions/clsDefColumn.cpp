#include "definitions/clsDefColumn.h"

#include "database/clsDatabase.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsItemPresentation.h"
#include "definitions/modGlobal_criteria.h"
#include "definitions/modGlobal_segments.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QStringList>

#include <map>

namespace {

/// Contains one of the date and time tokens of a storage format, in any case.
bool isDatePattern(const QString &format)
{
    const QString upper = format.toUpper();
    for (const char *token : {"DD", "YY", "MM", "HH", "SS"}) {
        if (upper.contains(QLatin1String(token))) return true;
    }
    return false;
}

QString appendListItem(const QString &list, const QString &item)
{
    return list.isEmpty() ? item : list + QLatin1Char(',') + item;
}

} // namespace

class clsDefColumn::Impl {
public:
    std::weak_ptr<clsDefColumns> columns;
    QString name;
    Kestrel_DataType declaredDataType = krxdText;
    Kestrel_DataType dataType = krxdText;
    Kestrel_DataType dataTypeDB = krxdText;
    int16_t dataSize = 0;
    int16_t dataSizeDB = 0;
    bool systemField = false;
    bool systemFieldCustom = false;
    QString customDataFormat;
    QString customDataFormatDB;
    QString customDefinition;
    QString customSegmNames;
    bool customHasNonTextSegments = false;
    QString customLinkedFieldNames;
    bool required = false;
    bool readOnly = false;
    bool customCalculateField = false;
    bool customDataPathField = false;
    bool customQuerySelectionField = false;
    bool customDirectRedefinitionField = false;
    QString info;
    QString constSelections;
    bool queryField = false;
    int16_t progressive = 0;
    std::map<int32_t, std::shared_ptr<clsItemPresentation>> languages;
};

clsDefColumn::clsDefColumn() : d(std::make_unique<Impl>()) {}
clsDefColumn::~clsDefColumn() = default;

std::shared_ptr<clsTable> clsDefColumn::table() const
{
    const auto columns = d->columns.lock();
    return columns ? columns->Table() : nullptr;
}

void clsDefColumnInternal::Define(clsDefColumn &column, const std::shared_ptr<clsDefColumns> &columns,
                                  const QString &name, Kestrel_DataType type, int32_t size,
                                  const QString &customDefinition, const QString &customFormat, bool required,
                                  const QString &info, const QString &constSelections, bool queryField, bool applyNow)
{
    auto &d = column.d;
    d->columns = columns;
    d->declaredDataType = type;
    if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('.'))) {
        const auto t = column.table();
        modGlobal::RaiseLibraryError(&column, krxrInvalidArgument,
                                     QStringLiteral("Il nome della colonna [") + name + QStringLiteral("] della Tabella [")
                                         + (t ? t->ObjectName() : QString())
                                         + QStringLiteral("] non può contenere spazi oppure punti"));
    }
    d->name = name;
    d->dataType = type;
    d->dataSize = size < 32768 ? int16_t(size) : int16_t(0);

    if (customFormat.left(3).toUpper() == QLatin1String("DB:")) {
        column.SetCustomDataFormatDB(customFormat.mid(3));
    } else {
        d->customDataFormat = customFormat;
        d->dataTypeDB = type;
        d->dataSizeDB = d->dataSize;
    }

    d->required = required;
    d->info = info;
    d->constSelections = constSelections;
    d->queryField = queryField;
    d->progressive = queryField ? int16_t(0) : clsDefColumnsInternal::NextProgressive(*columns);

    if (!customDefinition.isEmpty()) {
        if (applyNow) {
            SetCustomDefinition(column, customDefinition, nullptr);
        } else {
            d->customDefinition = customDefinition;
            // Until the definition is applied the column cannot be written.
            d->customQuerySelectionField = true;
        }
    }
    if (d->dataType == krxdUserDefined) d->dataType = krxdText;
    if (d->dataType >= krxdTextFilePath && d->dataType <= krxdTextURL && d->dataSize < 255) d->dataSize = 255;
}

std::shared_ptr<clsDefColumns> clsDefColumn::Columns() const { return d->columns.lock(); }

QString clsDefColumn::Name(bool) const { return d->name; }

QString clsDefColumn::CompleteName(bool convertName) const
{
    const auto columns = Columns();
    if (columns && columns->Exist(d->name)) {
        if (d->queryField) return Name(convertName);
        const auto t = table();
        return (t ? t->Name() : QString()) + QLatin1Char('.') + Name(convertName);
    }
    return Name(convertName);
}

QString clsDefColumn::CompleteObjectName() const
{
    if (d->queryField) return d->name;
    const auto t = table();
    return (t ? t->ObjectName() : QString()) + QLatin1Char('.') + d->name;
}

QString clsDefColumn::CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const
{
    if (d->queryField) return d->name;
    const auto t = table();
    const QString alias = t ? t->AliasNameEx(prefix, forceAlias, dbType) : prefix;
    QString name = d->customDirectRedefinitionField ? d->customDefinition : d->name;
    QString opening, closing;
    if (modGlobal::GetNameDelimiters(dbType, opening, closing)) name = modGlobal::DelimitName(name, opening, closing);
    return alias + QLatin1Char('.') + name;
}

QString clsDefColumn::CompleteAliasName(const QString &prefix, bool forceAlias) const
{
    return CompleteAliasNameEx(prefix, forceAlias, krxtMSJet);
}

Kestrel_DataType clsDefColumn::dataType() const { return d->dataType; }
Kestrel_DataType clsDefColumn::DataTypeDB() const { return d->dataTypeDB; }
int16_t clsDefColumn::DataSize() const { return d->dataSize; }
int16_t clsDefColumn::DataSizeDB() const { return d->dataSizeDB; }

QString clsDefColumn::DataFormat(bool convertFormat) const
{
    if (!convertFormat && NumericFieldType(false) && !d->customDataFormat.isEmpty()) return d->customDataFormat;
    // The database's display formats by type; no currency is configured.
    return clsDatabase::DefaultDataFormat(d->dataType);
}

QString clsDefColumn::CustomDataFormat() const { return d->customDataFormat; }
void clsDefColumn::SetCustomDataFormat(const QString &format) { d->customDataFormat = format; }
QString clsDefColumn::CustomDataFormatDB() const { return d->customDataFormatDB; }

void clsDefColumn::SetCustomDataFormatDB(const QString &format)
{
    d->customDataFormatDB = format;
    d->dataTypeDB = GetFormatDataType(format);
    d->dataSizeDB = int16_t(GetFormatDataSize(format));
}

QString clsDefColumn::StripFormatTypePrefix(const QString &format)
{
    const QString head = format.left(3).toUpper();
    return head == QLatin1String("(N)") || head == QLatin1String("(T)") ? format.mid(3) : format;
}

Kestrel_DataType clsDefColumn::GetFormatDataType(const QString &format) const
{
    if (format.isEmpty()) return d->dataType;
    const QString bare = StripFormatTypePrefix(format);
    const bool numericPrefix = format.left(3).toUpper() == QLatin1String("(N)");
    if (isDatePattern(bare)) {
        if (!numericPrefix) return krxdText;
        return bare.size() <= 10 ? krxdInteger : krxdDouble;
    }
    if (bare.contains(QLatin1String("JULIANDATE"), Qt::CaseInsensitive)) return numericPrefix ? krxdInteger : krxdText;
    if (format.startsWith(QLatin1Char('/'))) return krxdInteger;
    if (format.contains(QLatin1Char('0'))) return krxdText;
    if (format.contains(QLatin1Char('|'))) {
        const QStringList parts = format.split(QLatin1Char('|'));
        const bool numeric = modOSWinUtil::IsNumericValue(com::Variant(parts.value(0)))
            && modOSWinUtil::IsNumericValue(com::Variant(parts.value(1)));
        return numeric ? krxdInteger : krxdText;
    }
    modGlobal::RaiseLibraryError(this, krxrInvalidProperty, QStringLiteral("Formato del campo DB non riconosciuto: ") + format);
    return krxdText;
}

int32_t clsDefColumn::GetFormatDataSize(const QString &format) const
{
    if (format.isEmpty()) return d->dataSize;
    const QString bare = StripFormatTypePrefix(format);
    if (isDatePattern(bare)) return int32_t(bare.size());
    if (bare.contains(QLatin1String("JULIANDATE"), Qt::CaseInsensitive)) return 6;
    if (format.startsWith(QLatin1Char('/'))) return d->dataSize;
    if (format.contains(QLatin1Char('0'))) {
        QString digits = format;
        digits.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        return int32_t(digits.size());
    }
    if (format.contains(QLatin1Char('|'))) {
        const QStringList parts = format.split(QLatin1Char('|'));
        return int32_t(std::max(parts.value(0).size(), parts.value(1).size()));
    }
    modGlobal::RaiseLibraryError(this, krxrInvalidProperty, QStringLiteral("Formato del campo non riconosciuto: ") + format);
    return 0;
}

bool clsDefColumn::TextFieldType(bool excludeComplexType) const
{
    return modGlobal::IsTextFieldType(d->dataType, excludeComplexType);
}
bool clsDefColumn::TextFieldTypeDB(bool excludeComplexType) const
{
    return modGlobal::IsTextFieldType(d->dataTypeDB, excludeComplexType);
}
bool clsDefColumn::StringFieldType(bool excludeComplexType) const { return TextFieldType(excludeComplexType); }
bool clsDefColumn::StringFieldTypeDB(bool excludeComplexType) const { return TextFieldTypeDB(excludeComplexType); }
bool clsDefColumn::NumericFieldType(bool excludeComplexType) const
{
    return modGlobal::IsNumericFieldType(d->dataType, excludeComplexType);
}
bool clsDefColumn::NumericFieldTypeDB(bool excludeComplexType) const
{
    return modGlobal::IsNumericFieldType(d->dataTypeDB, excludeComplexType);
}

QString clsDefColumn::FormatValueForQuery(const com::Variant &value) const
{
    return FormatValueForQueryEx(value, krxtMSJet);
}

QString clsDefColumn::FormatValueForQueryEx(const com::Variant &value, Kestrel_DatabaseType dbType) const
{
    return modGlobal::FormatValueForQuery(value, d->dataTypeDB, dbType);
}

QString clsDefColumn::QueryString(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                  const com::Variant &valueTo, const QString &wildcard, bool forADOLocal) const
{
    return QueryStringEx(value, completeName, criteria, valueTo, wildcard, forADOLocal, krxtMSJet);
}

QString clsDefColumn::QueryStringEx(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                    const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                                    Kestrel_DatabaseType dbType) const
{
    return QueryStringEx1(value, completeName, criteria, valueTo, wildcard, forADOLocal, dbType, {},
                          com::Variant::missing());
}

QString clsDefColumn::QueryStringEx1(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                                     const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                                     Kestrel_DatabaseType dbType, const QString &fieldPrefix,
                                     const com::Variant &originalSelCriteria) const
{
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(*this, value, criteria, valueTo, wildcard, completeName, forADOLocal,
                                           dbType, {}, fieldPrefix, joinFrom, joinWhere, originalSelCriteria, false);
}

bool clsDefColumn::CustomField() const { return !d->customDefinition.isEmpty(); }
bool clsDefColumn::CustomCalculateField() const { return d->customCalculateField; }
bool clsDefColumn::CustomDataPathField() const { return d->customDataPathField; }
bool clsDefColumn::CustomQuerySelectionField() const { return d->customQuerySelectionField; }
bool clsDefColumn::CustomDirectRedefinitionField() const { return d->customDirectRedefinitionField; }

QString clsDefColumn::Definition() const
{
    return d->customDefinition.isEmpty() ? CompleteObjectName() : d->customDefinition;
}

QString clsDefColumn::DefinitionForQuery(bool forCompare, const QString &tablePrefix, bool completeName,
                                         Kestrel_DatabaseType dbType) const
{
    return DefinitionForQueryEx(forCompare, tablePrefix, completeName, dbType, false);
}

QString clsDefColumn::DefinitionForQueryEx(bool forCompare, const QString &tablePrefix, bool completeName,
                                           Kestrel_DatabaseType dbType, bool forADOLocal) const
{
    const auto qualifiedName = [&] {
        if (!tablePrefix.endsWith(QLatin1Char('.'))) return CompleteAliasNameEx(tablePrefix, false, dbType);
        return tablePrefix + CompleteObjectName();
    };
    const auto plainName = [&] {
        QString opening, closing;
        if (!forADOLocal && modGlobal::GetNameDelimiters(dbType, opening, closing))
            return modGlobal::DelimitName(d->name, opening, closing);
        return d->name;
    };

    if (!forCompare) {
        if (CustomField()) {
            if (d->customCalculateField || d->customQuerySelectionField)
                return QLatin1Char('(') + modGlobal::TranslateSQLFunctions(d->customDefinition, dbType) + QLatin1Char(')');
            const auto t = table();
            return QLatin1Char('(')
                + modGlobal::GetCustomFieldExpression(d->customDefinition, *t, dbType, false, tablePrefix, completeName)
                + QLatin1Char(')');
        }
        if (completeName) return qualifiedName();
        if (forADOLocal) return d->name;
        return plainName();
    }

    QString text;
    if (CustomField() && completeName) text = qualifiedName();
    else if (completeName) text = !tablePrefix.endsWith(QLatin1Char('.')) && forADOLocal ? d->name : qualifiedName();
    else if (forADOLocal) text = d->name;
    else text = plainName();
    if (forADOLocal) return modGlobal::GetTimeFieldForFilter(text, d->dataTypeDB);
    return modGlobal::GetTimeFieldForQuery(text, d->dataTypeDB, dbType);
}

QString clsDefColumn::CustomDefinition() const { return d->customDefinition; }

QString clsDefColumn::CustomDefinitionForParsing() const
{
    return modGlobal::NormalizeCustomDefinition(d->customDefinition);
}

int32_t clsDefColumn::ValidateCustomDataSize(bool onlyIfFixedSize, QString &response) const
{
    if (!CustomField()) {
        response = QStringLiteral("Il campo non è di tipo personalizzato (Custom).");
        return 0;
    }
    const auto t = table();
    QString rest = CustomDefinitionForParsing();
    int32_t total = 0;
    while (!rest.isEmpty()) {
        QString field, next, op;
        int32_t start = 0, length = 0;
        if (!modGlobal::ParseCustomFieldSegment(*t, rest, field, start, length, next, op)) {
            response = next;
            return 0;
        }
        if (length == 0 && (!next.isEmpty() || onlyIfFixedSize)) {
            response = QStringLiteral("L'elemento [") + field + QStringLiteral("] nelle specifiche personalizzate ")
                + QLatin1Char('[') + d->customDefinition
                + QStringLiteral("] non prevede una lunghezza fissa (obbligatoria).");
            return 0;
        }
        if (field.startsWith(QLatin1Char('\''))) total += int32_t(QString(field).remove(QLatin1Char('\'')).size());
        else if (modOSWinUtil::IsNumericValue(com::Variant(field))) total += int32_t(field.size());
        else total += length;
        rest = next;
    }
    return total;
}

bool clsDefColumn::ReadOnly() const
{
    return d->customCalculateField || d->customQuerySelectionField || d->customDataPathField || d->queryField
        || d->readOnly;
}
void clsDefColumn::SetReadOnly(bool readOnly) { d->readOnly = readOnly; }
QString clsDefColumn::CustomSegmNames() const { return d->customSegmNames; }
QString clsDefColumn::CustomLinkedFieldNames() const { return d->customLinkedFieldNames; }
bool clsDefColumn::CustomHasNonTextSegments() const { return d->customHasNonTextSegments; }
bool clsDefColumn::Required() const { return d->required; }
QString clsDefColumn::Info() const { return d->info; }
QString clsDefColumn::ConstSelections() const { return d->constSelections; }

QString clsDefColumn::GetRealConstSelections() const { return modGlobal::GetPredefinedValueList(d->constSelections); }

bool clsDefColumn::RangeConstSelections() const { return GetRealConstSelections().contains(QLatin1String("|-|")); }

com::Variant clsDefColumn::FormatValueFilled(const com::Variant &value, bool onlyIfRequired, bool forDB) const
{
    const Kestrel_DataType type = forDB ? d->dataTypeDB : d->dataType;
    const int16_t size = forDB ? d->dataSizeDB : d->dataSize;
    if (size == 0 || (onlyIfRequired && !d->required && modGlobal::IsBlankValue(value))) return value;

    const auto t = table();
    com::Variant filled = value;
    if (StringFieldType(false)) {
        if (modGlobal::IsBlankValue(filled) && t && !modGlobal::IsBlankValue(t->InitialTextFieldsValue()))
            filled = t->InitialTextFieldsValue();
        const QString filler = t ? t->TextFillerChar() : QString();
        if (!filler.isEmpty()) {
            if (modGlobal::IsBlankValue(filled)) filled = QString();
            if (type != krxdLargeText && type != krxdBlob && type != krxdUserDefined) {
                QString text = filled.toString();
                if (text.size() < size) text += QString(size - text.size(), filler.at(0));
                else text.truncate(size);
                filled = text;
            }
        }
        return filled;
    }
    if (modGlobal::IsBlankValue(filled) && t && !modGlobal::IsBlankValue(t->InitialNumericFieldsValue()))
        filled = t->InitialNumericFieldsValue();
    return filled;
}

bool clsDefColumn::QueryField() const { return d->queryField; }
bool clsDefColumn::SystemField() const { return d->systemField; }
bool clsDefColumn::SystemFieldCustom() const { return d->systemFieldCustom; }
int16_t clsDefColumn::Progressive() const { return d->progressive; }

void clsDefColumnInternal::ApplyDefinition(clsDefColumn &column)
{
    if (column.d->customDefinition.isEmpty()) return;
    column.d->queryField = false;
    SetCustomDefinition(column, column.d->customDefinition, nullptr);
}

void clsDefColumnInternal::SetCustomDefinition(clsDefColumn &column, const QString &definition,
                                               const std::shared_ptr<clsDefColumns> &sourceColumns)
{
    auto &d = column.d;
    if (d->queryField) {
        d->customDefinition = definition;
        return;
    }
    const auto columns = column.Columns();
    const auto t = column.table();
    if (!d->customSegmNames.isEmpty()) clsDefColumnsInternal::AddCustomFieldCount(*columns, -1);
    d->customSegmNames.clear();
    d->customHasNonTextSegments = false;
    if (definition == d->name) {
        d->customDefinition.clear();
        return;
    }
    d->customDefinition = definition;
    d->customCalculateField = d->customDataPathField = d->customQuerySelectionField =
        d->customDirectRedefinitionField = false;
    if (d->customDefinition.isEmpty()) return;
    clsDefColumnsInternal::AddCustomFieldCount(*columns, 1);

    if (d->customDefinition.left(6).toUpper() == QLatin1String("SELECT")) {
        d->readOnly = d->queryField = d->customQuerySelectionField = true;
        return;
    }

    QString rest = d->customDefinition;
    while (!rest.isEmpty()) {
        modGlobal::CustomSegment seg;
        const bool identified = modGlobal::ParseCustomFieldSegmentEx(*t, rest, seg);
        QString name = seg.field;
        if (!identified) {
            std::shared_ptr<clsDefColumn> source;
            if (sourceColumns && sourceColumns->ExistEx(name, false, source)) {
                columns->Add(source->Name(), source->dataType(), source->DataSize(), source->CustomDefinition(), {},
                             true);
                if (!name.startsWith(QLatin1Char('\'')) && name.contains(QLatin1Char('.'))) {
                    const qsizetype dot = name.indexOf(QLatin1Char('.'));
                    if (name.left(dot).compare(t->ObjectName(), Qt::CaseInsensitive) == 0)
                        name = modGlobal::RemoveNameDelimiters(name.mid(dot + 1));
                    else
                        d->customDataPathField = true;
                }
            } else {
                d->queryField = true;
                const QString whole = d->customDefinition;
                const QString lead = whole.trimmed().toUpper();
                if (lead.startsWith(QLatin1String("SELECT ")) || lead.startsWith(QLatin1String("(SELECT "))
                    || whole.contains(QLatin1String("IIF("), Qt::CaseInsensitive)
                    || whole.contains(QLatin1String("DECODE("), Qt::CaseInsensitive)
                    || whole.contains(QLatin1String("TRIM("), Qt::CaseInsensitive)) {
                    d->customQuerySelectionField = true;
                } else if (whole.contains(QLatin1Char('.')) || t->ColExist(whole)) {
                    d->customDataPathField = true;
                }
            }
        }
        if (seg.op == QLatin1String("+") || seg.op == QLatin1String("/") || seg.op == QLatin1String("-")
            || seg.op == QLatin1String("*")) {
            d->readOnly = d->customCalculateField = true;
        }
        rest = seg.rest;
        if (modGlobal::IsLiteralSegment(name)) continue;

        std::shared_ptr<clsDefColumn> other;
        if (columns->ExistEx(name, false, other) && other.get() != &column) {
            if (other->CustomQuerySelectionField() || other->QueryField() || other->CustomDataPathField()) {
                d->queryField = true;
                d->customSegmNames = appendListItem(d->customSegmNames, name);
            } else if (!other->CustomField()) {
                d->customSegmNames = appendListItem(d->customSegmNames, name);
            } else {
                if (seg.start != 0) {
                    modGlobal::RaiseLibraryError(
                        t->ObjectName(), krxrInvalidArgument,
                        QStringLiteral("Campo [") + d->name + QStringLiteral("], la definizione personalizzata [")
                            + d->customDefinition + QStringLiteral("]")
                            + QStringLiteral(" non può fare riferimento a parte di un campo già personalizzato [")
                            + other->Name() + QStringLiteral("]"));
                }
                QString expanded = QLatin1Char(' ') + d->customDefinition + QLatin1Char(' ');
                expanded.replace(QLatin1Char(' ') + name + QLatin1Char(' '),
                                 QLatin1Char(' ') + other->CustomDefinition() + QLatin1Char(' '));
                d->customDefinition = expanded.trimmed();
                if (other->CustomSegmNames().isEmpty()) {
                    d->customSegmNames = appendListItem(d->customSegmNames, other->CustomDefinition());
                    if (other->DataTypeDB() >= krxdBoolean && other->DataTypeDB() <= krxdCurrency)
                        d->customHasNonTextSegments = true;
                } else {
                    for (const QString &segmName : other->CustomSegmNames().split(QLatin1Char(','))) {
                        std::shared_ptr<clsDefColumn> segmColumn;
                        if (columns->ExistEx(segmName, false, segmColumn))
                            AddCustomLinkedFieldName(*segmColumn, other->Name());
                    }
                    d->customSegmNames = appendListItem(d->customSegmNames, other->CustomSegmNames());
                    if (other->CustomHasNonTextSegments()) d->customHasNonTextSegments = true;
                }
            }
            AddCustomLinkedFieldName(*other, d->name);
        } else if (name.contains(QLatin1Char('.')) || rest.isEmpty()) {
            d->customDataPathField = true;
        }
    }

    if (d->declaredDataType == krxdUserDefined || d->dataType == krxdUserDefined || d->dataTypeDB == krxdUserDefined) {
        std::shared_ptr<clsDefColumn> target;
        if (d->customDataPathField && !d->queryField && !d->customHasNonTextSegments
            && t->ColExistEx(d->customDefinition, target) && target) {
            if (d->dataType == krxdUserDefined || d->declaredDataType == krxdUserDefined) d->dataType = target->dataType();
            if (d->dataTypeDB == krxdUserDefined
                || (d->declaredDataType == krxdUserDefined && d->customDataFormatDB.isEmpty()))
                d->dataTypeDB = target->dataType();
        }
        if (d->dataType == krxdUserDefined) d->dataType = krxdText;
        if (d->dataTypeDB == krxdUserDefined) d->dataTypeDB = krxdText;
    }

    if ((d->dataSizeDB == 0 || d->dataSize == 0 || (d->customDataPathField && !d->queryField))
        && !d->customQuerySelectionField && !d->customCalculateField) {
        column.applySizes(definition);
    }

    if (!d->customHasNonTextSegments && !d->customQuerySelectionField && !d->customCalculateField
        && !d->customSegmNames.isEmpty() && !d->customSegmNames.contains(QLatin1Char(','))
        && d->customSegmNames.compare(d->customDefinition, Qt::CaseInsensitive) == 0) {
        d->customDirectRedefinitionField = true;
    }
}

void clsDefColumn::applySizes(const QString &definition)
{
    const auto t = table();
    const QString n = t->VirtualTable() ? CompleteName(false) : CompleteObjectName();
    QString response;
    const int32_t total = ValidateCustomDataSize(false, response);
    if (!response.isEmpty() && total == 0) {
        modGlobal::RaiseLibraryError(
            this, krxrInvalidArgument,
            QStringLiteral("La definizione personalizzata del campo [") + n
                + QStringLiteral("] non è valida per la verifica della dimensione (è necessario specificare la "
                                 "dimensione di rappresentazione di ogni campo che lo compone, anche se numerico), ")
                + response);
    }
    if (d->dataSizeDB != 0) {
        const bool fits = d->dataSizeDB == total || !d->customDataPathField || d->queryField
            || (NumericFieldType(false) && total == 0);
        if (!fits) {
            modGlobal::RaiseLibraryError(
                this, krxrInvalidArgument,
                QStringLiteral("La dimensione (") + QString::number(d->dataSizeDB) + QStringLiteral(") del campo [") + n
                    + QStringLiteral("] non corrisponde a quella (") + QString::number(total)
                    + QStringLiteral(") relativa al percorso specificato [") + definition
                    + QStringLiteral("], ommettere la lunghezza oppure impostare quella corretta (")
                    + QString::number(total) + QStringLiteral(")"),
                0, true);
        }
    } else {
        QString ignored;
        d->dataSizeDB = int16_t(ValidateCustomDataSize(true, ignored));
    }
    if (d->dataSize == 0 && StringFieldType(false)) d->dataSize = d->dataSizeDB;
}

void clsDefColumnInternal::AddCustomLinkedFieldName(clsDefColumn &column, const QString &name)
{
    column.d->customLinkedFieldNames = appendListItem(column.d->customLinkedFieldNames, name);
}

void clsDefColumnInternal::SetSystemField(clsDefColumn &column, bool systemField)
{
    auto &d = column.d;
    if (!d->queryField && systemField != d->systemField) {
        if (const auto columns = column.Columns())
            clsDefColumnsInternal::AddSystemFieldCount(*columns, systemField ? 1 : -1);
    }
    d->systemField = systemField;
}

void clsDefColumnInternal::SetSystemFieldCustom(clsDefColumn &column, bool systemFieldCustom)
{
    column.d->systemFieldCustom = systemFieldCustom;
}

std::shared_ptr<clsItemPresentation> clsDefColumn::AddLanguage(Kestrel_LocaleLanguage p_Language,
                                                               const QString &p_strPresentationName,
                                                               const QString &p_strInfo)
{
    if (d->languages.count(p_Language)) com::raiseError(com::vbErrKeyExists);
    auto presentation = std::make_shared<clsItemPresentation>();
    presentation->setPresentationName(p_strPresentationName);
    presentation->setInfo(p_strInfo);
    d->languages.emplace(p_Language, presentation);
    return presentation;
}

std::shared_ptr<clsItemPresentation> clsDefColumn::GetLanguage(Kestrel_LocaleLanguage p_Language) const
{
    const auto found = d->languages.find(p_Language);
    return found == d->languages.end() ? nullptr : found->second;
}

void clsDefColumnInternal::SetDataType(clsDefColumn &column, Kestrel_DataType type) { column.d->dataType = type; }
void clsDefColumnInternal::SetDataSize(clsDefColumn &column, int32_t size)
{
    column.d->dataSize = int16_t(size & 0xFFFF);
}
void clsDefColumnInternal::SetDataSizeDB(clsDefColumn &column, int16_t size) { column.d->dataSizeDB = size; }
