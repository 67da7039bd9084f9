/*
 * Defines a link table of two OID columns with one index over the pair, and names the table object
 * itself as the source of its default data.
 */
#include "database/tblCrossReference.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"

void tblCrossReference::DefineIdentity(clsDefTableIdentity &identity)
{
    identity.setVersion(3.1);
    identity.setUALevelForAdd(krulUserSystem);
    identity.setUALevelForEdit(krulUserSystem);
}

void tblCrossReference::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    const QString container = modGlobal::GetRefOIDColumnName(QStringLiteral("ContainerTable"));
    const QString referenced = modGlobal::GetRefOIDColumnName(QStringLiteral("ReferencedTable"));
    col.Add(container, modGlobal::GetOIDDataType(), 0);
    col.Add(referenced, modGlobal::GetOIDDataType(), 0);
    // With both columns in one unique index, (1,2) and (1,3) can coexist but a second (1,2)
    // cannot.
    inx.Add(container, true)->AddCol(referenced);
}

// Needs an object already owned by a shared_ptr; otherwise shared_from_this throws
// std::bad_weak_ptr.
void tblCrossReference::DefineDefaultData(std::shared_ptr<itfSetData> &setData) { setData = shared_from_this(); }
