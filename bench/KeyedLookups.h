// Rows of the benchmarks' Articoli table read one by one through the data
// access objects, the same on every engine: only how the engine quotes a
// name differs.
#pragma once

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace keyedlookups {

/// Every field of the current row through the Fields collection, as a
/// program reads a row.
inline void readFields(ado::Recordset &rs)
{
    const ado::FieldsPtr &f = rs.Fields();
    for (int i = 0; i < f->Count(); ++i) benchmark::DoNotOptimize(f->Item(i)->Value());
}

/// The command that reads a row by its key, bound as its one parameter.
struct KeyCommand {
    ado::CommandPtr cmd;
    ado::ParameterPtr key;

    KeyCommand(const ado::ConnectionPtr &cn, const QString &text)
    {
        cmd = ado::Command::create();
        cmd->setActiveConnection(com::Variant(cn));
        cmd->setCommandText(text);
        key = cmd->CreateParameter(QStringLiteral("OID"), ado::adInteger, ado::adParamInput, 4);
        cmd->Parameters()->Append(key);
    }

    /// Each row asked for by its key in turn, every field read.
    template <class KeyOf>
    [[gnu::noinline]] void lookUp(int lookups, KeyOf keyOf)
    {
        for (int i = 0; i < lookups; ++i) {
            key->setValue(keyOf(i));
            const ado::RecordsetPtr rs = cmd->Execute();
            if (!rs->EOF_()) readFields(*rs);
        }
    }
};

/// Each row asked for by a text with its key written in, one recordset
/// opened and closed again per key: the road of a data source reading a row
/// by its key. Its columns named as a data source names them (the key far
/// into the text), or all of them by a star (the key among its first
/// characters). `quotedKey` is the key column's name as the engine quotes it.
template <class KeyOf>
[[gnu::noinline]] void lookUpByText(ado::Recordset &rs, const ado::ConnectionPtr &cn, bool named,
                                    const QString &quotedKey, int lookups, KeyOf keyOf)
{
    const QString head = named ? QStringLiteral("SELECT Articoli.OID, Articoli.Codice, Articoli.Descrizione, "
                                                "Articoli.Quantita, Articoli.Prezzo, Articoli.Data, Articoli.Attivo, "
                                                "Articoli.Peso, Articoli.Scaffale, Articoli.Note, Articoli.Fornitore "
                                                "FROM Articoli WHERE (Articoli.")
                                     + quotedKey + QLatin1Char('=')
                               : QStringLiteral("SELECT * FROM Articoli WHERE (") + quotedKey + QLatin1Char('=');
    for (int i = 0; i < lookups; ++i) {
        rs.Open(com::Variant(head + QString::number(keyOf(i)) + QLatin1Char(')')), com::Variant(cn), ado::adOpenStatic,
                ado::adLockOptimistic, ado::adOptionUnspecified);
        if (!rs.EOF_()) readFields(rs);
        rs.Close();
    }
}

} // namespace keyedlookups
