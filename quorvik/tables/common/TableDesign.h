#pragma once

// A table's structure as data: the identity, then one row per column, per
// reference and per index, in the order the table declares them, and one
// call per kind that hands the rows to the library.
//
//     const IdentityDesign kIdentity = {.Version = 1.8, .Description = "Comuni / Città"};
//     const ColumnDesign kColumns[] = {
//         {"Descrizione", krxdText, 64, {.Info = "Descrizione del Comune"}},
//         {"CAP", krxdUCaseText, 8, {.Info = "Codice Avviamento Postale"}},
//     };
//     const ReferenceDesign kReferences[] = {
//         {"Nazione", "Nazioni", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione"}},
//     };
//     const IndexDesign kIndexes[] = {{"Descrizione", false}, {"Descrizione,Nazione,CAP", true, "InxComuni"}};
//
//     void Comuni::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
//     {
//         declare(col, kColumns);
//         declare(ref, kReferences);
//         declare(inx, kIndexes);
//     }
//
// A row gives its name, its type and size, then only what differs from a
// required column of no group: texts are UTF-8 literals (each is converted
// once and kept), a missing access level is the table's default. A row
// that exists only under an option is declared by one more call under that
// option, so the rows always read as the table's fixed part.

#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include <cstdint>
#include <span>

class clsDefColumns;
class clsDefIndexes;
class clsDefReferences;
class clsDefTableIdentity;

namespace quorvik::tables {

/// What a table says of itself; unset members keep the library's defaults.
struct IdentityDesign {
    double Version = 1.0;
    const char *Description = nullptr;
    /// The physical name, when it is not the class name.
    const char *TableName = nullptr;
    const char *ParentTable = nullptr;
    Kestrel_UserAccessLevel Edit = krulUserMissingParam;
    Kestrel_UserAccessLevel Add = krulUserMissingParam;
    Kestrel_UserAccessLevel Delete = krulUserMissingParam;
    /// Rows the archive's backup and the tools' table lists leave out.
    bool TemporaryData = false;
    /// False: the table's data sources keep to themselves the changes that
    /// reach them indirectly.
    bool IndirectChanges = true;
};

/// The properties of a column that differ from a required plain column.
struct ColumnProps {
    bool Required = true;
    /// The help text shown with the column.
    const char *Info = nullptr;
    const char *Group = nullptr;
    Kestrel_UserAccessLevel Edit = krulUserMissingParam;
    Kestrel_UserAccessLevel View = krulUserMissingParam;
    Kestrel_UserAccessLevel Add = krulUserMissingParam;
    /// Values and captions alternating, joined by "|", or a named list.
    const char *Choices = nullptr;
    /// A data path or expression that makes the column calculated.
    const char *Definition = nullptr;
    /// The Italian caption (and its help text) where the name is not one.
    const char *ItalianName = nullptr;
    const char *ItalianInfo = nullptr;
    /// The presentation format of the values.
    const char *Format = nullptr;
};

struct ColumnDesign {
    const char *Name;
    Kestrel_DataType Type;
    /// The length of a text; 0 for the other types.
    int16_t Size = 0;
    ColumnProps Props = {};
};

/// The properties of a reference that differ from a required single one.
struct ReferenceProps {
    bool Multiple = false;
    /// The referenced rows belong to the row: made in it, deleted with it.
    bool Owner = false;
    const char *CodeColumn = nullptr;
    /// The referenced columns shown beside the code, joined by ",".
    const char *DescriptionColumns = nullptr;
    const char *Info = nullptr;
    const char *Group = nullptr;
    Kestrel_UserAccessLevel Edit = krulUserMissingParam;
    Kestrel_UserAccessLevel View = krulUserMissingParam;
    Kestrel_UserAccessLevel AddDelete = krulUserMissingParam;
    Kestrel_OptionBoolean IndirectChanges = vybDefault;
    /// -1: what the multiplicity asks (a single reference must hold a row);
    /// 0: it may be empty.
    int16_t MinRequired = -1;
};

struct ReferenceDesign {
    const char *Name;
    /// The object name of the table it points at.
    const char *Table;
    ReferenceProps Props = {};
};

/// An index over columns and single references, joined by ","; the
/// library names an index given without a name.
struct IndexDesign {
    const char *Entries;
    bool Unique;
    const char *Name = nullptr;
};

void declare(clsDefTableIdentity &identity, const IdentityDesign &design);
void declare(clsDefColumns &columns, std::span<const ColumnDesign> rows);
void declare(clsDefColumns &columns, const ColumnDesign &row);
void declare(clsDefReferences &references, std::span<const ReferenceDesign> rows);
void declare(clsDefReferences &references, const ReferenceDesign &row);
void declare(clsDefIndexes &indexes, std::span<const IndexDesign> rows);

} // namespace quorvik::tables
