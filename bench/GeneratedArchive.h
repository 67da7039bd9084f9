#pragma once

// The library's archive of 60 generated tables, defined and checked once
// per process: the baseline of every start of an archive measured against
// it (BM_DefineAndCheck).

#include "ArticlesArchive.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace benchdata {

constexpr int kTables = 60;
constexpr int kColumns = 20;

/// Table n: a code, a description and columns of the common types; a unique
/// index on the code and one on two columns; a reference to the table
/// before it and, on every fifth table, a multiple reference to the first.
class Generated final : public itfDefTable {
public:
    explicit Generated(int n) : m_n(n) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Tabella%1").arg(m_n, 2, 10, QLatin1Char('0')));
        identity.setDescription(QStringLiteral("Tabella numero %1").arg(m_n));
        identity.setVersion(1 + m_n % 3);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        static const Kestrel_DataType kTypes[] = {krxdText,    krxdInteger, krxdDouble, krxdDateTime,
                                                  krxdBoolean, krxdCurrency, krxdSmallInt, krxdLargeText};
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 80);
        for (int c = 2; c < kColumns; ++c) {
            const Kestrel_DataType type = kTypes[c % 8];
            col.Add(QStringLiteral("Campo%1").arg(c), type, type == krxdText ? 40 : 0, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, false);
        }
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("Descrizione,Campo2"));
        if (m_n > 0) ref.Add(QStringLiteral("Precedente"), QStringLiteral("Tabella%1").arg(m_n - 1, 2, 10, QLatin1Char('0')));
        if (m_n > 0 && m_n % 5 == 0) ref.Add(QStringLiteral("Collegate"), QStringLiteral("Tabella00"), true);
    }

private:
    int m_n;
};

class Generator final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        for (int n = 0; n < kTables; ++n) list.Add(std::make_shared<Generated>(n));
    }
};

/// The archive, created and checked once for the process.
inline CheckedArchive &archive()
{
    static CheckedArchive a(QStringLiteral("bench.sqlite"),
                                       clsKestrel::DefineDatabase(std::make_shared<Generator>(), QStringLiteral("Banco")));
    return a;
}

/// One start of the archive: the definition pass and the check of a
/// structure that needs no change.
inline void defineAndCheck(clsConnection &cn, const std::shared_ptr<Generator> &definition)
{
    const auto db = clsKestrel::DefineDatabase(definition, QStringLiteral("Banco"));
    db->DB_CheckUpdate(cn);
    benchmark::DoNotOptimize(db);
}

inline void BM_DefineAndCheck(benchmark::State &state)
{
    clsConnection &cn = *archive().connection;
    const auto definition = std::make_shared<Generator>();
    for (auto _ : state) defineAndCheck(cn, definition);
    state.counters["tables"] = kTables;
}

} // namespace benchdata
