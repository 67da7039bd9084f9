#pragma once

// Tables as an older version of the program left them, for the tests of
// upgrades: the program's definition with one table declared at an older
// version and without its rules (so it is created empty, as the test fills
// it), then the program's definition again.

#include "quorvik/schema/db.h"
#include "quorvik/tables/subjects/Clienti.h"

#include "ArchiveTemplates.h"

#include "database/clsDefTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_names.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qvtest {

/// The table of the class as declared now, under an older version number.
/// Without rules, it is created empty; `seeded` keeps its rules and its
/// seed rows (an older version seeded them too), but no upgrade step.
template <class Table>
class TableAtVersion final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<TableAtVersion<Table>> {
public:
    explicit TableAtVersion(double version, bool seeded = false)
        : m_table(std::make_shared<Table>()), m_version(version), m_seeded(seeded)
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        m_table->DefineIdentity(identity);
        if (identity.TableName().isEmpty()) identity.setTableName(modGlobal::GetDefTableClassName(*m_table));
        identity.setVersion(m_version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        m_table->DefineStructure(col, inx, ref);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override
    {
        if (m_seeded) setData = this->shared_from_this();
    }

    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override
    {
        if (created) m_table->OnUpdatedTableStruct(ds, version, oldVersion, created);
    }
    void OnNewRow(clsDataSource &ds) override { m_table->OnNewRow(ds); }
    void OnUpdateRow(clsDataSource &ds) override { m_table->OnUpdateRow(ds); }
    void OnDeleteRow(clsDataSource &ds) override { m_table->OnDeleteRow(ds); }
    void OnUpdateField(clsDataSource &ds, QString &column) override { m_table->OnUpdateField(ds, column); }
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override { m_table->OnBeforeUpdateField(ds, column); }

private:
    std::shared_ptr<Table> m_table;
    double m_version;
    bool m_seeded;
};

using TableFactory = std::function<std::shared_ptr<itfDefTable>()>;

/// The program's definition with the tables of some classes replaced, and
/// further tables after it.
class ProgramDefinitionReplacing final : public itfDefDatabase, public KeyedDefinition {
public:
    ProgramDefinitionReplacing(QString name, TableFactory replacement, std::vector<TableFactory> more = {})
        : m_more(std::move(more))
    {
        replaceAlso(std::move(name), std::move(replacement));
    }
    void replaceAlso(QString name, TableFactory replacement)
    {
        m_replacements.emplace_back(std::move(name), std::move(replacement));
    }
    void Define(clsDefTables &list) override
    {
        clsDefTables program;
        quorvik::db().Define(program);
        for (int i = 1; i <= program.Count(); ++i) {
            const auto table = program.Item(com::Variant(int32_t(i)));
            const QString name = modGlobal::GetDefTableClassName(*table);
            const auto replaced = std::find_if(m_replacements.begin(), m_replacements.end(),
                                               [&](const auto &r) { return r.first == name; });
            list.Add(replaced == m_replacements.end() ? table : replaced->second());
        }
        for (const auto &make : m_more) list.Add(make());
    }

    /// What tells the archive apart, when the maker of the replacements
    /// knows all that they are made with; empty (no template) otherwise.
    QString templateKey() const override { return m_templateKey; }
    void setTemplateKey(QString key) { m_templateKey = std::move(key); }

private:
    std::vector<std::pair<QString, TableFactory>> m_replacements;
    std::vector<TableFactory> m_more;
    QString m_templateKey;
};

/// The table of the class as declared now, without rules and so without
/// seed rows.
template <class Table>
class TableWithoutRules final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        m_table.DefineIdentity(identity);
        if (identity.TableName().isEmpty()) identity.setTableName(modGlobal::GetDefTableClassName(m_table));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        m_table.DefineStructure(col, inx, ref);
    }

private:
    Table m_table;
};

/// The program's archive with the table of `Table` at `version`. The
/// seed customer needs the blank rows of the banks, payment types and
/// agents, which an emptied table lacks: the customers start empty too.
/// Each such archive is made once per test program and copied
/// (ArchiveTemplates.h).
template <class Table>
std::shared_ptr<itfDefDatabase> programWithTableAt(double version, bool seeded = false)
{
    Table probe;
    const QString name = modGlobal::GetDefTableClassName(probe);
    auto definition = std::make_shared<ProgramDefinitionReplacing>(name, [version, seeded] {
        return std::make_shared<TableAtVersion<Table>>(version, seeded);
    });
    QString key = QStringLiteral("db~%1@%2").arg(name).arg(version, 0, 'g', 17);
    if (seeded) key += QStringLiteral("+seeded");
    if (!seeded && name != u"Clienti") {
        definition->replaceAlso(QStringLiteral("Clienti"), [] { return std::make_shared<TableWithoutRules<quorvik::Clienti>>(); });
        key += QStringLiteral("~Clienti:withoutRules");
    }
    definition->setTemplateKey(key);
    return definition;
}

} // namespace qvtest
