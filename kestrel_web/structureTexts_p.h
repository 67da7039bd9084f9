#pragma once

// A table's declared structure as the texts the structure-check pages read:
// its columns, its indexes and its relations, each entry's parts joined by
// "," and the entries by "|".

#include <QString>

#include <memory>

class clsTable;

namespace kweb {

struct StructureTexts {
    /// name,ADO type (Jet 4),size,autoincrement,required per column.
    QString fields;
    /// name[,#Primary|,#Unique],fields[,key column] per index.
    QString indexes;
    /// column,related table,relation name per relation (the PHP pages:
    /// column,related table in lower case).
    QString relations;
};

enum class StructurePages { Asp, Php };

StructureTexts structureTexts(const clsTable &table, StructurePages pages);

} // namespace kweb
