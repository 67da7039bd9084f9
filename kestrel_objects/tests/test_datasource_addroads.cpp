// Rows added while nobody but the data source hears take a shorter road than
// rows somebody hears of. Whichever road a row takes, and wherever it
// changes road (a handler connected or let go between two values), the
// rows stored, the values the data source holds, the column and row states,
// the change counts, the keys, the row counts, the bookmarks, the statements
// sent and the errors raised (and what the data source holds after them)
// are the same.

#include "datasource_fixture.h"
#include "statement_log.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include <QRegularExpression>

#include <functional>

using com::Variant;
using kotest::DataSourceArchive;

// Named apart: the test files are compiled together in batches.
namespace addroads {

/// Cards of every kind of value a row stores; the code is unique and the
/// count required (NOT NULL).
class tblProve final : public itfDefTable {
public:
    explicit tblProve(QString name) : m_name(std::move(name)) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_name);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        optional("Nome", krxdText, 40);
        optional("Attivo", krxdBoolean);
        optional("Giorno", krxdDate);
        optional("Momento", krxdDateTime);
        optional("Prezzo", krxdCurrency);
        optional("Sconto", krxdDouble);
        optional("Pezzi", krxdInteger);
        optional("Taglia", krxdSmallInt);
        optional("Sigla", krxdUCaseText, 8);
        optional("Note", krxdLargeText);
        optional("Dati", krxdBlob);
        col.Add(QStringLiteral("Conta"), krxdInteger);
        inx.Add(QStringLiteral("Codice"), true);
    }

private:
    QString m_name;
};

const QStringList kColumns = {QStringLiteral("Codice"), QStringLiteral("Nome"),  QStringLiteral("Attivo"),
                              QStringLiteral("Giorno"), QStringLiteral("Momento"), QStringLiteral("Prezzo"),
                              QStringLiteral("Sconto"), QStringLiteral("Pezzi"), QStringLiteral("Taglia"),
                              QStringLiteral("Sigla"),  QStringLiteral("Note"),  QStringLiteral("Dati"),
                              QStringLiteral("Conta")};

/// One value written: a column and what is written into it.
struct Write {
    QString column;
    Variant value;
};

/// The rows every road adds, one list of writes each, in order. Values
/// written twice, Null over a value and nothing over nothing are there; the
/// fourth row misses its required count and the fifth repeats the first
/// one's code, so that both fail at UpdateRow half way through the batch.
const std::vector<std::vector<Write>> &addedRows()
{
    static const std::vector<std::vector<Write>> all = {
        {{"Codice", Variant("P1")},
         {"Nome", Variant("Prima prova")},
         {"Attivo", Variant(true)},
         {"Giorno", Variant(com::makeDate(2026, 3, 1, 0, 0, 0))},
         {"Momento", Variant(com::makeDate(2026, 3, 1, 17, 45, 30))},
         {"Prezzo", Variant(com::Currency::fromScaled(123456))},
         {"Sconto", Variant(2.5)},
         {"Pezzi", Variant(int32_t(7))},
         {"Taglia", Variant(int16_t(42))},
         {"Sigla", Variant("ab")},
         {"Note", Variant("riga uno")},
         {"Dati", Variant(QString(300, QLatin1Char('x')) + QStringLiteral("\tfine\r\n"))},
         {"Conta", Variant(int32_t(1))}},
        // Empty texts, False, zeros, Null over nothing; numbers given as texts.
        {{"Codice", Variant("P2")},
         {"Nome", Variant(QString())},
         {"Attivo", Variant(false)},
         {"Giorno", Variant::null()},
         {"Prezzo", Variant(com::Currency::fromScaled(0))},
         {"Sconto", Variant(QStringLiteral("3"))},
         {"Pezzi", Variant(QStringLiteral("12"))},
         {"Taglia", Variant(int32_t(0))},
         {"Sigla", Variant(QString())},
         {"Note", Variant::null()},
         {"Conta", Variant(double(2))}},
        // Non-ASCII texts, a value written over and a value put back to Null.
        {{"Codice", Variant("P3")},
         {"Nome", Variant(QStringLiteral("Perché è così — 10 €"))},
         {"Pezzi", Variant(int32_t(1))},
         {"Pezzi", Variant(int32_t(2))},
         {"Sconto", Variant(0.1)},
         {"Sconto", Variant::null()},
         {"Sigla", Variant(QStringLiteral("àèç"))},
         {"Note", Variant(QStringLiteral("ß日本"))},
         {"Attivo", Variant(int32_t(1))},
         {"Momento", Variant(com::makeDate(1999, 12, 31, 23, 59, 59))},
         {"Dati", Variant(QString())},
         {"Conta", Variant(int32_t(3))}},
        // The count missing: NOT NULL.
        {{"Codice", Variant("P4")}, {"Nome", Variant("senza conta")}, {"Pezzi", Variant(int32_t(4))}},
        // The first row's code again: unique.
        {{"Codice", Variant("P1")}, {"Nome", Variant("doppione")}, {"Conta", Variant(int32_t(5))}},
        // A row after the failures: the keys go on. Empty texts are no
        // number, date or Boolean.
        {{"Codice", Variant("P6")},
         {"Prezzo", Variant(com::Currency::fromScaled(-99))},
         {"Giorno", Variant(com::makeDate(2026, 2, 28, 0, 0, 0))},
         {"Sconto", Variant(QString())},
         {"Attivo", Variant(QString())},
         {"Momento", Variant(QString())},
         {"Conta", Variant(int32_t(6))}},
        // Values the columns refuse, each on its own, the row going on.
        {{"Codice", Variant("P7")},
         {"Pezzi", Variant(QStringLiteral("tre"))},
         {"Taglia", Variant(int32_t(70000))},
         {"Giorno", Variant(QStringLiteral("31/02/2026"))},
         {"Pezzi", Variant(QStringLiteral("1,5"))},
         {"Prezzo", Variant(QStringLiteral("4,25"))},
         {"Conta", Variant(int32_t(7))}},
    };
    return all;
}

/// Rows of values of another kind than their field's, which the field
/// converts (a whole number into a double or a smaller one, a double into
/// an amount or a moment, an amount into a Boolean, a number into a text),
/// and texts longer than their column, which it refuses.
const std::vector<std::vector<Write>> &convertedRows()
{
    static const std::vector<std::vector<Write>> all = {
        {{"Codice", Variant("C1")},
         {"Nome", Variant(QString(41, QLatin1Char('n')))},
         {"Sconto", Variant(int32_t(4))},
         {"Prezzo", Variant(2.75)},
         {"Pezzi", Variant(int16_t(9))},
         {"Taglia", Variant(int32_t(5))},
         {"Attivo", Variant(com::Currency::fromScaled(10000))},
         {"Momento", Variant(46000.5)},
         {"Note", Variant(int32_t(12))},
         {"Nome", Variant(QString(40, QLatin1Char('m')))},
         {"Conta", Variant(int16_t(8))}},
        {{"Codice", Variant("C2")},
         {"Giorno", Variant(int32_t(46001))},
         {"Sconto", Variant(com::Currency::fromScaled(-5))},
         {"Pezzi", Variant(7.0)},
         {"Sigla", Variant(true)},
         {"Codice", Variant(QStringLiteral("C2-oltre-10"))},
         {"Dati", Variant(2.5)},
         {"Conta", Variant(uint8_t(3))}},
    };
    return all;
}

/// A value as the data source holds it: its kind and its text.
QString shownValue(const Variant &v)
{
    if (v.isNull()) return QStringLiteral("<null>");
    if (v.isEmpty()) return QStringLiteral("<empty>");
    return v.typeName() + QLatin1Char(':') + v.toString();
}

/// What a program does to the data source before write `at` of row `row`,
/// or before its NewRow for `at` -1 (its failure, if any, is part of what
/// the road leaves).
struct Step {
    int row, at;
    std::function<void(clsDataSource &, const std::shared_ptr<clsTable> &)> run;
};

/// Who hears, from which written value on: none, or a handler of the field
/// and row events that does nothing but is there, or a listener of the
/// data source's recordset that does nothing either; and what the program
/// does to the data source between two values.
struct Road {
    const char *name;
    /// The handler is connected before write `from` of row `fromRow` and let
    /// go before row `untilRow` (never when negative).
    int fromRow, from, untilRow;
    bool recordsetListener = false;
    std::vector<Step> steps{};
};

/// A program's listener of a recordset that hears and does nothing.
class SilentListener final : public ado::RecordsetEvents {};

class AddRoadsArchive : public DataSourceArchive {
protected:
    void addTables() override
    {
        for (int i = 0; i < 32; ++i)
            tables.push_back(clsDatabaseInternal::AddTable(*db, std::make_shared<tblProve>(QStringLiteral("Prove%1").arg(i))));
    }
    void SetUp() override
    {
        kotest::StatementLog::install();
        DataSourceArchive::SetUp();
    }

    /// What adding the rows into table `t` on `road` leaves, line by line,
    /// with the table's name written as "T".
    QStringList addOn(int t, const Road &road, const std::vector<std::vector<Write>> &added = addedRows())
    {
        const auto table = tables[size_t(t)];
        const QString name = table->Name();
        QStringList out;
        auto owner = std::make_shared<int>(0);
        bool connected = false;
        auto ds = source(table, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        const auto listener = std::make_shared<SilentListener>();
        const auto hear = [&] {
            if (connected) return;
            connected = true;
            if (road.recordsetListener) {
                ds->Recordset()->addEventListener(listener);
                return;
            }
            ds->Events()->OnUpdateField.connect(owner, [](clsDataSource &, QString &) {});
            ds->Events()->OnBeforeUpdateField.connect(owner, [](clsDataSource &, QString &) {});
            ds->Events()->OnUpdateRow.connect(owner, [](clsDataSource &) {});
        };
        const auto letGo = [&] {
            if (!connected) return;
            if (road.recordsetListener) {
                ds->Recordset()->removeEventListener(listener.get());
                connected = false;
                return;
            }
            ds->Events()->OnUpdateField.disconnect(owner.get());
            ds->Events()->OnBeforeUpdateField.disconnect(owner.get());
            ds->Events()->OnUpdateRow.disconnect(owner.get());
            connected = false;
        };
        const auto runSteps = [&](int r, int w) {
            const QString row = QStringLiteral("row %1").arg(r);
            bool ran = false;
            for (const Step &step : road.steps) {
                if (step.row != r || step.at != w) continue;
                const auto failed = kotest::failureOf([&] { step.run(*ds, table); });
                out << row + QStringLiteral(" step ") + QString::number(failed.first) + QLatin1Char(' ')
                           + QString(failed.second).replace(name, QStringLiteral("T"));
                ran = true;
            }
            return ran;
        };
        const auto state = [&](const QString &when) {
            QStringList states;
            for (const QString &c : kColumns) states << QString::number(ds->ColStatus(Variant(c)));
            out << when + QStringLiteral(": adding ") + QString::number(ds->RowAdding()) + QStringLiteral(" changing ")
                       + QString::number(ds->RowChanging()) + QStringLiteral(" count ")
                       + QString::number(clsDataSourceEventsInternal::ChangeCount(*ds->Events()))
                       + QStringLiteral(" status ") + states.join(QLatin1Char(' '));
        };
        const auto held = [&](const QString &when) {
            QStringList values;
            for (const QString &c : kColumns) {
                const auto failed = kotest::failureOf([&] { values << shownValue(ds->ColValue(Variant(c))); });
                if (failed.first != 0) values << QStringLiteral("<error %1>").arg(failed.first);
            }
            out << when + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        };

        kotest::StatementLog log(*cn, kind);
        cn->BeginTrans();
        int r = 0;
        for (const auto &writes : added) {
            const QString row = QStringLiteral("row %1").arg(r);
            if (r == road.untilRow) letGo();
            if (r == road.fromRow && road.from == 0) hear();
            runSteps(r, -1);
            ds->NewRow();
            state(row + QStringLiteral(" new"));
            out << row + QStringLiteral(" new oid ") + shownValue(ds->RowOID()) + QStringLiteral(" rows ")
                       + QString::number(ds->RowCount(false)) + QStringLiteral(" invalid ")
                       + QString::number(ds->RowInvalid());
            int w = 0;
            for (const Write &write : writes) {
                if (r == road.fromRow && w == road.from) hear();
                if (runSteps(r, w)) state(row + QStringLiteral(" before ") + QString::number(w));
                // The column's name as a program writes it, the same text row after row.
                const QString &column = kColumns.at(kColumns.indexOf(write.column));
                const auto refused = kotest::failureOf([&] { ds->setColValue(Variant(column), write.value); });
                if (refused.first != 0)
                    out << row + QStringLiteral(" refused ") + write.column + QLatin1Char(' ')
                               + QString::number(refused.first) + QLatin1Char(' ')
                               + QString(refused.second).replace(name, QStringLiteral("T"));
                ++w;
            }
            state(row + QStringLiteral(" written"));
            held(row + QStringLiteral(" held"));
            const auto [number, description] = kotest::failureOf([&] {
                const Variant key = ds->UpdateRow();
                out << row + QStringLiteral(" key ") + shownValue(key);
            });
            if (number != 0) {
                out << row + QStringLiteral(" error ") + QString::number(number);
                state(row + QStringLiteral(" after the error"));
                held(row + QStringLiteral(" after the error"));
                const auto cancel = kotest::failureOf([&] { ds->CancelRow(); });
                if (cancel.first != 0) out << row + QStringLiteral(" cancel error ") + QString::number(cancel.first);
                state(row + QStringLiteral(" cancelled"));
            } else {
                state(row + QStringLiteral(" stored"));
                held(row + QStringLiteral(" stored"));
            }
            const auto where = kotest::failureOf([&] {
                out << row + QStringLiteral(" oid ") + shownValue(ds->RowOID()) + QStringLiteral(" rows ")
                           + QString::number(ds->RowCount(false)) + QStringLiteral(" bookmark ")
                           + shownValue(ds->Bookmark());
            });
            if (where.first != 0) out << row + QStringLiteral(" at no row ") + QString::number(where.first);
            ++r;
        }
        cn->CommitTrans();
        letGo();
        // The rows the data source holds, walked and found again by bookmark.
        QList<Variant> marks;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            marks << ds->Bookmark();
            held(QStringLiteral("walk ") + shownValue(ds->RowOID()));
        }
        for (const Variant &mark : marks) {
            ds->setBookmark(mark);
            out << QStringLiteral("at ") + shownValue(mark) + QStringLiteral(" oid ") + shownValue(ds->RowOID());
        }
        out << QStringLiteral("rows ") + QString::number(ds->RowCount(true));
        // The row's signature is the moment it was written: a long fraction,
        // or the last value an insert sends, however few its digits.
        static const QRegularExpression stamp(QStringLiteral("\\b\\d+\\.\\d{7,}\\b|(?<=,)\\d+(\\.\\d+)?(?=\\)$)"));
        for (QString text : log.texts())
            out << QStringLiteral("sent ") + text.replace(name, QStringLiteral("T")).replace(stamp, QStringLiteral("<stamp>"));
        const QString oid = table->OIDColumnName();
        for (const QString &stored :
             rows(QStringLiteral("SELECT %1, Codice, Nome, Attivo, Giorno, Momento, Prezzo, Sconto, Pezzi, Taglia, "
                                 "Sigla, Note, Dati, Conta FROM %2 ORDER BY %1")
                      .arg(oid, name)))
            out << QStringLiteral("stored ") + stored;
        return out;
    }

    std::vector<std::shared_ptr<clsTable>> tables;
};

} // namespace addroads

using AddRoadsTest = addroads::AddRoadsArchive;

TEST_P(AddRoadsTest, EveryRoadOfAnAddedRowLeavesTheSameRowsBooksStatementsAndErrors)
{
    using addroads::Road;
    const Road quiet{"nobody hears", -1, -1, -1};
    const QStringList expected = addOn(0, quiet);
    // The rows themselves, worked out from the writes: the failed rows are
    // not stored, the keys go on after them (SQLite's counter does not
    // reuse a key a failed insert took; MariaDB's skips it too).
    QStringList stored;
    for (const QString &line : expected)
        if (line.startsWith(QLatin1String("stored "))) stored << line.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(stored, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                   QStringLiteral("P6"), QStringLiteral("P7")}));
    EXPECT_EQ(expected.filter(QStringLiteral(" refused ")).size(), 4) << expected.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(expected.filter(QStringLiteral(" error ")).size(), 2) << expected.join(QLatin1Char('\n')).toStdString();

    const Road roads[] = {
        {"a handler hears every row", 0, 0, -1},
        {"a handler connected between two values of the third row and let go after the fifth", 2, 3, 5},
        {"a listener of the recordset hears every row", 0, 0, -1, true},
        {"a listener of the recordset from the second row to the fifth", 1, 0, 5, true},
    };
    int t = 1;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const QStringList heard = addOn(t++, road);
        ASSERT_EQ(heard.size(), expected.size()) << heard.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(heard[i], expected[i]);
    }
}

TEST_P(AddRoadsTest, AValueOfAnotherKindThanItsFieldIsConvertedOrRefusedAlikeOnEveryRoad)
{
    using addroads::Road;
    const QStringList expected = addOn(29, Road{"nobody hears", -1, -1, -1}, addroads::convertedRows());
    // Both rows are stored, each with the values the field took.
    EXPECT_EQ(expected.filter(QStringLiteral("stored ")).size(), 2) << expected.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(expected.filter(QStringLiteral(" refused ")).size(), 2) << expected.join(QLatin1Char('\n')).toStdString();
    const Road roads[] = {
        {"a handler hears every row", 0, 0, -1},
        {"a listener of the recordset hears every row", 0, 0, -1, true},
    };
    int t = 30;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const QStringList heard = addOn(t++, road, addroads::convertedRows());
        ASSERT_EQ(heard.size(), expected.size()) << heard.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(heard[i], expected[i]);
    }
}

TEST_P(AddRoadsTest, WhatAProgramDoesBetweenTwoValuesOfANewRowLeavesTheSameOnTheShortRoadAsOnTheWholeOne)
{
    using addroads::Road;
    using addroads::Step;
    // Each program's steps run once while nobody hears (the short road, from
    // the first value that may take it again) and once while a handler hears
    // every row (the whole road); both leave the same lines.
    std::vector<std::shared_ptr<clsDataSource>> kept;
    // What the handler a handler connects hears, on each road.
    int fieldsHeard = 0;
    const auto otherSource = [&](const std::shared_ptr<clsTable> &table) {
        auto other = source(table, QStringLiteral("1 = 0"));
        kept.push_back(other);
        return other;
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
    } programs[] = {
        {"made read-only between two values and writable again two values later",
         {{2, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setReadOnly(true); }},
          {2, 5, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setReadOnly(false); }}}},
        {"read-only from the first value of a row to its fourth",
         {{1, 0, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setReadOnly(true); }},
          {1, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setReadOnly(false); }}}},
        {"a filter and a sort set between two rows, taken away two rows later",
         {{2, -1, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setFilter(QStringLiteral("Codice <> 'P2'")); }},
          {2, -1, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setSortOrder(QStringLiteral("Nome DESC")); }},
          {4, -1,
           [](clsDataSource &ds, const std::shared_ptr<clsTable> &) {
               ds.setFilter(QString());
               ds.setSortOrder(QString());
           }}}},
        {"a filter set between two values of a new row, taken away two rows later",
         {{2, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setFilter(QStringLiteral("Codice <> 'P2'")); }},
          {4, -1, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setFilter(QString()); }}}},
        // Refused while the row is being added; its failure stays saved up to
        // the next failed write.
        {"a sort asked for between two values of a new row, taken away two rows later",
         {{2, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setSortOrder(QStringLiteral("Nome DESC")); }},
          {4, -1, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.setSortOrder(QString()); }}}},
        {"the table's texts padded from a value of the second row to the fourth row",
         {{1, 1, [](clsDataSource &, const std::shared_ptr<clsTable> &t) { t->SetTextFillerChar(QStringLiteral("*")); }},
          {3, 0, [](clsDataSource &, const std::shared_ptr<clsTable> &t) { t->SetTextFillerChar(QString()); }}}},
        {"the rows read again between two values",
         {{2, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.Refresh(); }}}},
        {"the row cancelled between two values, the values going on",
         {{2, 3, [](clsDataSource &ds, const std::shared_ptr<clsTable> &) { ds.CancelRow(); }}}},
        {"a clone of the data source taken between two values and kept",
         {{2, 3, [&](clsDataSource &ds, const std::shared_ptr<clsTable> &) { kept.push_back(ds.Clone()); }}}},
        {"a handler of the fields connected between two values",
         {{2, 3,
           [&](clsDataSource &ds, const std::shared_ptr<clsTable> &) {
               const auto owner = std::make_shared<int>(0);
               ds.Events()->OnUpdateField.connect(owner, [&, owner](clsDataSource &, QString &) { ++fieldsHeard; });
           }}}},
        {"a handler of the fields connected by a handler of the third new row",
         {{0, 0,
           [&](clsDataSource &ds, const std::shared_ptr<clsTable> &) {
               const auto owner = std::make_shared<int>(0);
               // By address: the events object keeps the handler, and a
               // handler holding the object would keep it alive for ever.
               clsDataSourceEvents *events = ds.Events().get();
               events->OnNewRow.connect(owner, [&, owner, events, rows = 0](clsDataSource &) mutable {
                   if (++rows == 3)
                       events->OnUpdateField.connect(owner, [&](clsDataSource &, QString &) { ++fieldsHeard; });
               });
           }}}},
        {"another data source of the table adds a row of its own between two values",
         {{2, 3, [&](clsDataSource &, const std::shared_ptr<clsTable> &t) {
               auto other = otherSource(t);
               other->NewRow();
               other->setColValue(Variant(QStringLiteral("Codice")), Variant("Q1"));
               other->setColValue(Variant(QStringLiteral("Conta")), Variant(int32_t(9)));
               other->UpdateRow();
           }}}},
    };
    int t = 5;
    for (const auto &program : programs) {
        SCOPED_TRACE(program.name);
        fieldsHeard = 0;
        const QStringList whole = addOn(t++, Road{"a handler hears every row", 0, 0, -1, false, program.steps});
        const int heardOnWhole = std::exchange(fieldsHeard, 0);
        const QStringList shorter = addOn(t++, Road{"nobody hears", -1, -1, -1, false, program.steps});
        EXPECT_EQ(fieldsHeard, heardOnWhole);
        ASSERT_EQ(shorter.size(), whole.size()) << shorter.join(QLatin1Char('\n')).toStdString() << "\n---\n"
                                                << whole.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < whole.size(); ++i) EXPECT_EQ(shorter[i], whole[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AddRoadsTest, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
