#pragma once

// What the test programs read back alike: the texts of the message boxes a
// recording prompter was asked, and the rows of a table counted on a
// connection; and a rule of the archive that refuses a write, standing in
// for a full disk or a stop at that write.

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

/// For its lifetime, the archive refuses `change` ("INSERT ON Forniture",
/// "DELETE ON vy_LockedRows") with an error of its own.
class RefusedWrite {
public:
    RefusedWrite(clsConnection &cn, const QString &change) : m_cn(cn)
    {
        m_cn.ExecuteQueryDirect(
            m_cn.ProviderType() == krxtSQLite
                ? QStringLiteral("CREATE TRIGGER rifiuta BEFORE %1 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END").arg(change)
                : QStringLiteral("CREATE TRIGGER rifiuta BEFORE %1 FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                 "SET MESSAGE_TEXT = 'rifiutata'")
                      .arg(change));
    }
    ~RefusedWrite() { m_cn.ExecuteQueryDirect(QStringLiteral("DROP TRIGGER rifiuta")); }
    RefusedWrite(const RefusedWrite &) = delete;
    RefusedWrite &operator=(const RefusedWrite &) = delete;

private:
    clsConnection &m_cn;
};

} // namespace qvtest
