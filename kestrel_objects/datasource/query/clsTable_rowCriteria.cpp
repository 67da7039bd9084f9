// Field criteria from a list of fields: the WHERE conditions that pick rows
// by the values of the fields, from name/value pairs or from a data source's
// current row. Values become literals of the DBMS through the library's
// literal writers, which escape them; nothing a caller gives is spliced into
// the text as it stands.

#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "datasource/query/rowCriteria_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/table_p.h"
#include "definitions/modGlobal_criteria.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"
#include "util/lib/nameList.h"

#include "com/ComError.h"
#include "com/Runtime.h"

using namespace kestrel::criteria;

namespace kestrel::criteria {


// Returns true only when it has stored a value. On false, `value` keeps what the caller put there,
// so the caller can choose its own default. A read error leaves by exception, except for the one
// case handled at the end.
bool dataSourceColumn(const clsDataSource &ds, const QString &name, com::Variant &value)
{
    ado::FieldPtr field;
    std::shared_ptr<clsDefColumn> column;
    QString segments;
    // A name the data source does not know is no error: the caller learns of it by the return
    // value alone.
    if (!clsDataSourceLibrary::ColExistInternalEx(ds, name, false, false, field, column, segments, nullptr))
        return false;
    // A column the data source has but cannot read is a failure of the
    // caller's row, not a missing value: it must not turn into IS NULL.
    if (field || !column || column->CustomField() || column->QueryField() || !column->Columns()
        || column->Columns()->Table() != ds.Table()) {
        // Read outside the try below, so that an error reaches the caller. This branch takes
        // fields found in the rows, custom and query columns, and columns of other tables.
        value = ds.ColValue(name);
        return true;
    }
    // A plain column of the data source's own table outside its rows is
    // read from the stored row; one the stored rows lack too (a reference
    // of a table loaded from an archive without the referenced table) has
    // no value here.
    try {
        value = ds.ColValue(name);
    } catch (const com::ComError &e) {
        // Two things must hold for the error to count as "no value": it is the library's field
        // value error, and the recordset lacks the column. With either one failing, the error goes
        // on to the caller, since a swallowed one would later read as Null.
        if (e.number() != modGlobal::kErrorBase + krxrGetFieldValueError
            || const_cast<clsDataSource &>(ds).ColExistRecordset(name))
            throw;
        return false;
    }
    return true;
}

Kestrel_DatabaseType dataSourceKind(const std::shared_ptr<clsDataSource> &ds)
{
    // Jet is the fallback both without a data source and with one that has no connection, so
    // callers get a usable kind in either case.
    if (!ds) return krxtMSJet;
    const auto connection = ds->Connection();
    return connection ? connection->ProviderType() : krxtMSJet;
}

} // namespace kestrel::criteria

namespace {

bool blank(const com::Variant &value) { return modGlobal::IsBlankValue(value) || value.isMissing(); }
/// Null, Empty or a text of blanks only.
bool blankOrBlankText(const com::Variant &value)
{
    return blank(value) || (value.isString() && value.toString().trimmed().isEmpty());
}
// A range test over the enumeration: it depends on the order of its values. A type inserted
// between these two becomes text here, with Like patterns and the empty text rule applied to it.
bool textLike(Kestrel_DataType type) { return type >= krxdText && type <= krxdPassword; }
/// The empty text of a text column is a value of its own, not a missing
/// one: a key holding it must find the row that stores it.
bool emptyText(const com::Variant &value, Kestrel_DataType type)
{
    // Null and Empty fail the string test, so for a text column they stay missing values while ''
    // counts as given.
    return textLike(type) && value.isString() && modGlobal::IsBlankValue(value);
}
/// Without value: missing, Null, Empty, or (not a text column) blanks.
bool noValue(const com::Variant &value, Kestrel_DataType type) { return blank(value) && !emptyText(value, type); }

/// What the value of a reference given by name is compared with.
struct ReferenceSearch {
    std::shared_ptr<clsDefColumn> column;
    com::Variant value;
};

ReferenceSearch searchOnReference(const clsDefReference &reference, const com::Variant &value)
{
    ReferenceSearch search;
    // The value decides which column of the reference is searched, and the call also fills
    // `search.value` with what to compare. Column and value must therefore be used as a pair.
    search.column = modGlobal::GetReferenceSearchColumn(value, reference, search.value);
    if (!search.column) {
        // No column suits the value: the reference's default search column is compared with the
        // value as given.
        search.column = reference.SearchColumn();
        search.value = value;
    }
    return search;
}

} // namespace

// Each field of the comma-separated list goes through three stages: find its column and reference,
// take its value (pairs first, then the data source), and decide whether it gets a condition.
// Conditions are joined by AND. An empty return can mean that no field was written, or that the
// criteria were judged invalid under p_bReturnEmptyCriteriaIfInvalid.
QString clsTable::GetFieldsQueryCriteria(const QString &p_strFieldsNames, bool p_bUseCompleteName,
                                         const std::shared_ptr<clsDataSource> &p_objDataSource,
                                         bool p_bExcludeEmptyFieldValues, bool p_bReturnEmptyCriteriaIfInvalid,
                                         Kestrel_MatchCriteria p_MatchCriteria, bool p_blnUseExtendedRelateIfPresent,
                                         bool p_blnForADOLocal, Kestrel_DatabaseType p_DBType,
                                         const com::Variant &p_vntFields) const
{
    const com::Variant pairs = normalizePairs(p_vntFields);
    kestrel::NameList excluded;
    {
        com::Variant list;
        // This reserved pair is an option, not a field: the columns it lists are not read from the
        // data source, though pairs may still give them a value.
        if (pairValue(pairs, QStringLiteral("@ExcludeDataSourceFields@"), list)) excluded = kestrel::NameList(list.toString());
    }
    const QString fieldNames =
        p_strFieldsNames.isEmpty() ? GetAllFieldNamesForQuery(false, false, true, false) : p_strFieldsNames;
    // Criteria applied to local ADO records are written with Jet literals, whatever DBMS the rows
    // came from.
    const Kestrel_DatabaseType literalKind = p_blnForADOLocal ? krxtMSJet : p_DBType;
    const auto references = References();

    QString result;
    // Becomes true once a field is compared with a value. Conditions written for fields without
    // value leave it false, so "A IS NULL AND B IS NULL" can be told from a real search at the
    // end.
    bool valueCriterion = false;
    for (const QString &field : fieldNames.split(QLatin1Char(','))) {
        // Stray commas do no harm: "A,,B" gives two fields.
        if (field.isEmpty()) continue;
        QString returnPath;
        const auto column = ColFieldEx(field, returnPath, false);
        if (!column)
            modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                         QStringLiteral("Il campo [") + field + QStringLiteral("] della tabella [")
                                             + ObjectName() + QStringLiteral("] non è stato identificato"));
        std::shared_ptr<clsDefReference> reference;
        // The field may be named by the reference itself or by the column that holds its OID; both
        // lead to the same reference.
        if (references->Exist(field)) reference = references->Item(field);
        else if (const QString name = SearchRefNameFromOIDField(field); !name.isEmpty()) reference = references->Item(name);

        // The value, from the pairs or else from the data source.
        std::shared_ptr<clsDefColumn> target = column;
        std::shared_ptr<clsDefColumn> searchColumn;
        // Starts as missing, not Null, which is a value a pair can hold. Whether a pair was found
        // is kept apart in `fromPairs`.
        com::Variant value = com::Variant::missing();
        bool fromPairs = pairValue(pairs, column->Name(), value);
        const bool excludedField = excluded.names(column->Name());
        if (fromPairs && reference) {
            const ReferenceSearch search = searchOnReference(*reference, value);
            searchColumn = search.column;
            // The value given under the column's name may be a code or description instead of an
            // OID, so column and value are both replaced.
            value = search.value;
        } else if (!fromPairs && reference) {
            com::Variant given;
            // A pair under the column's own name has been tried already and wins over one under
            // the reference's name.
            if (pairValue(pairs, reference->Name(), given)) {
                // A value given for the reference needs a code, description or custom OID column
                // to be compared with. Without one the call fails instead of building criteria
                // that ignore the value.
                if (reference->CodeColumnName().isEmpty() && reference->DescriptionColumnName().isEmpty()
                    && reference->CustomReferencedOIDName().isEmpty())
                    modGlobal::RaiseLibraryError(
                        this, krxrInvalidArgument,
                        QStringLiteral("Il criterio di ricerca dell'indice [") + fieldNames
                            + QStringLiteral("] nella tabella [") + ObjectName()
                            + QStringLiteral("] non può essere completato perchè è stato specificato il valore '")
                            + given.toString() + QStringLiteral("'")
                            + QStringLiteral(" i cui campi Codice e/o Descrizione non risultano definiti per la Reference [")
                            + reference->CompleteObjectName() + QLatin1Char(']'));
                const ReferenceSearch search = searchOnReference(*reference, given);
                searchColumn = search.column;
                value = search.value;
                // From here on the value counts as the caller's, so the data source is not asked
                // and cannot overwrite it.
                fromPairs = true;
            }
        }
        if (searchColumn) {
            target = searchColumn;
            // The path led to the field's own column and does not fit the search column that
            // replaces it.
            returnPath.clear();
        }
        if (!fromPairs) {
            // Null stays when there is no data source, the field is excluded, or the column has no
            // value there; the rules for empty fields then apply.
            value = com::Variant::null();
            if (p_objDataSource && !excludedField) {
                com::Variant read;
                QString name = column->Name();
                if (p_blnUseExtendedRelateIfPresent && !reference) {
                    const auto dsTable = p_objDataSource->Table();
                    const auto owner = column->Columns()->Table();
                    if (dsTable && owner && dsTable->ObjectName() != owner->ObjectName()) {
                        QString ignored;
                        if (const auto link = dsTable->References()->SearchByReferencedTableEx(owner->ObjectName(), false,
                                                                                               p_DBType, ignored)) {
                            // When the data source's table refers to this one, its rows may carry
                            // this table's column under a composed name: link "Customer" and
                            // column "Code" give "vy_CustomerCode". If that is not found, the name
                            // asked for by the caller is tried.
                            const QString relate = QStringLiteral("vy_") + link->Name() + column->Name();
                            name = dataSourceColumn(*p_objDataSource, relate, read) ? relate : field;
                        } else {
                            name = field;
                        }
                    }
                }
                if (dataSourceColumn(*p_objDataSource, name, read)) value = read;
            }
        }
        // Decoding comes before the tests for emptiness, so these and the literal see the same
        // decoded value.
        if (!target->CustomDataFormatDB().isEmpty() && !value.isMissing()) value = target->CustomFormatDecode(value);

        // Whether the field gets a criterion of its own.
        bool write = true;
        // In extended mode a value read from the data source takes this branch even when it is not
        // blank, so that criteria on the related row can be tried. A value from the pairs comes
        // here only when it is empty.
        const bool blankRules = noValue(value, target->DataTypeDB()) || (p_blnUseExtendedRelateIfPresent && !fromPairs);
        if (blankRules) {
            const QString parentOID = ParentOIDColumnName();
            std::shared_ptr<clsDefReference> own;
            if (!parentOID.isEmpty() && target->Name() == parentOID) {
                const bool noDataSource = !p_objDataSource || excludedField;
                if ((p_bReturnEmptyCriteriaIfInvalid || p_bExcludeEmptyFieldValues) && !hasPairs(pairs) && noDataSource) {
                    // With neither pairs nor a data source the parent cannot be searched for; the
                    // field goes on to the empty value step, which writes a null test or gives up
                    // on a required column.
                    write = true;
                } else if ((p_bReturnEmptyCriteriaIfInvalid || p_bExcludeEmptyFieldValues) && !hasPairs(pairs)
                           && p_objDataSource->Database() == Database() && p_objDataSource->ParentRowClosed()
                           && blankOrBlankText(clsDataSourceLibrary::GetParentOIDValue(*p_objDataSource))) {
                    // Without an open parent row nothing identifies the parent.
                    // A parent row open but not yet written has no OID:
                    // its unique fields (below) identify it instead.
                    write = !p_bExcludeEmptyFieldValues;
                } else {
                    const auto parent = ParentReference()->ReferencedTable();
                    // The parent is identified by its own unique fields. Without a data source its
                    // empty fields are left out, since nothing was there to say that they are
                    // empty.
                    const QString parentCriteria = parent->GetUniqueIndexesQueryCriteriaEx1(
                        p_bUseCompleteName, noDataSource ? nullptr : p_objDataSource,
                        noDataSource || p_bExcludeEmptyFieldValues, p_bReturnEmptyCriteriaIfInvalid, p_MatchCriteria,
                        p_blnUseExtendedRelateIfPresent, p_blnForADOLocal, p_DBType, pairs);
                    if (!parentCriteria.isEmpty()) {
                        // The bracket below brings its own leading space, hence no space after AND
                        // here. Criteria that begin with the parent's start with a space.
                        if (!result.isEmpty()) result += QStringLiteral(" AND");
                        result += QStringLiteral(" (") + parentCriteria + QLatin1Char(')');
                        // The parent's criteria replace the field's condition; adding a null test
                        // on the OID as well would exclude the very rows sought.
                        continue;
                    }
                    write = !(noDataSource || p_bExcludeEmptyFieldValues);
                }
            } else if (p_blnUseExtendedRelateIfPresent && references->ExistEx(field, own)) {
                const bool hasReference =
                    p_objDataSource && p_objDataSource->Table() && p_objDataSource->Table()->References()->Exist(own->Name());
                if (hasReference && blank(p_objDataSource->ColReferenceOID(own->Name()))) {
                    // The referenced row is not known, so only the pairs are used. The text serves
                    // as a test and is not added: the field's own condition is written if it is
                    // not empty, or if the reference is optional or empty fields are kept.
                    const QString byIndex = GetIndexRefQueryCriteriaEx(com::Variant(own->Name()), own->Name(),
                                                                       p_bUseCompleteName, nullptr, true, p_DBType, pairs);
                    write = !byIndex.isEmpty() || !(own->MinRequired() != 0 && p_bExcludeEmptyFieldValues);
                } else if (hasReference) {
                    const QString byIndex = GetIndexRefQueryCriteriaEx(
                        com::Variant(own->Name()), own->Name(), p_bUseCompleteName,
                        excludedField ? nullptr : p_objDataSource, p_bExcludeEmptyFieldValues, p_DBType, pairs);
                    // If the index gives nothing, `write` is still true and the field falls
                    // through to its own condition.
                    if (!byIndex.isEmpty()) {
                        if (!result.isEmpty()) result += QStringLiteral(" AND ");
                        result += QLatin1Char('(') + byIndex + QLatin1Char(')');
                        continue;
                    }
                }
            } else {
                write = !p_bExcludeEmptyFieldValues;
            }
        } else {
            const QString text = value.toString();
            if (text.isEmpty()) write = !p_bExcludeEmptyFieldValues;
            else if (p_MatchCriteria == omcMatchEqual) write = true;
            else if (textLike(target->DataTypeDB()) || target->DataTypeDB() == krxdBlob) write = true;
            else if (modOSWinUtil::IsNumericValue(value)) write = !(value.toDouble() == 0 && p_bExcludeEmptyFieldValues);
            else {
                const Kestrel_DataType type = target->DataTypeDB();
                // What is left is neither text nor number. With empty fields excluded, only a date
                // on a date or time column is kept.
                write = !p_bExcludeEmptyFieldValues
                    || (vb::IsDate(value) && (type == krxdDate || type == krxdTime || type == krxdDateTime));
            }
        }
        if (!write) continue;

        if (!result.isEmpty()) result += QStringLiteral(" AND ");
        QString name;
        // The search column is written with its complete name even when short names were asked
        // for, because it need not belong to this table.
        if (searchColumn) name = searchColumn->CompleteObjectName();
        else if (p_bUseCompleteName)
            name = (returnPath.isEmpty() ? QString() : returnPath + QLatin1Char('.')) + target->CompleteObjectName();
        else name = field.contains(QLatin1Char('.')) ? target->Name() : field;

        const Kestrel_DataType type = target->DataTypeDB();
        if (noValue(value, type)) {
            // A required column without value can match no row, so the whole result is discarded,
            // conditions already built included.
            if (p_bReturnEmptyCriteriaIfInvalid && target->Required()) return {};
            // An ADO filter tests for null with =NULL, whereas in SQL that comparison is true for
            // no row.
            result += name + (p_blnForADOLocal ? QStringLiteral("=NULL") : QStringLiteral(" IS NULL"));
            continue;
        }
        if (emptyText(value, type) && p_MatchCriteria == omcMatchEqual) {
            // One archive stores Null where a copy of its row stores the
            // empty text: both are the same key.
            valueCriterion = true;
            // The brackets matter in SQL: AND binds tighter than OR, so "A=1 AND B='' OR B IS
            // NULL" would pick rows with any A. An ADO filter cannot join such an OR group to
            // other conditions by AND, so locally only the empty text is compared.
            if (p_blnForADOLocal) result += name + QStringLiteral("=''");
            else result += QLatin1Char('(') + name + QStringLiteral("='' OR ") + name + QStringLiteral(" IS NULL)");
            continue;
        }
        const auto literal = [&](const com::Variant &v) {
            return modGlobal::FormatQueryParameter(v, type, literalKind, false);
        };
        valueCriterion = true;
        // For "Ro" the initial match searches Ro% and the other partial modes %Ro%. The wildcards
        // are added before the literal is made, so they end up inside its quotes. Large texts and
        // blobs that get past these two cases use Like without added wildcards. A literal that
        // comes out as NULL must be written IS NULL, as "=NULL" would find nothing.
        if (textLike(type) && p_MatchCriteria == omcStrMatchInitial)
            result += name + QStringLiteral(" Like ") + literal(com::Variant(value.toString() + QLatin1Char('%')));
        else if (textLike(type) && p_MatchCriteria != omcMatchEqual)
            result += name + QStringLiteral(" Like ")
                + literal(com::Variant(QLatin1Char('%') + value.toString() + QLatin1Char('%')));
        else if (type == krxdLargeText || type == krxdBlob)
            result += name + QStringLiteral(" Like ") + literal(value);
        else if (const QString text = literal(value); text == QLatin1String("NULL"))
            result += name + QStringLiteral(" IS NULL");
        else
            result += name + QLatin1Char('=') + text;
    }
    // Null tests alone would pick every row with those fields empty, not a particular one, so a
    // caller that asked for valid criteria gets the empty text instead.
    if (!valueCriterion && p_bReturnEmptyCriteriaIfInvalid) return {};
    return result;
}
