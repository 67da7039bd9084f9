#pragma once

// The description of a table's columns that every data-entry page carries:
// six parallel lists, each item followed by "|,|", and a display length per
// column that sizes its input field.

#include <QString>

#include <cstdint>

class clsDefColumn;
class clsTable;

namespace kweb::modWeb {

/// Appends one item per column of the table, then of its parent tables up
/// the chain: complete names, data types, "N" for a required column else
/// "S", display lengths, "S" for an indexed column, "S" for a system one.
void GetTableColumnLists(const clsTable &table, QString &names, QString &dataTypes, QString &nullable,
                         QString &lengths, QString &indexed, QString &system);
/// The declared size; else 15 for the table's key; else by data type.
int16_t GetColumnDataLength(const clsDefColumn &column);

} // namespace kweb::modWeb
