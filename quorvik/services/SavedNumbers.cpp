#include "quorvik/services/SavedNumbers.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"

#include <QDate>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace quorvik {

namespace {

/// A value as both engines give it: a number read from a file archive may
/// come as a double where the server gives an integer.
QString comparable(const com::Variant &v)
{
    if (v.isNullish()) return u"<null>"_s;
    if (v.isNumericType()) return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

struct Document {
    QString number, day;
};

/// Every row of `table` by the values of `columns`, with its number and day.
QHash<QString, Document> documentsBy(clsConnection &on, const QString &table, const QStringList &columns)
{
    QHash<QString, Document> out;
    const auto rs =
        on.ExecuteQueryDirect(u"SELECT Numero, Data, "_s + columns.join(u", "_s) + u" FROM "_s + table);
    const int first = 2;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const auto value = [&](int i) { return rs->Fields()->Item(com::Variant(int32_t(i)))->Value(); };
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) values << comparable(value(first + i));
        Document d{value(0).toString(), {}};
        if (!value(1).isNullish()) d.day = com::toQDateTime(value(1).toDate()).date().toString(u"dd/MM/yyyy"_s);
        out.insert(values.join(u'\x1f'), d);
    }
    return out;
}

QString named(const QString &what, const Document &d)
{
    return what + u" N. "_s + d.number + (d.day.isEmpty() ? QString() : u" del "_s + d.day);
}

} // namespace

QStringList DocumentsHoldingSavedNumbers(clsDatabase &saved, clsConnection &savedLink, clsDatabase &working,
                                         clsConnection &workingLink,
                                         const std::function<bool(const clsTable &)> &copied)
{
    QStringList found;
    QSet<QString> seen;
    const auto tables = working.Tables();
    const auto savedTables = saved.Tables();
    for (int32_t t = 1; t <= tables->Count(); ++t) {
        const auto table = tables->Item(com::Variant(t));
        const QString physical = table->Name();
        if (table->SystemTable() || table->TemporaryData() || !savedTables->Exist(table->ObjectName())) continue;
        if (!copied(*savedTables->Item(com::Variant(table->ObjectName())))) continue;
        if (!table->Columns()->Exist(u"Numero"_s) || !table->Columns()->Exist(u"Data"_s)) continue;
        const auto indexes = table->Indexes();
        const QString keyIndex = indexes->GetOIDIndexName();
        for (int16_t i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->Unique() || index->SystemIndex() || index->Name() == keyIndex || !index->ExistCol(u"Numero"_s))
                continue;
            QStringList columns;
            for (int c = 1; c <= index->ColCount(); ++c) {
                const auto column = index->ColItem(c);
                if (column) columns << column->Name();
            }
            if (columns.isEmpty() || seen.contains(physical.toCaseFolded() + u'|' + columns.join(u','))) continue;
            seen.insert(physical.toCaseFolded() + u'|' + columns.join(u','));
            const auto here = documentsBy(workingLink, physical, columns);
            const auto kept = documentsBy(savedLink, physical, columns);
            for (auto s = kept.cbegin(); s != kept.cend(); ++s) {
                const auto w = here.constFind(s.key());
                // The copies of a document in two archives have keys of
                // their own; a day of its own makes it another document.
                if (w == here.cend() || w->day == s->day) continue;
                const QString what = table->Description().isEmpty() ? physical : table->Description();
                found << named(what, *s) + u" salvato, "_s + named(u"il documento"_s, *w) + u" dell'archivio"_s;
            }
        }
    }
    found.sort();
    return found;
}

} // namespace quorvik
