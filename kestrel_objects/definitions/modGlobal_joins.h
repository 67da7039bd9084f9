#pragma once

// Join criteria: the condition between a container column and its referenced
// rows, and the matcher that compares custom segmented columns piece by piece
// with another column or with a value.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

class clsDefColumn;

namespace modGlobal {

/// The criterion that matches the container column `cont` with the reference
/// column `ref`, or, when `ref` is null, with the value `refValue`; each side
/// is cut into pieces of equal length. With `enableMatchInitial` a value
/// shorter than the column matches as a prefix. The result is translated for
/// the DBMS; empty when no piece produced a condition. A definition that
/// cannot be split, or a value left over, raises the message error (80047FF3)
/// naming the column.
QString GetFieldJoinCriteria(const clsDefColumn &cont, const clsDefColumn *ref, const com::Variant &refValue,
                             const QString &contPrefix, const QString &refPrefix, QString &joinFrom,
                             QString &joinWhere, Kestrel_DatabaseType dbType, const QString &userSchema,
                             bool completeName, bool enableMatchInitial, const com::Variant &originalSelCriteria);

/// The criterion between a container column and the referenced rows: "="
/// the referenced column, " IS NULL", " IN (" a list or sub-select ")", or "="
/// a value; custom columns go to GetFieldJoinCriteria. A sub-select is SQL
/// text that the library composed and goes into the criterion as it stands.
/// A list (numbers, or quoted texts with their quotes doubled, separated by
/// commas) is read value by value and each value written as a literal of the
/// column's type; a value that is none raises krxrInvalidArgument, and so
/// does the lack of both `ref` and a value.
QString GetRelationJoinCriteria(const clsDefColumn &cont, const clsDefColumn *ref,
                                const com::Variant &referencedOID, bool completeName, Kestrel_DatabaseType dbType,
                                const QString &contPrefix, const QString &refPrefix, QString &joinFrom,
                                QString &joinWhere, const QString &userSchema);

/// The SQL of one piece of a column: a substring call for a part of a text
/// column, else the name (`text`, or the column's complete object name).
QString GetSegmentPieceExpression(const clsDefColumn &column, int32_t start, int32_t length, const QString &text,
                                  Kestrel_DatabaseType dbType);
/// One comparison: "=" at equal positions, else LIKE with the shorter side as
/// a prefix pattern.
QString GetSegmentCompareCriteria(const QString &contText, const QString &refText, int32_t contPosition,
                                  int32_t refPosition, Kestrel_DatabaseType dbType);

} // namespace modGlobal
