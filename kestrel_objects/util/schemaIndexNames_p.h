#pragma once

// Library-private: the index names the tables of a schema report, where the
// DBMS shares index names across the schema, held while a structure check
// makes a new archive (each new index's name asked across the schema read
// every table's text once per index).

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrel {

class SchemaIndexNames {
public:
    /// The names `table` reports now, in place of those it reported before.
    void setTable(const QString &table, const QStringList &indexes)
    {
        const QString key = table.toCaseFolded();
        for (const QString &name : m_byTable.value(key)) {
            auto found = m_byName.find(name);
            if (found == m_byName.end()) continue;
            found->remove(key);
            if (found->isEmpty()) m_byName.erase(found);
        }
        QStringList folded;
        for (const QString &index : indexes) {
            folded << index.toCaseFolded();
            m_byName[folded.back()].insert(key);
        }
        m_byTable.insert(key, folded);
    }
    /// A table other than `table` reports an index named `index` (names
    /// compared without regard to case).
    bool takenElsewhere(const QString &index, const QString &table) const
    {
        const auto found = m_byName.constFind(index.toCaseFolded());
        if (found == m_byName.constEnd()) return false;
        const QString key = table.toCaseFolded();
        return found->size() > 1 || !found->contains(key);
    }

private:
    QHash<QString, QStringList> m_byTable;
    QHash<QString, QSet<QString>> m_byName;
};

} // namespace kestrel
