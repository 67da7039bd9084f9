// Column lookup: the one place where a field name of a query or search
// becomes a column definition. Names that no table declares (a converted
// currency column, a reference's code, count, extended or default field)
// get a virtual query column, made once per table and name, so that forms,
// grids and criteria read their type, format, levels and caption like any column.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"
#include "table/tableQuerySide_p.h"
#include "util/modGlobal_captions.h"

#include <QStringList>

namespace {

// A field reached through a reference has two levels, the reference's and the column's, and takes
// the lower. This relies on the numeric order of the enumeration.
Kestrel_UserAccessLevel lower(Kestrel_UserAccessLevel a, Kestrel_UserAccessLevel b) { return a < b ? a : b; }

// A table without a database answers with Italian.
Kestrel_LocaleLanguage languageOf(const clsTable &table)
{
    const auto database = table.Database();
    return database ? database->LocaleLanguage() : ollItalian;
}

// Reference fields whose default columns lead back to each other would be
// looked up without end; the walk stops at this depth.
constexpr int kMaxLookupDepth = 16;
// The count belongs to the thread, not to a table, because the lookups it limits pass from one
// table to another.
thread_local int t_lookupDepth = 0;

/// What a virtual column is made from.
struct VirtualColumn {
    // The table that declares the base, which may be an ancestor of the one asked. The new column
    // is attached to this table's columns.
    std::shared_ptr<clsTable> holder;
    // Type, size, required flag and selections are copied from here, so a base must be set before
    // makeVirtualColumn is called.
    std::shared_ptr<clsDefColumn> base;
    QString name;
    // What the column stands for in a query: a conversion expression, or a dotted path such as
    // "Customer.Name".
    QString definition;
    QString format;
    QString info;
    QString presentation;
    // Tells a caption composed for this field from one not given. When false, the base column's
    // own caption and info in the current language are taken over instead.
    bool presentationMade = false;
    Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForView = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam;
    bool systemField = false;
    // Stays null unless the column is a converted currency amount.
    std::shared_ptr<itfDefCurrency> currency;
};

// The column is kept with the table that was asked, even when an ancestor declares the base.
// Whatever is kept under the name is returned as it is, and the other fields of the argument then
// count for nothing.
std::shared_ptr<clsDefColumn> makeVirtualColumn(const clsTable &table, const VirtualColumn &v)
{
    auto &side = clsTableInternal::QuerySide(table);
    if (auto existing = side.queryColumns.Find(v.name)) return existing;
    const auto column = std::make_shared<clsDefColumn>();
    clsDefColumnLibrary::Define(*column, v.holder->Columns(), v.name, v.base->dataType(), v.base->DataSize(), v.definition, v.format,
                   v.levelForEdit, v.levelForView, v.levelForAdd, v.base->Required(), v.info,
                   v.base->ConstSelections(), {}, true, true);
    if (v.systemField) {
        clsDefColumnLibrary::SetSystemField(*column, true);
        clsDefColumnLibrary::SetSystemFieldCustom(*column, true);
    }
    if (v.currency) clsDefColumnLibrary::SetCurrencyConverted(*column, v.currency);
    const Kestrel_LocaleLanguage language = languageOf(table);
    if (v.presentationMade) {
        // A language entry is added only when the composed caption differs from what the column
        // already answers.
        if (v.presentation != column->PresentationNameByLanguage(language)) column->AddLanguage(language, v.presentation);
    } else if (clsDefColumnLibrary::LanguageCount(*v.base) > 0) {
        if (const auto own = v.base->GetLanguage(language)) column->AddLanguage(language, own->PresentationName(), own->Info());
    }
    // The column is stored last, once it is fully set up; an error on the way leaves no half-made
    // column to be found later.
    side.queryColumns.Add(v.name, column);
    return column;
}

} // namespace

// Names are tried in a fixed order: data path, declared column, converted name, then the fields of
// a reference. A declared column therefore wins over a query field of the same name. The return
// path is cleared first, and null means that the name is unknown.
std::shared_ptr<clsDefColumn> clsTable::ColFieldEx(const QString &p_strName, QString &p_strReturnPath,
                                                   bool p_blnOriginalName) const
{
    p_strReturnPath.clear();
    // The outermost call sees 0, so seventeen nested calls are let in and the eighteenth gets
    // null, just as for an unknown name.
    if (t_lookupDepth > kMaxLookupDepth) return nullptr;
    // The guard lowers the count on every way out, errors included. A missed decrement would stay
    // with the thread and shorten its later lookups.
    struct Depth {
        Depth() { ++t_lookupDepth; }
        ~Depth() { --t_lookupDepth; }
    } depth;

    if (p_strName.contains(QLatin1Char('.'))) {
        // A data path: the column it ends on, the steps before it in the path.
        auto table = std::const_pointer_cast<clsTable>(shared_from_this());
        QString remaining = p_strName;
        bool start = true;
        std::shared_ptr<clsDefColumn> last;
        const auto append = [&p_strReturnPath](const QString &name) {
            if (!p_strReturnPath.isEmpty()) p_strReturnPath += QLatin1Char('.');
            p_strReturnPath += name;
        };
        // Each round resolves one step and moves to the table it leads to. For
        // "Customer.City.Name" with two references, the path grows to "Customer" and then
        // "Customer.City", and the column Name is returned.
        while (table && !remaining.isEmpty()) {
            DataPathObject object;
            QString next, real, base, inQuery, rename, extension, criteria;
            const auto type = table->GetNextDataPathItem(remaining, object, next, start, {}, real, base, inQuery,
                                                         rename, extension, criteria, krxtMSJet, true);
            switch (type) {
            case dpntColumn:
                // A column counts only as the last step. If more follows, it is not kept and the
                // rest is resolved from the same table.
                if (next.isEmpty()) last = object.column;
                break;
            case dpntReference:
                table = object.reference->ReferencedTable();
                // A path that ends on a reference goes on to its default field, so "Customer"
                // alone still arrives at a column of the referenced table.
                if (next.isEmpty()) next = object.reference->DefaultName();
                append(object.reference->Name());
                break;
            // A redefined field ends the walk at once, with the path as gathered so far.
            case dpntRedefined: return object.column;
            case dpntContainer:
                table = object.reference->ContainerTable();
                append(object.reference->CompleteObjectName());
                break;
            case dpntChild:
            case dpntSwitchTable:
                table = object.table;
                append(object.table->ObjectName());
                break;
            // The result is null here: last is set only when nothing remains, and then the loop
            // has already ended.
            case dpntUnknown: return last;
            }
            remaining = next;
        }
        return last;
    }

    std::shared_ptr<clsDefColumn> column;
    // A declared column is returned itself, without a virtual copy and with an empty path.
    if (SearchColInTableChainEx(p_strName, false, column)) return column;

    VirtualColumn v;
    v.name = p_strName;
    const Kestrel_LocaleLanguage language = languageOf(*this);
    const auto holder = SearchColInTableChainEx(p_strName, true, column);
    if (holder) {
        // A caller who wants the original gets the declared column behind the converted name, and
        // nothing is made or kept.
        if (p_blnOriginalName) return column;
        v.holder = holder;
        v.base = column;
        v.info = column->Info();
        v.definition = column->GetFieldConversionForQuery(true);
        v.format = column->DataFormat(true);
        // The conversion comes from the database of the declaring table. Without a database the
        // column is still made, but not marked as converted.
        if (column->dataType() == krxdCurrency) {
            if (const auto database = holder->Database()) v.currency = database->CurrencyConversion();
        }
        v.levelForEdit = column->UALevelForEdit();
        v.levelForView = column->UALevelForView();
        v.levelForAdd = column->UALevelForAdd();
    } else {
        const QString referenceName = SearchRefNameFromQueryField(p_strName);
        if (referenceName.isEmpty()) return nullptr;
        std::shared_ptr<clsDefReference> reference;
        v.holder = SearchRefInTableChainEx1(referenceName, reference, p_strReturnPath);
        if (!v.holder || !reference) return nullptr;
        const QString referencePresentation = reference->PresentationName(false);
        bool relate = false;
        // Code and count fields are tested first, then an extended field; what remains is taken as
        // the reference's default field.
        if (reference->IsCodeQueryField(p_strName)) {
            v.base = reference->CodeColumn();
            if (!v.base) return nullptr;
            // With the captions Codice and Cliente the info reads "Codice di Cliente"; languages
            // other than Italian are joined with "of".
            v.info = v.base->PresentationName(false) + (language == ollItalian ? QStringLiteral(" di ") : QStringLiteral(" of "))
                + referencePresentation;
            const QString containerCode = reference->ContainerCodeColumnName();
            // A name that differs only in case takes the reference's own spelling, and the column
            // is made and kept under that one.
            if (v.name.compare(containerCode, Qt::CaseInsensitive) == 0) v.name = containerCode;
            v.presentation = modGlobal::ConvertNameToCaption(QStringLiteral("Cod_"), false, language) + QLatin1Char(' ')
                + referencePresentation;
            v.presentationMade = true;
        } else if (reference->IsCountQueryField(p_strName)) {
            v.base = reference->CountColumn();
            if (!v.base) return nullptr;
            v.info = (language == ollItalian ? QStringLiteral("Numero di ") : QStringLiteral("Count of "))
                + referencePresentation;
            v.presentation = modGlobal::ConvertNameToCaption(QStringLiteral("N_"), false, language) + QLatin1Char(' ')
                + referencePresentation;
            v.presentationMade = true;
        } else {
            QString relatePath;
            std::shared_ptr<clsDefColumn> relateColumn;
            if (reference->IsExtendRelateField(p_strName, relateColumn, relatePath, false)) {
                relate = true;
                v.base = relateColumn;
                v.info = reference->Info();
                // The definition holds the whole way to the column: reference Customer, path City
                // and column Name give "Customer.City.Name", and without a path "Customer.Name".
                // The return path is then cleared, since nothing is left for it to say.
                v.definition = reference->Name() + QLatin1Char('.')
                    + (relatePath.isEmpty() ? QString() : relatePath + QLatin1Char('.')) + relateColumn->Name();
                p_strReturnPath.clear();
                v.systemField = true;
            } else {
                v.base = reference->DefaultColumn();
                if (!v.base) return nullptr;
                v.info = reference->Info();
                if (p_strName.compare(reference->Name(), Qt::CaseInsensitive) != 0) {
                    // The reference is put in front of whatever path the search returned: an empty
                    // path becomes "Customer", and "City" becomes "Customer.City". The column
                    // keeps the name that was asked for.
                    p_strReturnPath = reference->Name() + (p_strReturnPath.isEmpty() ? QString() : QLatin1Char('.') + p_strReturnPath);
                } else if (p_blnOriginalName) {
                    p_strReturnPath = reference->Name() + (p_strReturnPath.isEmpty() ? QString() : QLatin1Char('.') + p_strReturnPath);
                    // With the original wanted, the column is named and captioned after the field
                    // it reads, and the path tells how to reach it.
                    v.name = v.base->Name();
                    v.presentation = v.base->PresentationName(false);
                    v.presentationMade = true;
                } else {
                    // Otherwise the reference's name, in its declared spelling, and the
                    // reference's caption stand for the field.
                    v.name = reference->Name();
                    v.presentation = referencePresentation;
                    v.presentationMade = true;
                }
            }
        }
        if (!v.base) return nullptr;
        v.format = v.base->CustomDataFormat();
        // The path goes before the base column's name, or the reference's name if the path is
        // empty: "Customer.City" and Name give "Customer.City.Name". An extended field is skipped
        // because its definition was built above.
        if (!relate) v.definition = (p_strReturnPath.isEmpty() ? reference->Name() : p_strReturnPath) + QLatin1Char('.') + v.base->Name();
        v.levelForAdd = lower(reference->UALevelForAdd(), v.base->UALevelForAdd());
        // An extended field is viewed at system level whatever its reference and column say;
        // adding and editing still take the lower of the two.
        v.levelForView = relate ? krulUserSystem : lower(reference->UALevelForView(), v.base->UALevelForView());
        v.levelForEdit = lower(reference->UALevelForEdit(), v.base->UALevelForEdit());
    }
    return makeVirtualColumn(*this, v);
}

std::shared_ptr<clsDefColumn> clsTable::ColField(const QString &p_strName, bool p_blnOriginalName) const
{
    QString ignored;
    return ColFieldEx(p_strName, ignored, p_blnOriginalName);
}

// For a reference the answer is true even if its default column is null, so test the column before
// using it. ColFieldEx guards the same call in that way. Unlike ColFieldEx, this makes no virtual
// column.
bool clsTable::ColExistEx(const QString &p_strItem, std::shared_ptr<clsDefColumn> &p_objCol) const
{
    if (SearchColInTableChainEx(p_strItem, false, p_objCol) || SearchColInTableChainEx(p_strItem, true, p_objCol))
        return true;
    const QString name = clsTableLibrary::QueryFieldToReferenceName(*this, p_strItem);
    if (name.isEmpty()) return false;
    std::shared_ptr<clsDefReference> reference;
    if (!SearchRefInTableChainEx(name, reference)) return false;
    p_objCol = reference->DefaultColumn();
    return true;
}

bool clsTable::ColExist(const QString &p_strItem) const
{
    // ColExistEx's answer without its column: the declared name and the
    // reference by hashed lookups before the walk over every column for a
    // converted name, and no reference's default column. A data path is
    // walked once, as it is the same walk whether names are converted or not.
    std::shared_ptr<clsDefColumn> ignored;
    if (SearchColInTableChainEx(p_strItem, false, ignored)) return true;
    const QString name = clsTableLibrary::QueryFieldToReferenceName(*this, p_strItem);
    std::shared_ptr<clsDefReference> reference;
    if (!name.isEmpty() && SearchRefInTableChainEx(name, reference)) return true;
    return !p_strItem.contains(QLatin1Char('.')) && SearchColInTableChainEx(p_strItem, true, ignored);
}

// Only the columns this table declares are listed, without those of its ancestors. Blob columns
// are left out whatever the flags say.
QString clsTable::GetAllFieldNamesForQuery(bool p_blnRealNames, bool p_blnExcludeReferences,
                                           bool p_blnExcludeAutoincrement, bool p_blnExcludeSystem) const
{
    QStringList names;
    for (const auto &column : clsDefColumnsLibrary::GetCollection(*Columns()).items()) {
        if (column->dataType() == krxdBlob) continue;
        if (column->Autoincrement() && p_blnExcludeAutoincrement) continue;
        // A link column holds the key of the row its reference points to.
        if (column->RelationOID() || column->Relation()) {
            // With real names a link appears as its column, in place. Otherwise it is passed over
            // here and its reference is named at the end, so the same link is not listed twice.
            if (p_blnRealNames && !p_blnExcludeReferences) names << column->Name();
        } else if (column->SystemField()) {
            const auto signature = column->Columns()->SignatureColumn();
            // The signature column is left out even when system fields are wanted.
            if (!p_blnExcludeSystem && column != signature) names << column->Name();
        } else if (!column->CustomField()) {
            // Custom fields that are neither links nor system fields are left out silently.
            names << column->Name();
        }
    }
    if (!p_blnRealNames && !p_blnExcludeReferences) {
        const auto references = References();
        for (int i = 1; i <= references->Count(); ++i) {
            // References with multiple elements are skipped; the others follow after all the
            // columns, in their declared order.
            if (!references->Item(i)->MultipleElements()) names << references->Item(i)->Name();
        }
    }
    return names.join(QLatin1Char(','));
}
