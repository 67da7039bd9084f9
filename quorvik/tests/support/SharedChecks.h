#pragma once

// What the test programs read back alike: the texts of the message boxes a
// recording prompter was asked, and the rows of a table counted on a
// connection.

#include "connection/clsConnection.h"

#include "ui/runtime/Prompts.h"

#include "ado/Recordset.h"
#include "com/Variant.h"

#include <QString>
#include <QStringList>

namespace qvtest {

/// The prompt of every message box asked so far, in order.
inline QStringList promptTexts(const ui::RecordingPrompts &prompts)
{
    QStringList texts;
    for (const auto &box : prompts.msgBoxes()) texts << box.prompt;
    return texts;
}

/// The rows of `table` matching `where`.
inline int countRows(clsConnection &on, const QString &table, const QString &where = QStringLiteral("1=1"))
{
    return on.ExecuteQueryDirect(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where)
        ->Fields()
        ->Item(com::Variant(int32_t(0)))
        ->Value()
        .toLong();
}

} // namespace qvtest
