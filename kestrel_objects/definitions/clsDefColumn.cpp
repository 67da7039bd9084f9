// The definition of a column, its names in SQL, its display formats and the
// setters the library uses on it.

#include "definitions/clsDefColumn.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumn_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefColumnsInternal_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTable.h"
#include "util/lib/queryText.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/lib/hearing.h"

// Builds a column's declaration, turns it into the names and expressions SQL texts use, and lets
// the library change it afterwards. Define fills the state behind d once, and the naming methods
// read it from there. The owning collection is held weakly and the table is reached through it, so
// answers that need the table, its database or its references fall back to a plainer text when
// that chain is broken. The setters here end by noting a change, which is what lets holders of
// kept decisions about a column see that it differs.
clsDefColumn::clsDefColumn() : d(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type; in the header the unique_ptr could not destroy it.
clsDefColumn::~clsDefColumn() = default;

// Null before Define has run and once the collection is gone, so callers test the result.
std::shared_ptr<clsTable> clsDefColumn::table() const
{
    const auto columns = d->columns.lock();
    return columns ? columns->Table() : nullptr;
}

void clsDefColumn::Define(const std::shared_ptr<clsDefColumns> &columns, const QString &name, Kestrel_DataType type,
                          int32_t size, const QString &customDefinition, const QString &customFormat,
                          Kestrel_UserAccessLevel levelForEdit, Kestrel_UserAccessLevel levelForView,
                          Kestrel_UserAccessLevel levelForAdd, bool required, const QString &info,
                          const QString &constSelections, const QString &groupName, bool queryField, bool applyNow)
{
    d->changed();
    // Set before anything asks for the table: table() goes through this link, and the error text
    // and the default levels below depend on it.
    d->columns = columns;
    // A bare address beside the weak link. It keeps nothing alive and does not turn null when the
    // collection dies.
    d->collection = columns.get();
    d->declaredDataType = type;
    const auto t = table();
    // A dot separates table and column in the names built below, so a name holding one could not
    // be told from a qualified name: "Unit Price" and "T.Code" are both refused.
    if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('.'))) {
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Il nome della colonna [") + name
                                         + QStringLiteral("] della Tabella [") + (t ? t->ObjectName() : QString())
                                         + QStringLiteral("] non può contenere spazi oppure punti"));
    }
    d->name = name;
    d->dataType = type;
    // A size outside 0 to 32767 is stored as 0, so 255 stays 255 while 40000 and -1 both become 0.
    d->dataSize = size >= 0 && size < 32768 ? int16_t(size) : int16_t(0);

    // The prefix is matched in any case: "db:XYZ" hands "XYZ" on as the storage format, which
    // decides the physical type and size. Any other text is a display format, and the physical
    // side then copies the declared type and the size just stored.
    if (customFormat.left(3).toUpper() == QLatin1String("DB:")) {
        setCustomDataFormatDB(customFormat.mid(3));
    } else {
        d->customDataFormat = customFormat;
        d->dataTypeDB = type;
        d->dataSizeDB = d->dataSize;
    }

    // A level not given takes the table's; the add level follows the
    // column's edit level while the table adds and edits at one level.
    d->levelForEdit = levelForEdit;
    d->levelForView = levelForView;
    d->levelForAdd = levelForAdd;
    if (t) {
        // The edit level is resolved first because the add level may copy it. With no table, a
        // level not given stays krulUserMissingParam.
        if (d->levelForEdit == krulUserMissingParam) d->levelForEdit = t->UALevelForEdit();
        if (d->levelForView == krulUserMissingParam) d->levelForView = t->UALevelForView();
        if (d->levelForAdd == krulUserMissingParam)
            d->levelForAdd = t->UALevelForEdit() == t->UALevelForAdd() ? d->levelForEdit : t->UALevelForAdd();
    }

    d->required = required;
    d->info = info;
    if (!constSelections.isEmpty()) SetConstSelections(constSelections);
    d->groupIndex = t ? clsTableLibrary::GetGroupIndex(*t, groupName) : int16_t(0);
    d->queryField = queryField;
    // A query field takes no number from the collection. For any other column `columns` is
    // dereferenced, so it must not be null.
    d->progressive = queryField ? int16_t(0) : clsDefColumnsInternal::NextProgressive(*columns);

    if (!customDefinition.isEmpty()) {
        if (applyNow) {
            // No source collection is passed, so the definition brings in no columns of another
            // table.
            SetCustomDefinition(customDefinition, nullptr);
        } else {
            d->customDefinition = customDefinition;
            // Until the definition is applied the column cannot be written.
            d->customQuerySelectionField = true;
        }
    }
    // Last, so that it also sees a logical type or size the definition may have set. Only the
    // logical side changes: declaredDataType keeps the type as it was given.
    if (d->dataType == krxdUserDefined) d->dataType = krxdText;
    if (d->dataType >= krxdTextFilePath && d->dataType <= krxdTextURL && d->dataSize < 255) d->dataSize = 255;
}

// The new column goes through the collection's Add with this column's name as its definition. The
// column must therefore belong to a living collection, as the pointer is used untested.
std::shared_ptr<clsDefColumn> clsDefColumn::AddSynonymous(const QString &name, bool substPresentation,
                                                          const QString &substGroupName,
                                                          Kestrel_UserAccessLevel levelForEdit,
                                                          Kestrel_UserAccessLevel levelForView,
                                                          Kestrel_UserAccessLevel levelForAdd)
{
    kestrel::noteDefinitionsChanged();
    const auto columns = Columns();
    const auto level = [](Kestrel_UserAccessLevel given, Kestrel_UserAccessLevel own) {
        return given == krulUserMissingParam ? own : given;
    };
    auto synonym =
        columns->Add(name, d->dataType, d->dataSize, d->name, d->customDataFormat, level(levelForEdit, d->levelForEdit),
                     level(levelForView, d->levelForView), level(levelForAdd, d->levelForAdd), d->required, d->info,
                     d->constSelections, substGroupName.isEmpty() ? GroupName() : substGroupName);
    if (substPresentation) {
        // From krulUserGuest upwards this column's own view level replaces the one the synonym was
        // added with, even one given by the caller. Below that, the synonym is raised to
        // krulUserGuest unless it already stands higher.
        if (d->levelForView >= krulUserGuest)
            synonym->setUALevelForView(d->levelForView);
        else if (synonym->UALevelForView() <= krulUserGuest)
            synonym->setUALevelForView(krulUserGuest);
        // Must follow the copy above, or the synonym would take over krulUserNone instead of the
        // level users had.
        d->levelForView = krulUserNone;
    }
    // Add received only the display format, so the storage format is handed over separately;
    // setting it also recomputes the synonym's physical type and size.
    if (!d->customDataFormatDB.isEmpty()) synonym->setCustomDataFormatDB(d->customDataFormatDB);
    // Created now if there is none, so that both columns hold one collection instead of the
    // synonym receiving null.
    if (!d->languages) d->languages = std::make_shared<clsItemPresentations>();
    synonym->SetLanguages(d->languages);
    return synonym;
}

bool clsDefColumn::Autoincrement() const { return d->autoincrement; }

QString clsDefColumn::Name(bool convertName) const
{
    // A column "Price" with a conversion currency named "Euros" answers "Price_Euros"; where the
    // table, database or conversion is missing, the plain name stands.
    if (convertName && d->dataType == krxdCurrency) {
        const auto t = table();
        const auto database = t ? t->Database() : nullptr;
        if (const auto conversion = database ? database->CurrencyConversion() : nullptr)
            return d->name + QLatin1Char('_') + conversion->OnGetName(true);
    }
    return d->name;
}

// A name the collection holds is qualified with this table. Any other is resolved through the
// references: first one of the same name, then the one whose query field it is, and the column
// found there gives its own complete name. Each step that finds nothing falls back to the bare
// name.
QString clsDefColumn::CompleteName(bool convertName) const
{
    const auto columns = Columns();
    const auto t = table();
    if (columns && columns->Exist(d->name)) {
        if (d->queryField || !t) return Name(convertName);
        return t->Name() + QLatin1Char('.') + Name(convertName);
    }
    if (!t) return Name(convertName);
    std::shared_ptr<clsDefReference> reference;
    if (t->References()->ExistEx(d->name, reference)) {
        const auto column = reference->DefaultColumn();
        return column ? column->CompleteName(convertName) : Name(convertName);
    }
    const QString referenceName = t->SearchRefNameFromQueryField(d->name);
    if (referenceName.isEmpty() || !t->SearchRefInTableChainEx(referenceName, reference)) return Name(convertName);
    if (reference->IsCodeQueryField(d->name)) {
        const auto code = reference->CodeColumn();
        return code ? code->CompleteName(convertName) : Name(convertName);
    }
    // The count has no column in the referenced table to stand for, so it is qualified with this
    // table's name.
    if (reference->IsCountQueryField(d->name)) return t->Name() + QLatin1Char('.') + Name(convertName);
    const auto description = reference->DescriptionColumn();
    return description ? description->CompleteName(convertName) : Name(convertName);
}

QString clsDefColumn::CompleteObjectName() const
{
    if (d->queryField) return d->name;
    const auto t = table();
    return (t ? t->ObjectName() : QString()) + QLatin1Char('.') + d->name;
}

QString clsDefColumn::CompleteAliasName(const QString &prefix, bool forceAlias) const
{
    return CompleteAliasNameEx(prefix, forceAlias, krxtMSJet);
}

QString clsDefColumn::CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const
{
    if (d->queryField) return d->name;
    const auto t = table();
    const QString alias = t ? t->AliasNameEx(prefix, forceAlias, dbType) : prefix;
    // A direct redefinition is written under its definition: a column "Cust" defined as
    // "CustomerId" gives the alias, a dot and "CustomerId".
    const QString &name = d->customDirectRedefinitionField ? d->customDefinition : d->name;
    // Asked for every column of every criterion and field list: one text, written once.
    QString text;
    // Room for the dot and a pair of delimiters, so the appends need not reallocate: alias "T1"
    // and name "Code" reserve 2 + 1 + 4 + 2 = 9.
    text.reserve(alias.size() + 1 + name.size() + 2);
    text += alias;
    text += QLatin1Char('.');
    kestrel::query::appendDelimitedName(text, name, dbType);
    return text;
}

QString clsDefColumn::GetFieldConversionForQuery(bool excludeAS) const
{
    return GetFieldConversionForQueryEx(excludeAS, krxtMSJet);
}

QString clsDefColumn::GetFieldConversionForQueryEx(bool excludeAS, Kestrel_DatabaseType dbType) const
{
    if (d->dataType != krxdCurrency) return {};
    const auto t = table();
    const auto database = t ? t->Database() : nullptr;
    const auto conversion = database ? database->CurrencyConversion() : nullptr;
    if (!conversion) return {};
    const double rate = conversion->OnGetConversionValue(database->CurrencyDefault());
    // The rate becomes the divisor in the SQL text, so zero counts as no conversion. With a rate
    // of 2, an expression E becomes E/2.
    if (rate == 0) return {};
    const QString expression =
        DefinitionForQuery(false, {}, true, dbType) + QLatin1Char('/') + modGlobal::FormatNumberForSQL(rate);
    if (excludeAS) return expression;
    // The alias is the converted name, so the result column is called what Name(true) answers.
    QString alias = Name(true);
    QString opening, closing;
    if (modGlobal::GetNameDelimiters(dbType, opening, closing)) alias = modGlobal::DelimitName(alias, opening, closing);
    return QLatin1Char('(') + expression + QLatin1Char(')') + modGlobal::GetAliasKeyword(dbType) + alias;
}

Kestrel_DataType clsDefColumn::dataType() const { return d->dataType; }
Kestrel_DataType clsDefColumn::DataTypeDB() const { return d->dataTypeDB; }
int16_t clsDefColumn::DataSize() const { return d->dataSize; }
int16_t clsDefColumn::DataSizeDB() const { return d->dataSizeDB; }
bool clsDefColumn::SystemField() const { return d->systemField; }
bool clsDefColumn::SystemFieldCustom() const { return d->systemFieldCustom; }

QString clsDefColumn::DataFormat(bool convertFormat) const
{
    // The column's own format counts only for numeric types and only without conversion; a text
    // column's custom format is passed over here.
    if (!convertFormat && NumericFieldType(false) && !d->customDataFormat.isEmpty()) return d->customDataFormat;
    const auto t = table();
    if (const auto database = t ? t->Database() : nullptr) return database->DataFormat(d->dataType, convertFormat);
    return clsDatabase::DefaultDataFormat(d->dataType);
}

QString clsDefColumn::DataFormatDB() const { return d->dataType == d->dataTypeDB ? DataFormat(false) : QString(); }
QString clsDefColumn::CustomDataFormat() const { return d->customDataFormat; }
void clsDefColumn::setCustomDataFormat(const QString &format)
{
    d->customDataFormat = format;
    d->changed();
}
QString clsDefColumn::CustomDataFormatDB() const { return d->customDataFormatDB; }
// plainAsDecided compares this count with the one it kept and decides again when they differ, so a
// setter that left out changed() would leave an old answer in use.
uint32_t clsDefColumnLibrary::ChangeCount(const clsDefColumn &column) { return column.d->changes; }

bool clsDefColumnLibrary::HasCustomDataFormatDB(const clsDefColumn &column)
{
    return !column.d->customDataFormatDB.isEmpty();
}

void clsDefColumn::setCustomDataFormatDB(const QString &format)
{
    d->customDataFormatDB = format;
    // Replaces whatever SetDataTypeDB and SetDataSizeDB stored before; the logical type and size
    // stay.
    d->dataTypeDB = GetFormatDataType(format);
    d->dataSizeDB = int16_t(GetFormatDataSize(format));
    d->changed();
}

std::shared_ptr<clsDefColumns> clsDefColumn::Columns() const { return d->columns.lock(); }

// ------------------------------------------------------------------ setters

void clsDefColumn::SetAutoincrement(bool on)
{
    const auto columns = Columns();
    // The old state is taken off the count before the new one is added, so setting on twice gives
    // -1 and +1 and the column is counted once.
    if (d->autoincrement && columns) clsDefColumnsInternal::AddAutoIncFieldCount(*columns, -1);
    d->autoincrement = on;
    d->changed();
    if (on && columns) clsDefColumnsInternal::AddAutoIncFieldCount(*columns, 1);
}

void clsDefColumn::SetSystemField(bool on)
{
    // The collection's count moves only on a real change, and query fields are left out of it
    // although their flag is still stored.
    if (!d->queryField && on != d->systemField) {
        if (const auto columns = Columns()) clsDefColumnsInternal::AddSystemFieldCount(*columns, on ? 1 : -1);
    }
    d->systemField = on;
    d->changed();
}

void clsDefColumn::SetSystemFieldCustom(bool on) { d->systemFieldCustom = on; d->changed(); }
// The physical type stays as it was; once the two differ, DataFormatDB answers empty.
void clsDefColumn::SetDataType(Kestrel_DataType type) { d->dataType = type; d->changed(); }
void clsDefColumn::SetDataSize(int32_t size) { d->dataSize = int16_t(size & 0xFFFF); d->changed(); }
void clsDefColumn::SetDataSizeDB(int16_t size) { d->dataSizeDB = size; d->changed(); }
void clsDefColumn::SetDataTypeDB(Kestrel_DataType type) { d->dataTypeDB = type; d->changed(); }

// ------------------------------------------------------------------ bookkeeping

std::shared_ptr<itfDefCurrency> clsDefColumn::CurrencyConverted() const { return d->currencyConverted; }
void clsDefColumn::SetCurrencyConverted(const std::shared_ptr<itfDefCurrency> &currency)
{
    d->currencyConverted = currency;
    d->changed();
}

QString clsDefColumn::GroupName() const
{
    // Index 0 means no group. The name is looked up at each call, so the index must be kept in
    // step when the table renumbers its groups.
    if (d->groupIndex == 0) return {};
    const auto t = table();
    return t ? t->GroupNameByIndex(d->groupIndex) : QString();
}

int16_t clsDefColumn::GroupIndex() const { return d->groupIndex; }

void clsDefColumn::SetGroupName(const QString &name)
{
    // Cleared first, so a column without a table ends up in no group instead of keeping the old
    // one.
    d->groupIndex = 0;
    const auto t = table();
    if (t) d->groupIndex = clsTableLibrary::GetGroupIndex(*t, name);
    d->changed();
}

void clsDefColumn::SetGroupIndex(int16_t index) { d->groupIndex = index; d->changed(); }
bool clsDefColumn::QueryField() const { return d->queryField; }
bool clsDefColumn::RelationOID() const { return d->relationOID; }
void clsDefColumn::SetRelationOID(bool on) { d->relationOID = on; d->changed(); }
// Held weakly: the column does not keep its relation alive and answers null once it is gone.
std::shared_ptr<clsDefRelation> clsDefColumn::Relation() const { return d->relation.lock(); }
void clsDefColumn::SetRelation(const std::shared_ptr<clsDefRelation> &relation) { d->relation = relation; d->changed(); }
int16_t clsDefColumn::Progressive() const { return d->progressive; }
const clsDefColumns *clsDefColumn::collection() const { return d->collection; }
QString clsDefColumn::CustomSegmNames() const { return d->customSegmNames; }
QString clsDefColumn::CustomLinkedFieldNames() const { return d->customLinkedFieldNames; }
bool clsDefColumn::CustomHasNonTextSegments() const { return d->customHasNonTextSegments; }
void clsDefColumn::SetCustomLinkedFieldNames(const QString &names)
{
    d->customLinkedFieldNames = names;
    d->changed();
}

void clsDefColumn::AddCustomLinkedFieldName(const QString &name)
{
    d->customLinkedFieldNames = kestrel::columns::appendListItem(d->customLinkedFieldNames, name);
    d->changed();
}
