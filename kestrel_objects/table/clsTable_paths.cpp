// Data paths: the dotted names by which a query reaches, from one table,
// the columns of its parents, of the tables its references lead to, of its
// children, of the tables that refer to it and of any table of the
// database. Every walker of a path steps through it with GetNextDataPathItem,
// each step on the table the previous one reached.

#include "table/clsTable.h"

#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

namespace {

/// The first segment of a path and what follows its dot.
std::pair<QString, QString> splitFirst(const QString &path)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) return {modGlobal::RemoveNameDelimiters(path), {}};
    return {modGlobal::RemoveNameDelimiters(path.left(dot)), path.mid(dot + 1)};
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// The first table of the database with that object name, or whose alias
/// ends the name ("TBL_" and its number).
std::shared_ptr<clsTable> tableNamed(const clsTable &table, const QString &name)
{
    std::shared_ptr<clsTable> found;
    return clsTableInternal::FindTable(table, name, found) ? found : nullptr;
}

/// The table's object name or one of its ancestors' (any case).
bool namesTableOrParent(const clsTable &table, const QString &name)
{
    if (sameName(name, table.ObjectName())) return true;
    for (auto parent = table.ParentTable(); parent; parent = parent->ParentTable()) {
        if (sameName(name, parent->ObjectName())) return true;
    }
    return false;
}

} // namespace

Kestrel_DataPathNodeType clsTable::GetNextDataPathItem(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                       QString &p_strRetNextPath, bool &p_blnStartNode,
                                                       const QString &p_strRenameInQuery,
                                                       QString &p_strRetRealColumnDefinition,
                                                       QString &p_strRetBaseObjectName, QString &p_strRetColumnInQuery,
                                                       QString &p_strRetAsRename, QString &p_strRetFieldExt,
                                                       QString &p_strRetNodeSearchCryteria,
                                                       Kestrel_DatabaseType p_DBType,
                                                       bool p_blnCompleteNextPathIfNeeded) const
{
    p_objRetObject = {};
    p_strRetNextPath.clear();
    p_strRetRealColumnDefinition.clear();
    p_strRetBaseObjectName.clear();
    p_strRetColumnInQuery.clear();
    p_strRetFieldExt.clear();
    p_strRetNodeSearchCryteria.clear();
    p_strRetAsRename = p_strRenameInQuery;
    const bool startNode = p_blnStartNode;
    p_blnStartNode = false;

    // The first step, unless it only names this table.
    auto [step, rest] = splitFirst(p_strDataPath);
    p_strRetBaseObjectName = ObjectName();
    if (!rest.isEmpty()) {
        bool qualifier = false;
        if (sameName(step, AliasName({}, true))) {
            qualifier = true;
        } else if (startNode && namesTableOrParent(*this, step)) {
            qualifier = true;
            p_strRetBaseObjectName = step;
        } else if (startNode && sameName(step, Name())) {
            if (const auto other = tableNamed(*this, step)) {
                p_strRetBaseObjectName = step;
                p_objRetObject.table = other;
                p_strRetNextPath = rest;
                return dpntSwitchTable;
            }
            qualifier = true;
            p_strRetBaseObjectName = step;
        }
        if (qualifier) std::tie(step, rest) = splitFirst(rest);
    }

    // The rename and the field extension of the last step.
    if (rest.isEmpty()) {
        const qsizetype as = step.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
        if (as >= 0) {
            if (p_strRetAsRename.isEmpty())
                p_strRetAsRename = modGlobal::RemoveNameDelimiters(step.mid(as + 4).trimmed());
            step = step.left(as).trimmed();
        } else if (const qsizetype blank = step.indexOf(QLatin1Char(' ')); blank >= 0) {
            if (p_strRetAsRename.isEmpty())
                p_strRetAsRename = modGlobal::RemoveNameDelimiters(step.mid(blank + 1).trimmed());
            step = step.left(blank);
        }
        if (const qsizetype blank = step.indexOf(QLatin1Char(' ')); blank >= 0) {
            p_strRetFieldExt = step.mid(blank + 1).trimmed();
            step = step.left(blank);
        }
    }
    p_strRetNextPath = rest;

    Kestrel_DataPathNodeType type = dpntUnknown;
    QString returnPath;
    std::shared_ptr<clsDefColumn> column;
    if (SearchColInTableChainEx(step, false, column)) {
        p_objRetObject.column = column;
        type = dpntColumn;
        if (column->CustomField()) {
            type = dpntRedefined;
            p_strRetRealColumnDefinition = column->CustomDefinition();
            if (p_blnCompleteNextPathIfNeeded) p_strRetNextPath = p_strRetRealColumnDefinition;
            if (p_strRetAsRename.isEmpty()) p_strRetAsRename = step;
        }
    } else if (const auto reference = SearchReferenceDefinitionEx2(step, p_strRetRealColumnDefinition,
                                                                   p_strRetColumnInQuery, false, p_DBType, returnPath,
                                                                   false, true)) {
        type = dpntReference;
        p_objRetObject.reference = reference;
        // "Container.Reference" written as two steps names the container.
        if (!p_strDataPath.startsWith(reference->Name(), Qt::CaseInsensitive) && rest.count(QLatin1Char('.')) >= 1) {
            QString ignored;
            const QString twoSteps = step + QLatin1Char('.') + splitFirst(rest).first;
            if (const auto container =
                    clsTableInternal::FindContainerReference(*this, com::Variant(twoSteps), false, ignored, vybFalse)) {
                p_objRetObject.reference = container;
                type = dpntContainer;
            }
        }
    } else if (const auto child = SearchChild(step, true)) {
        type = dpntChild;
        p_objRetObject.table = child;
    } else if (const auto container = clsTableInternal::FindContainerReference(*this, com::Variant(step), false,
                                                                              returnPath, vybDefault)) {
        type = dpntContainer;
        p_objRetObject.reference = container;
    } else {
        const auto other = tableNamed(*this, step);
        if (other
            && (sameName(step, other->ObjectName()) || sameName(step, other->AliasName({}, true)))) {
            type = dpntSwitchTable;
            p_strRetBaseObjectName = step;
            p_objRetObject.table = other;
            // A cross-reference table between two other tables stands for its container side.
            if (other->CrossReferenceTable()) {
                const auto containerSide = other->ContainerTableReference();
                const auto referencedSide = other->ReferencedTableReference();
                if (!sameName(containerSide->ReferencedObjectName(), referencedSide->ReferencedObjectName())) {
                    std::shared_ptr<clsDefReference> side;
                    if (sameName(containerSide->ReferencedObjectName(), ObjectName())) side = containerSide;
                    else if (sameName(referencedSide->ReferencedObjectName(), ObjectName())) side = referencedSide;
                    if (side) {
                        type = dpntContainer;
                        p_objRetObject = {};
                        p_objRetObject.reference = side;
                    }
                }
            }
        } else {
            if (rest.contains(QLatin1Char('.'))) {
                p_strRetBaseObjectName = step;
                step = splitFirst(rest).first;
            }
            p_strRetRealColumnDefinition = step;
        }
    }

    if (type == dpntReference) {
        const auto &reference = p_objRetObject.reference;
        if (rest.isEmpty()) {
            if (p_blnCompleteNextPathIfNeeded)
                p_strRetNextPath = (returnPath.isEmpty() ? QString() : returnPath + QLatin1Char('.'))
                    + p_strRetRealColumnDefinition;
            if (p_strRetAsRename.isEmpty()) p_strRetAsRename = step;
        } else if (!returnPath.isEmpty()) {
            p_strRetNextPath = returnPath + QLatin1Char('.') + rest;
        }
        Q_UNUSED(reference);
    } else if (type == dpntContainer) {
        auto reference = p_objRetObject.reference;
        const QString complete = reference->CompleteObjectName() + QLatin1Char('.');
        if (p_strDataPath.startsWith(complete, Qt::CaseInsensitive)) {
            p_strRetNextPath = p_strDataPath.mid(complete.size());
        } else if (p_strRetNextPath.contains(QLatin1Char('.'))) {
            const auto [next, after] = splitFirst(p_strRetNextPath);
            if (const auto named = ContainerReferenced(com::Variant(step + QLatin1Char('.') + next), false)) {
                reference = named;
                p_objRetObject.reference = named;
                p_strRetNextPath = after;
            }
        }
        if (!returnPath.isEmpty())
            p_strRetNextPath = p_strRetNextPath.isEmpty() ? returnPath : returnPath + QLatin1Char('.') + p_strRetNextPath;
        p_strRetBaseObjectName = reference->CompleteObjectName();
        p_strRetRealColumnDefinition = reference->Name();
    }

    if ((type == dpntColumn || type == dpntRedefined) && p_objRetObject.column && !rest.isEmpty()) {
        modGlobal::RaiseLibraryError(ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("Percorso dati [") + p_strDataPath + QStringLiteral("] non valido,")
                                         + QStringLiteral("il campo [") + step
                                         + (type == dpntRedefined ? QStringLiteral("] di tipo Custom (ridefinito) ")
                                                                  : QStringLiteral("] che identifica una colonna effettiva "))
                                         + QLatin1Char('[') + p_objRetObject.column->CompleteObjectName()
                                         + QStringLiteral("] deve essere l'ultimo elemento del percorso"));
    }
    return type;
}

Kestrel_DataPathNodeType clsTable::GetNextDataPathNode(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                       QString &p_strRetNextPath) const
{
    bool start = true;
    QString real, base, inQuery, rename, extension, criteria;
    return GetNextDataPathItem(p_strDataPath, p_objRetObject, p_strRetNextPath, start, {}, real, base, inQuery, rename,
                               extension, criteria, krxtMSJet, false);
}

Kestrel_DataPathNodeType clsTable::GetNextDataPathNodeEx(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                                         QString &p_strRetNextPath, bool &p_blnStartNode,
                                                         const QString &p_strRenameInQuery,
                                                         QString &p_strRetRealColumnDefinition,
                                                         QString &p_strRetBaseObjectName,
                                                         QString &p_strRetColumnInQuery, QString &p_strRetAsRename,
                                                         QString &p_strRetFieldExt,
                                                         QString &p_strRetNodeSearchCryteria) const
{
    return GetNextDataPathItem(p_strDataPath, p_objRetObject, p_strRetNextPath, p_blnStartNode, p_strRenameInQuery,
                               p_strRetRealColumnDefinition, p_strRetBaseObjectName, p_strRetColumnInQuery,
                               p_strRetAsRename, p_strRetFieldExt, p_strRetNodeSearchCryteria, krxtMSJet, false);
}

QString clsTable::SplitFieldNameEx(const QString &p_strFieldName, QString &p_strTableName, QString &p_strAsNameForQuery,
                                   QString &p_strNextPath) const
{
    QString field;
    const qsizetype dot = p_strFieldName.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        p_strTableName = p_strFieldName.left(dot);
        const QString remainder = modGlobal::RemoveNameDelimiters(p_strFieldName.mid(dot + 1));
        const qsizetype next = remainder.indexOf(QLatin1Char('.'));
        if (next >= 0) {
            p_strNextPath = remainder.mid(next + 1);
            field = remainder.left(next);
        } else {
            p_strNextPath.clear();
            field = remainder;
        }
    } else {
        p_strTableName.clear();
        p_strNextPath.clear();
        field = modGlobal::RemoveNameDelimiters(p_strFieldName);
    }
    const qsizetype as = field.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0) {
        p_strAsNameForQuery = modGlobal::RemoveNameDelimiters(field.mid(as + 4).trimmed());
        field = field.left(as).trimmed();
    } else {
        // A single blank, not the last character, before one more word.
        const qsizetype blank = field.indexOf(QLatin1Char(' '));
        if (blank >= 0 && blank < field.size() - 1 && !field.mid(blank + 1).contains(QLatin1Char(' '))) {
            p_strAsNameForQuery = field.mid(blank + 1);
            field = field.left(blank);
        }
    }
    return modGlobal::RemoveNameDelimiters(field);
}

QString clsTable::SplitFieldName(const QString &p_strFieldName, QString &p_strTableName,
                                 QString &p_strAsNameForQuery) const
{
    QString next;
    const QString field = SplitFieldNameEx(p_strFieldName, p_strTableName, p_strAsNameForQuery, next);
    return next.isEmpty() ? field : field + QLatin1Char('.') + next;
}

QString clsTableLibrary::ConvertDataPath(const clsTable &table, const QString &path, DataPathObject &object,
                                         Kestrel_DataPathNodeType &type, QString &objectPath, QString &alias,
                                         std::shared_ptr<clsTable> *reached)
{
    objectPath.clear();
    alias.clear();
    object = {};
    type = dpntUnknown;
    auto current = std::const_pointer_cast<clsTable>(table.shared_from_this());
    QString remaining = path;
    bool start = true;
    const auto append = [&objectPath](const QString &name) {
        if (!objectPath.isEmpty()) objectPath += QLatin1Char('.');
        objectPath += name;
    };
    struct Reached {
        std::shared_ptr<clsTable> *out;
        const std::shared_ptr<clsTable> &current;
        ~Reached()
        {
            if (out) *out = current;
        }
    } const tellReached{reached, current};
    while (!remaining.isEmpty()) {
        QString next, real, base, inQuery, rename, extension, criteria;
        type = current->GetNextDataPathItem(remaining, object, next, start, {}, real, base, inQuery, rename,
                                            extension, criteria, krxtMSJet, true);
        remaining = next;
        switch (type) {
        case dpntColumn:
        case dpntRedefined:
            alias += object.column->Name();
            return objectPath.isEmpty() ? object.column->Name() : objectPath + QLatin1Char('.') + object.column->Name();
        case dpntReference:
            current = object.reference->ReferencedTable();
            if (remaining.isEmpty()) remaining = object.reference->DefaultName();
            append(object.reference->Name());
            alias += object.reference->ProgressiveReferencedID();
            break;
        case dpntContainer:
            current = object.reference->ContainerTable();
            append(object.reference->CompleteObjectName());
            alias += object.reference->ProgressiveContainerID();
            break;
        case dpntChild:
        case dpntSwitchTable:
            current = object.table;
            append(current->ObjectName());
            alias += current->ProgressiveTableID();
            break;
        case dpntUnknown:
            return objectPath;
        }
    }
    return objectPath;
}

QString clsTable::ConvertDataPathToAlias(const QString &p_strDataPath, DataPathObject &p_objRetObject,
                                         Kestrel_DataPathNodeType &p_RetObjectType, QString &p_strRetObjectPath) const
{
    QString alias;
    clsTableLibrary::ConvertDataPath(*this, p_strDataPath, p_objRetObject, p_RetObjectType, p_strRetObjectPath,
                                     alias);
    return alias;
}

QString clsTable::ConvertDataAliasToPath(const QString &p_strDataAlias, DataPathObject &p_objRetObject,
                                         Kestrel_DataPathNodeType &p_RetObjectType, QString &p_strRetObjectPath) const
{
    QString alias;
    return clsTableLibrary::ConvertDataPath(*this, p_strDataAlias, p_objRetObject, p_RetObjectType,
                                            p_strRetObjectPath, alias);
}
