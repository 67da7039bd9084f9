// Reading through a dotted data path: the walk from the current row along
// its references, containers and child tables to the data source that
// answers the path's last column, and the read of that column there.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

namespace {

/// The walk of a data path made the data source that answers; its closed
/// data are narrowed to the field needed, the OID and the parent OID.
void narrowNode(clsDataSource &node, const clsDataSource &start, const QString &field)
{
    if (&node == &start || !node.DataClosed()) return;
    const auto table = node.Table();
    QString fields = field.isEmpty() ? table->OIDColumnName() : field + QLatin1Char(',') + table->OIDColumnName();
    if (table->HaveParent()) fields += QLatin1Char(',') + table->ParentOIDColumnName();
    node.setSelFields(fields);
    node.setExcludeAllSysField(true);
}

/// The rows of a child table that extend the current row.
std::shared_ptr<clsDataSource> childRows(clsDataSource &ds, const std::shared_ptr<clsTable> &child)
{
    const auto cn = ds.Connection();
    const QString where = child->ParentOIDColumn()->QueryStringEx(DSI::GetCurrentRowOID(ds), true, omcMatchEqual,
                                                                 com::Variant::missing(), QStringLiteral("%"), false,
                                                                 cn->ProviderType());
    return child->GetDataSource(cn, where);
}

} // namespace

DSI::DSPtr DSI::WalkDataPath(DS &ds, const QString &path, bool forWrite, QString &column)
{
    std::shared_ptr<clsDataSource> current = ds.shared_from_this();
    column = path;
    QString rest = path;
    bool start = true;
    // A read narrows the closed data of each node to what it needs.
    const auto narrow = [&](const QString &field) {
        if (!forWrite) narrowNode(*current, ds, field);
    };
    while (!rest.isEmpty()) {
        DataPathObject node;
        QString next, definition, baseObject, inQuery, asRename, fieldExt, criteria;
        const Kestrel_DataPathNodeType type =
            current->Table()->GetNextDataPathItem(rest, node, next, start, {}, definition, baseObject, inQuery,
                                                  asRename, fieldExt, criteria, krxtMSJet, true);
        start = false;
        const QString walked = rest;
        rest = next;
        switch (type) {
        case dpntColumn:
            narrow(node.column->Name());
            column = node.column->Name();
            break;
        case dpntReference:
            narrow(node.reference->Name());
            current = current->GetReference(node.reference->Name());
            break;
        case dpntRedefined:
            // A read goes on into a direct redefinition; a write stops on the column.
            if (forWrite || !node.column->CustomDirectRedefinitionField()) rest.clear();
            if (rest.isEmpty()) {
                narrow(node.column->Name());
                column = node.column->Name();
            }
            break;
        case dpntContainer:
            narrow({});
            current = current->GetContainer(node.reference->CompleteObjectName());
            break;
        case dpntChild:
            narrow({});
            current = childRows(*current, node.table);
            break;
        case dpntSwitchTable:
            ds.RaiseException(QStringLiteral("Dati della tabella [") + (node.table ? node.table->ObjectName() : baseObject)
                              + QStringLiteral("] non identificabili nel contesto del percorso specificato [") + path
                              + QStringLiteral("] all'interno dell'oggetto [") + current->ObjectName()
                              + QLatin1Char(']'));
            break;
        default:
            ds.RaiseException(QStringLiteral("Percorso dati [") + (forWrite ? walked : path)
                              + QStringLiteral("] non riconosciuto"));
            break;
        }
    }
    return current;
}

com::Variant Road::ColValuePath(DS &ds, const QString &path, bool original, bool dbForm, com::Variant &customValue,
                               bool &nullState, std::shared_ptr<clsDefColumn> &column)
{
    QString name;
    const auto current = WalkDataPath(ds, path, false, name);
    // The node reached reads its row, narrowed to what the walk needs.
    if (current->DataClosed()) current->RefreshIfNeeded();
    if (current->RowInvalid()) {
        customValue = com::Variant();
        nullState = true;
        return com::Variant();
    }
    ado::RecordsetPtr record;
    return GetColValueInternal(*current, com::Variant(name), original, dbForm, customValue, nullState, record, column);
}

