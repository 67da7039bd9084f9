// Query fields from data paths: each path of a field list, an expression or
// a criterion becomes a field of the SQL text, qualified by the alias of the
// table it lives in, with the tables it passes through joined into the
// query. The query-expression translator asks this for every word it meets.

#include "table/clsTable.h"

#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/queryText.h"
#include "table/queryTranslator_p.h"
#include "table/tableCompose_p.h"
#include "util/modGlobal_errors.h"
#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using kestrel::query::FieldRequest;
using kestrel::query::FieldResult;

namespace {

/// The table side of a translation: words are made fields of this table,
/// the functions' sub-queries are composed over it.
class TableTranslatorHost final : public kestrel::query::TranslatorHost {
public:
    /// \a fields holds what every word of the expression shares: the join
    /// texts, the selection, the engine and the schema.
    TableTranslatorHost(const clsTable &table, const FieldRequest &fields) : m_table(table), m_fields(fields) {}

    // Resolves one word of the expression. What all words share is copied from m_fields, and the
    // arguments set what can differ from word to word; no rename is set, so a word gets no alias
    // from the request.
    kestrel::query::WordField buildField(const QString &word, bool disableAsRename, bool disableNestedQuery,
                                         bool adjustForCompare, int subQueryLevel) override
    {
        // The count starts from zero for every word. The request holds a pointer to this local, so
        // it must not be kept beyond the call.
        int16_t nested = 0;
        FieldRequest request = m_fields;
        request.disableAsRename = disableAsRename;
        request.disableNestedQuery = disableNestedQuery;
        request.adjustForCompare = adjustForCompare;
        request.subQueryLevel = subQueryLevel;
        request.nestedReferences = &nested;
        const FieldResult field = clsTableInternal::BuildQueryField(m_table, word, request);
        kestrel::query::WordField result;
        result.text = field.text;
        result.nodeType = field.nodeType;
        // A word that resolves to no column leaves both flags at their defaults.
        if (const auto &column = field.object.column) {
            result.booleanColumn = column->DataTypeDB() == krxdBoolean;
            result.textColumn = column->StringFieldTypeDB();
        }
        return result;
    }

    // Composes a whole query over the same table for a function inside an expression. The switches
    // strip it to the fields passed in: no system or count fields, no external paths, no default
    // order.
    QString composeSubQuery(const QString &fields, const QString &where, const QString &shapeTableList,
                            int nestingLevel) override
    {
        kestrel::query::QueryCommand command;
        command.selFields = fields;
        command.completeInfo = oqoSimple;
        command.excludeAllSysFields = vybTrue;
        command.excludeMultipleReferenceCountFields = vybTrue;
        command.shapeTableList = shapeTableList;
        command.where = where;
        command.joinChildTableSupport = m_fields.joinChildTableSupport;
        command.disableDefaultOrderBy = true;
        command.dbType = m_fields.dbType;
        command.userSchema = m_fields.userSchema;
        command.excludeExternalPathFields = true;
        // Nested queries are turned off inside the sub-query, whatever the outer expression
        // allows.
        command.disableNestedQuery = true;
        command.excludeInvisibleFields = true;
        // Hands the depth on, because fields inside a sub-query are built differently: the
        // dpntSwitchTable case of buildField joins another table only at level zero or below.
        command.nestingLevel = nestingLevel;
        return clsTableLibrary::ComposeQueryCommand(m_table, command);
    }

    QString customFieldExpression(const QString &definition) override
    {
        // The false turns off the adjustment for comparisons, which the dpntRedefined case of
        // buildField takes from its request instead.
        return modGlobal::GetCustomFieldExpression(definition, m_table, m_fields.dbType, false, {}, true);
    }

    QString objectName() const override { return m_table.ObjectName(); }
    QString oidColumnName() const override { return m_table.OIDColumnName(); }

private:
    // Held by reference, so the table must outlive the host; TranslateQueryExpression keeps the
    // host on its stack for a single translation.
    const clsTable &m_table;
    // The copy still points to the caller's join texts and field list, so the joins needed by one
    // word are seen by the next.
    const FieldRequest m_fields;
};

// Resolves the first step of the path and, when the path goes on, passes the rest to the table or
// reference it leads to. Both join texts must be given, as they are dereferenced without a test.
// Call it through BuildQueryField, which sets the full path used in the error text.
FieldResult buildField(const clsTable &table, const QString &path, const FieldRequest &request)
{
    bool start = true;
    DataPathObject object;
    QString next, real, base, inQuery, rename, extension, criteria;
    const Kestrel_DataPathNodeType type = table.GetNextDataPathItem(path, object, next, start, request.rename, real,
                                                                    base, inQuery, rename, extension, criteria,
                                                                    request.dbType, true);
    // The node type describes the first step. The child and other-table cases replace the object
    // with the one found at the end of the path but leave the type as it is; the reference and
    // container cases replace the whole result.
    FieldResult result{{}, type, object};
    // The extension follows the alias, so it must be added after withAlias.
    const auto withExtension = [&extension](QString field) {
        return extension.isEmpty() ? field : field + QLatin1Char(' ') + extension;
    };
    QString &joinFrom = *request.joinFrom;
    QString &joinWhere = *request.joinWhere;
    switch (type) {
    case dpntColumn: {
        const auto owner = object.column->Columns()->Table();
        // The column may be inherited, and its owner is then a parent that has to be in the query
        // before the field can be qualified by its alias.
        clsTableInternal::AddParentJoins(table, *owner, joinFrom, joinWhere, request.tablePrefix,
                                         request.joinChildTableSupport, request.dbType, request.userSchema);
        QString field = object.column->DefinitionForQuery(request.adjustForCompare, request.tablePrefix, true,
                                                          request.dbType);
        // The name used here is the one returned by the path analysis, which was given the
        // requested rename.
        if (!request.disableAsRename && !rename.isEmpty()) field = kestrel::query::withAlias(field, rename, request.dbType);
        result.text = withExtension(field);
        break;
    }
    case dpntReference: {
        FieldRequest step = request;
        step.rename = rename;
        // When the path ends at the reference itself, nothing follows and `real` names the field
        // instead. Without a field list the text comes back in the result.
        result = clsTableInternal::BuildReferenceQueryField(table, object.reference, next.isEmpty() ? real : next,
                                                            step, nullptr);
        break;
    }
    case dpntContainer: {
        FieldRequest step = request;
        step.rename = rename;
        result = clsTableInternal::BuildContainerQueryField(table, object.reference, next, step);
        break;
    }
    case dpntRedefined: {
        const auto &column = object.column;
        // Must stay a named local: it lasts to the end of the case and so covers both the reading
        // of the definition and its translation, while a temporary would end at once.
        const ExpandingDefinition expanding(*column);
        // Calculated and selection columns hold SQL already, so only their functions are
        // translated; the other definitions first become an expression of this table's fields.
        QString expression = column->CustomCalculateField() || column->CustomQuerySelectionField()
            ? modGlobal::TranslateSQLFunctions(next, request.dbType)
            : modGlobal::GetCustomFieldExpression(next, table, request.dbType, request.adjustForCompare, {}, true);
        // The words of the definition come back to this function through the translator host, and
        // their joins go into the same texts. The level restarts at 0, so tables named in the
        // definition can be joined.
        expression = clsTableLibrary::TranslateQueryExpression(
            table, expression, joinFrom, joinWhere, true, request.joinChildTableSupport, request.tablePrefix,
            request.disableNestedQuery, request.dbType, request.userSchema, request.fieldList, request.element, {},
            request.originalCriteria, 0);
        if (column->QueryField()) expression = QLatin1Char('(') + expression + QLatin1Char(')');
        // The caller's rename wins over the one found in the path.
        const QString alias = request.rename.isEmpty() ? rename : request.rename;
        // The parentheses make the expression one operand before the alias: a+b becomes (a+b) AS
        // x.
        if (!alias.isEmpty() && !request.disableAsRename)
            expression = kestrel::query::withAlias(QLatin1Char('(') + expression + QLatin1Char(')'), alias, request.dbType);
        result.text = withExtension(expression);
        break;
    }
    case dpntChild: {
        // The child is joined first, then the rest of the path is resolved on it as if it were the
        // starting table.
        clsTableInternal::AddChildJoins(table, *object.table, joinFrom, joinWhere, request.tablePrefix,
                                        request.joinChildTableSupport, request.dbType, request.userSchema);
        FieldRequest step = request;
        step.rename = rename;
        // From here on a name that is not found raises an error instead of being passed on as
        // text.
        step.withinPath = true;
        const FieldResult inner = clsTableInternal::BuildQueryField(*object.table, next, step);
        result.text = inner.text;
        result.object = inner.object;
        break;
    }
    case dpntSwitchTable: {
        const auto &other = object.table;
        // Inside a sub-query the other table is not added to the joins; the path goes out as text
        // with the table prefix.
        bool join = request.subQueryLevel <= 0;
        if (join && request.adjustForCompare) {
            // In a comparison the table is joined only if the path names it by name, object name
            // or alias, or names none, and the caller's original where does not already mention
            // it.
            const bool named = base.isEmpty() || base.compare(other->Name(), Qt::CaseInsensitive) == 0
                || base.compare(other->ObjectName(), Qt::CaseInsensitive) == 0
                || base.compare(other->AliasName(request.tablePrefix, true), Qt::CaseInsensitive) == 0;
            const QString originalWhere = kestrel::query::originalCriteriaOf(request.originalCriteria, oqeSelWhere);
            join = named
                && !originalWhere.contains(other->NameForQuery(request.tablePrefix, request.dbType, request.userSchema),
                                           Qt::CaseInsensitive);
        }
        if (join) {
            // Both condition arguments are empty: the table enters the query without a link to
            // this one, so the caller's criteria have to relate the two.
            clsTableInternal::AppendJoin(joinFrom, other->NameForQuery(request.tablePrefix, request.dbType,
                                                                       request.userSchema),
                                         joinWhere, {}, {}, request.dbType);
            FieldRequest step = request;
            step.withinPath = true;
            const FieldResult inner = clsTableInternal::BuildQueryField(*other, next, step);
            result.text = inner.text;
            result.object = inner.object;
        } else {
            result.text = request.tablePrefix + path;
        }
        break;
    }
    case dpntUnknown: {
        // A path that went through a reference, a container or another
        // table and then names nothing is wrong, not a text to pass on.
        if (request.withinPath) {
            modGlobal::RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                                         QStringLiteral("Percorso dati [") + request.fullPath
                                             + QStringLiteral("] non valido, [") + path
                                             + QStringLiteral("] non identificato nella tabella [")
                                             + table.ObjectName() + QLatin1Char(']'));
        }
        // What is still unknown may name a table that the query lacks. With joinFrom
        // "Orders,Customers AS C", the base Orders is found between commas and C after the alias
        // keyword, so neither is added again; another base is, outside sub-queries.
        if (request.subQueryLevel == 0 && !base.isEmpty() && base.compare(table.ObjectName(), Qt::CaseInsensitive) != 0
            && !(QLatin1Char(',') + joinFrom + QLatin1Char(','))
                    .contains(QLatin1Char(',') + base + QLatin1Char(','), Qt::CaseInsensitive)
            && !(joinFrom + QLatin1Char(',')).contains(modGlobal::GetAliasKeyword(request.dbType) + base + QLatin1Char(','),
                                                      Qt::CaseInsensitive)) {
            // An outer join needs a condition, and none can be derived for a table known just by
            // its name, so this mode reports an error.
            if (request.joinChildTableSupport) {
                modOSWinUtil::RaiseErrorMsg(&table,
                                            QStringLiteral("Impossibile aggiungere il campo [") + path
                                                + QStringLiteral("] alla query della tabella [") + table.Name()
                                                + QStringLiteral("] ")
                                                + QStringLiteral("nella modalità OUTER JOIN di supporto per le tabelle "
                                                                 "Child, non è stato possibile identificare il criterio ")
                                                + QStringLiteral("di connessione tra tabelle"));
            }
            // Stands in for the join conditions, so the caller's where text stays unchanged.
            QString ignored;
            clsTableInternal::AppendJoin(joinFrom, base, ignored, {}, {}, request.dbType);
        }
        // Anything not recognised passes through as it was written, so constants and SQL words
        // survive the translation. With a rename it becomes "(text) AS name".
        QString field = path;
        if (!request.rename.isEmpty() && !request.disableAsRename)
            field = kestrel::query::withAlias(QLatin1Char('(') + path + QLatin1Char(')'), request.rename, request.dbType);
        result.text = withExtension(field);
        break;
    }
    }
    return result;
}

} // namespace

// Entry point for every path, also for the steps that buildField passes on to another table. It
// keeps the full path for the error text and records where a failure happened.
FieldResult clsTableInternal::BuildQueryField(const clsTable &table, const QString &path, const FieldRequest &request)
{
    FieldRequest own = request;
    // Filled by the outermost call only; the inner ones inherit it, so an error deep in the path
    // still quotes the path as it was first asked.
    if (own.fullPath.isEmpty()) own.fullPath = path;
    try {
        // If Customer.Zip fails on Zip, the inner call writes "[Zip] in [Customers]" and the outer
        // one puts "[Customer.Zip] in [Orders]" before it. Exceptions of other types pass without
        // a trace.
        return buildField(table, path, own);
    } catch (const com::ComError &) {
        // The path joins the trail of failed conversions, newest first.
        modGlobal::SetErrorTrail(QLatin1Char('[') + path + QStringLiteral("] in [") + table.Name()
                                 + QStringLiteral("], ") + modGlobal::GetErrorTrail());
        // Rethrows the same exception, so the caller sees the original error and finds the trail
        // beside it.
        throw;
    }
}

// Divides the arguments between the host, which turns words into fields, and the translator, which
// reads the expression. joinFrom and joinWhere are both input and output: the joins found are
// added to what they hold.
QString clsTableLibrary::TranslateQueryExpression(const clsTable &table, const QString &expression, QString &joinFrom,
                                                  QString &joinWhere, bool criteria, bool joinChildTableSupport,
                                                  const QString &tablePrefix, bool disableNestedQuery,
                                                  Kestrel_DatabaseType dbType, const QString &userSchema,
                                                  QStringList *fieldList, Kestrel_QueryElements element,
                                                  const QString &groupBy, const com::Variant &originalCriteria,
                                                  int nestingLevel)
{
    FieldRequest fields;
    fields.joinFrom = &joinFrom;
    fields.joinWhere = &joinWhere;
    fields.fieldList = fieldList;
    fields.joinChildTableSupport = joinChildTableSupport;
    fields.tablePrefix = tablePrefix;
    fields.dbType = dbType;
    fields.userSchema = userSchema;
    // Engine, schema, element and original criteria go to both sides and must agree.
    // disableNestedQuery and the level go to the translator alone, because the host receives them
    // with each word.
    fields.originalCriteria = originalCriteria;
    fields.element = element;
    TableTranslatorHost host(table, fields);
    kestrel::query::TranslateRequest request;
    request.expression = expression;
    request.criteria = criteria;
    request.disableNestedQuery = disableNestedQuery;
    request.dbType = dbType;
    request.userSchema = userSchema;
    request.element = element;
    request.groupBy = groupBy;
    request.originalCriteria = originalCriteria;
    request.nestingLevel = nestingLevel;
    return kestrel::query::translateQueryExpression(host, request);
}

// Translates each entry in place, from the last to the first, with all joins gathered in the same
// two texts. An empty list leaves everything unchanged.
void clsTableInternal::TranslateExpressionList(const clsTable &table, QString &joinFrom, QString &joinWhere,
                                               QStringList &list, bool criteria, bool joinChildTableSupport,
                                               bool disableNestedQuery, Kestrel_DatabaseType dbType,
                                               const QString &userSchema, Kestrel_QueryElements element,
                                               const com::Variant &originalCriteria, const QString &tablePrefix)
{
    // Goes by index because the callee also gets a pointer to this list and may write to it. The
    // entry is passed as a trimmed copy, so such a write does not touch the text being translated.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        list[i] = TranslateQueryExpression(table, list[i].trimmed(), joinFrom, joinWhere, criteria,
                                           joinChildTableSupport, tablePrefix, disableNestedQuery, dbType, userSchema,
                                           &list, element, {}, originalCriteria, 0);
    }
}

// Puts the built field in place of the entry that asked for it, searching from the end and
// changing one entry at most. The result is false when there is no list or no entry matches, so
// the caller knows that nothing was placed.
bool clsTableInternal::ReplaceFieldListItem(const clsDefReference &reference, QStringList *fieldList,
                                            const QString &name, const QString &item)
{
    if (!fieldList) return false;
    const QString upperName = name.toUpper();
    const QString upperItem = item.toUpper();
    for (qsizetype i = fieldList->size() - 1; i >= 0; --i) {
        const QString element = (*fieldList)[i].trimmed().toUpper();
        // An entry that differs by case or outer blanks is still rewritten, so the list ends up
        // with the exact text of the item.
        if (element == upperItem) {
            (*fieldList)[i] = item;
            return true;
        }
        if (element == reference.Name().toUpper() || element == reference.CompleteName().toUpper()
            || element == reference.CompleteObjectName().toUpper()
            || element == reference.CompleteAliasName({}, true).toUpper()
            || element == (reference.ReferencedTableName() + QLatin1Char('.') + name).toUpper()) {
            // An entry that names the reference as a whole stands for its default field. It is
            // replaced when that is the field being built; for another field of the reference the
            // search goes on.
            if (upperName == reference.Name().toUpper() || upperName == reference.DefaultName().toUpper()) {
                (*fieldList)[i] = item;
                return true;
            }
            continue;
        }
        // Runs of blanks inside the entry are reduced to one, so "Code   AS  X" matches the item
        // "Code AS X". The item itself is only trimmed.
        QString single = element;
        while (single.contains(QLatin1String("  "))) single.replace(QLatin1String("  "), QLatin1String(" "));
        if (single == item.trimmed().toUpper()) {
            (*fieldList)[i] = item;
            return true;
        }
    }
    return false;
}

// Packs the long argument list into a request for BuildQueryField. The join texts are extended in
// place; the type and object are written after success, so an exception leaves them as they were.
QString clsTable::AdjustFieldForQueryEx1(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                         const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                         bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                         const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                         Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                         Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject,
                                         const com::Variant &p_arrOriginalSelCriteriaForFunctions,
                                         bool p_blnAdjustForCompare) const
{
    // Each call from outside starts a new count of nested references.
    int16_t nested = 0;
    FieldRequest request;
    request.joinFrom = &p_strJoinFrom;
    request.joinWhere = &p_strJoinWhere;
    request.rename = p_strRenameInQuery;
    request.fieldList = p_arrFieldList;
    request.disableAsRename = p_blnDisableAsRename;
    request.joinChildTableSupport = p_blnJoinChildTableSupport;
    request.tablePrefix = p_strTablePrefix;
    request.disableNestedQuery = p_blnDisableNestedQuery;
    request.dbType = p_DBType;
    request.userSchema = p_strUserSchema;
    request.originalCriteria = p_arrOriginalSelCriteriaForFunctions;
    request.adjustForCompare = p_blnAdjustForCompare;
    request.nestedReferences = &nested;
    const FieldResult result = clsTableInternal::BuildQueryField(*this, p_strDataPath, request);
    p_RetObjectType = result.nodeType;
    p_objRetObject = result.object;
    return result.text;
}

QString clsTable::AdjustFieldForQueryEx(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                        const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                        bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                        const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                        Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                        Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject,
                                        const com::Variant &p_arrOriginalSelCriteriaForFunctions) const
{
    // The final false means the field is not adjusted for a comparison; call the Ex1 form when it
    // will stand in a criterion.
    return AdjustFieldForQueryEx1(p_strDataPath, p_strJoinFrom, p_strJoinWhere, p_strRenameInQuery, p_arrFieldList,
                                  p_blnDisableAsRename, p_blnJoinChildTableSupport, p_strTablePrefix,
                                  p_blnDisableNestedQuery, p_DBType, p_strUserSchema, p_RetObjectType, p_objRetObject,
                                  p_arrOriginalSelCriteriaForFunctions, false);
}

QString clsTable::AdjustFieldForQuery(const QString &p_strDataPath, QString &p_strJoinFrom, QString &p_strJoinWhere,
                                      const QString &p_strRenameInQuery, QStringList *p_arrFieldList,
                                      bool p_blnDisableAsRename, bool p_blnJoinChildTableSupport,
                                      const QString &p_strTablePrefix, bool p_blnDisableNestedQuery,
                                      Kestrel_DatabaseType p_DBType, const QString &p_strUserSchema,
                                      Kestrel_DataPathNodeType &p_RetObjectType, DataPathObject &p_objRetObject) const
{
    // Passes the original criteria as a missing argument, which differs from passing an empty
    // text.
    return AdjustFieldForQueryEx(p_strDataPath, p_strJoinFrom, p_strJoinWhere, p_strRenameInQuery, p_arrFieldList,
                                 p_blnDisableAsRename, p_blnJoinChildTableSupport, p_strTablePrefix,
                                 p_blnDisableNestedQuery, p_DBType, p_strUserSchema, p_RetObjectType, p_objRetObject,
                                 com::Variant::missing());
}

// Gives each data path in the list an alias, or drops the paths when asked to; names without a dot
// stay as they are. The split takes every comma, unlike parseFieldList, so the list must hold
// names and paths, not calls with several arguments.
QString clsTable::AdjustFieldsAliasForSelection(const QString &p_strFields, bool p_blnEscludeDataPath) const
{
    QStringList items = p_strFields.split(QLatin1Char(','));
    for (QString &item : items) {
        if (!item.contains(QLatin1Char('.'))) continue;
        if (p_blnEscludeDataPath) {
            // Emptied, not removed, while the loop runs: "A,B.C,D" becomes "A,,D", and the
            // replacement of double commas at the end makes it "A,D".
            item.clear();
        } else if (!item.trimmed().contains(QLatin1Char(' '))) {
            // Reached when the item has no inner blank, so one that already carries an alias is
            // left alone. The object, type and path returned by the conversion are not used.
            DataPathObject object;
            Kestrel_DataPathNodeType type = dpntUnknown;
            QString objectPath;
            item += QStringLiteral(" AS ") + ConvertDataPathToAlias(item, object, type, objectPath);
        }
    }
    QString result = items.join(QLatin1Char(','));
    if (p_blnEscludeDataPath) {
        while (result.contains(QLatin1String(",,"))) result.replace(QLatin1String(",,"), QLatin1String(","));
    }
    return result;
}
