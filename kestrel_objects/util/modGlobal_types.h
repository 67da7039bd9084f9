#pragma once

// The library's data types against the data layer's types and the column
// DDL of each DBMS kind.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

namespace modGlobal {

/// True for the text types; the file path, URL and large text types only
/// unless `excludeComplex`.
bool IsTextFieldType(Kestrel_DataType dataType, bool excludeComplex);
/// True for the file path, embedded file and URL types.
bool IsFilePathFieldType(Kestrel_DataType dataType);
/// True for the integer types; Boolean, reals, dates and currency only unless `excludeComplex`.
bool IsNumericFieldType(Kestrel_DataType dataType, bool excludeComplex);
/// True for the integers, the reals and currency: the types whose values
/// are typed as numbers (not Boolean, not dates).
bool IsNumberType(Kestrel_DataType dataType);
/// The default right alignment of a value of the type in grids and panels.
bool IsAlignRightType(Kestrel_DataType dataType);
/// True for Jet 4 databases only.
bool IsJet4Database(Kestrel_DatabaseType dbType);
/// True for Jet databases of either version (not SQLite, which shares only
/// their local-file behaviour).
bool IsJetDatabase(Kestrel_DatabaseType dbType);
/// A database in one local file (Jet, SQLite): one handle serves the main and
/// the system connection, structure changes go through the catalog objects,
/// rows are written through the cursor and a new row's identity is known at
/// once. Every behaviour that differs for such a database asks this.
bool IsLocalFileDatabase(Kestrel_DatabaseType dbType);

/// The data layer type of a library type; an undefined type raises
/// krxrInvalidProperty.
int32_t GetADODataType(Kestrel_DataType dataType, int16_t size, Kestrel_DatabaseType dbType);
/// The data layer type a column of the library type reports once created in
/// that DBMS.
int32_t GetADODataTypeForDB(Kestrel_DatabaseType dbType, Kestrel_DataType dataType, int16_t size);
/// The library type of a field read from a recordset or the catalog.
Kestrel_DataType GetDataTypeFromADOType(int32_t adoType);

/// Nullability of a column definition.
enum ColumnNullability : int32_t { kNullabilityNone = -2, kNotNull = -1, kNullable = 0 };

/// The column type text with its NULL, NOT NULL and DEFAULT clauses;
/// `addToExisting` adds the default that fills the rows of a table the
/// column is added to. An undefined type raises krxrInvalidProperty; a DBMS
/// kind without SQL DDL raises the generic message error.
QString GetADODataTypeNameForSQL(Kestrel_DataType dataType, int16_t size, Kestrel_DatabaseType dbType,
                                 int32_t nullability, bool addToExisting);
/// The column text of an auto-increment integer key in that DBMS (on Oracle
/// a sequence and trigger named by GetSequenceName fill it). A kind without
/// SQL DDL raises the generic message error.
QString GetAutoincFieldTypeForSQL(Kestrel_DatabaseType dbType);

/// The DBMS kind behind a connection, from its connection string and
/// provider name; `providerType` when neither names one.
Kestrel_DatabaseType GetConnectionDBType(const QString &connectionString, const QString &providerName,
                                         Kestrel_DatabaseType providerType);

Kestrel_DataType GetOIDDataType();
Kestrel_DataType GetSignatureDataType();

} // namespace modGlobal
