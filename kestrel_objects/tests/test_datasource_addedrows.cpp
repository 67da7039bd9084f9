// Rows added one after another by a data source nobody else follows: the
// values of a row in change read where the row lives, the notices of a row's
// change told only to those that hear them, and a data source or a listener
// that comes halfway through the batch still hearing what concerns it.

#include "datasource_values_fixture.h"

#include "database/itfNotifyEvent.h"
#include "database/clsKestrel.h"

#include "ado/Recordset.h"

#include <QTemporaryDir>

#include <cmath>
#include <thread>
#include <vector>

using com::Variant;
using kotest::CardArchive;
using kotest::tblTimbri;

namespace {

QString described(const Variant &v)
{
    QString text;
    try {
        text = v.isNullish() ? QString() : v.toString();
    } catch (const com::ComError &) {
        text = QStringLiteral("?");
    }
    return v.typeName() + QLatin1Char(' ') + text;
}

/// Deadlines: a value of every kind, one date stored as "YYYYMMDD" text and
/// one text stored in capitals, so that the presented and the stored forms
/// of a value differ.
class tblScadenze final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Scadenze"));
        identity.setDescription(QStringLiteral("Scadenze"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 5);
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size = 0, const QString &format = {}) {
            col.Add(QString::fromLatin1(name), type, size, {}, format, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        optional("Attivo", krxdBoolean);
        optional("Giorno", krxdDate);
        optional("Scadenza", krxdDate, 0, QStringLiteral("db:YYYYMMDD"));
        optional("Sigla", krxdUCaseText, 10);
        optional("Importo", krxdDouble);
        optional("Pezzi", krxdInteger);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// The program: writes down the actions it is told of.
class ActionNotes final : public itfNotifyEvent {
public:
    QStringList notes;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        notes << QString::number(int(action)) + QLatin1Char(' ') + detail;
    }
};

struct ValueCase {
    const char *column;
    Variant value;
};

class DataSourceAddedRows : public CardArchive {
protected:
    void addTables() override
    {
        CardArchive::addTables();
        scadenze = clsDatabaseInternal::AddTable(*db, std::make_shared<tblScadenze>());
        timbri = clsDatabaseInternal::AddTable(*db, std::make_shared<tblTimbri>());
    }
    void SetUp() override
    {
        CardArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Scadenze (Codice) VALUES ('S0')"));
    }
    /// The values written to each row, in this order.
    static std::vector<ValueCase> cases()
    {
        return {
            {"Attivo", Variant(true)},
            {"Giorno", Variant(com::Date{46082.0})},
            {"Scadenza", Variant(com::Date{46113.0})},
            {"Sigla", Variant(QStringLiteral("ab"))},
            {"Importo", Variant(12.25)},
            {"Pezzi", Variant(int32_t(3))},
        };
    }
    /// Every column of the cases read back from the row, presented and as
    /// stored, then the row's key.
    static QStringList readAll(clsDataSource &ds)
    {
        QStringList read;
        for (const auto &c : cases()) {
            const QString name = QString::fromLatin1(c.column);
            read << name + QStringLiteral(" = ") + described(ds.ColValue(Variant(name))) + QStringLiteral(" / ")
                        + described(ds.ColValueDB(Variant(name)));
        }
        read << QStringLiteral("OID = ") + described(ds.RowOID());
        return read;
    }
    /// A data source of some fields only: its rows are edited in a record of
    /// their own, where the values are read by the whole resolver.
    std::shared_ptr<clsDataSource> someFields(const QString &where)
    {
        DataSourceQuery query;
        query.fields = QStringLiteral("Codice");
        query.where = where;
        return scadenze->GetDataSource(cn, query);
    }
    std::shared_ptr<clsTable> scadenze;
    std::shared_ptr<clsTable> timbri;
};

} // namespace

TEST_P(DataSourceAddedRows, AValueOfARowInChangeReadsTheSameInPlaceAsInARecordOfItsOwn)
{
    const auto written = cases();
    const auto fill = [&](clsDataSource &ds, int upTo) {
        for (int i = 0; i < upTo; ++i) {
            const auto &c = written[size_t(i)];
            ds.setColValue(Variant(QString::fromLatin1(c.column)), c.value);
        }
    };
    // Read after each value, so that both what was written and what is
    // still Null are compared.
    for (int upTo = 0; upTo <= int(written.size()); ++upTo) {
        SCOPED_TRACE(upTo);
        auto inPlace = source(scadenze, QStringLiteral("1 = 0"));
        auto own = someFields(QStringLiteral("1 = 0"));
        inPlace->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P") + QString::number(upTo))}});
        own->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("R") + QString::number(upTo))}});
        ASSERT_EQ(inPlace->Record(), inPlace->Recordset());
        ASSERT_NE(own->Record(), own->Recordset());
        fill(*inPlace, upTo);
        fill(*own, upTo);
        EXPECT_EQ(readAll(*inPlace), readAll(*own)) << "being added";
        inPlace->UpdateRow();
        own->UpdateRow();
        EXPECT_EQ(readAll(*inPlace).mid(0, qsizetype(written.size())), readAll(*own).mid(0, qsizetype(written.size())))
            << "written";

        // The same values as an edit of the row that holds none.
        auto editInPlace = source(scadenze, QStringLiteral("Codice = 'S0'"));
        ASSERT_TRUE(editInPlace->RowFirst());
        fill(*editInPlace, upTo);
        if (upTo > 0) {
            ASSERT_TRUE(editInPlace->RowEditing());
        }
        const QStringList inPlaceRead = readAll(*editInPlace);
        editInPlace->CancelRow();
        auto editOwn = someFields(QStringLiteral("Codice = 'S0'"));
        ASSERT_TRUE(editOwn->RowFirst());
        fill(*editOwn, upTo);
        if (upTo > 0) {
            ASSERT_NE(editOwn->Record(), editOwn->Recordset());
        }
        EXPECT_EQ(inPlaceRead, readAll(*editOwn)) << "being edited";
        editOwn->CancelRow();
    }
    const QString sqliteQuery = QStringLiteral("SELECT Scadenza || '|' || Sigla FROM Scadenze WHERE Codice = 'P6'");
    EXPECT_EQ(scalar(kind == krxtSQLite ? sqliteQuery : QStringLiteral("SELECT CONCAT(Scadenza, '|', Sigla) FROM Scadenze "
                                                                 "WHERE Codice = 'P6'"))
                  .toString(),
              QStringLiteral("20260401|AB"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Sigla FROM Scadenze WHERE Codice = 'S0'")).isNullish())
        << "the edits were cancelled";
}

TEST_P(DataSourceAddedRows, ANewRowIsSignedAlikeWhoeverHearsItsFields)
{
    const QString signature = scadenze->SignatureColumnName(false);
    enum class Heard { Nobody, FieldUpdates, FieldsBeforeUpdate, FromTheSecondRow };
    struct Case {
        const char *name;
        Heard heard;
        bool recordOfItsOwn = false;
    };
    int row = 0;
    for (const Case &c : {Case{"nobody hears", Heard::Nobody}, Case{"OnUpdateField", Heard::FieldUpdates},
                          Case{"OnBeforeUpdateField", Heard::FieldsBeforeUpdate},
                          Case{"heard from the second row on", Heard::FromTheSecondRow},
                          Case{"in a record of its own", Heard::Nobody, true}}) {
        SCOPED_TRACE(c.name);
        auto ds = c.recordOfItsOwn ? someFields(QStringLiteral("1 = 0")) : source(scadenze, QStringLiteral("1 = 0"));
        QStringList heard;
        const auto listener = std::make_shared<int>(0);
        const auto listen = [&] {
            auto &signal = c.heard == Heard::FieldsBeforeUpdate ? ds->Events()->OnBeforeUpdateField
                                                                : ds->Events()->OnUpdateField;
            signal.connect(listener, [&](clsDataSource &, QString &column) { heard << column; });
        };
        if (c.heard != Heard::Nobody && c.heard != Heard::FromTheSecondRow) listen();
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && c.heard == Heard::FromTheSecondRow) listen();
            heard.clear();
            const QString code = QStringLiteral("G") + QString::number(++row);
            ds->NewRow();
            ds->setColValue(Variant(QStringLiteral("Codice")), Variant(code));
            ds->setColValue(Variant(QStringLiteral("Pezzi")), Variant(int32_t(i)));
            EXPECT_EQ(ds->Record() != ds->Recordset(), c.recordOfItsOwn);
            const double before = cn->GetCurrentSignature();
            // A row being added starts no edit when asked to: it is signed again.
            EXPECT_FALSE(ds->EditRowEx(false));
            EXPECT_TRUE(ds->RowAdding());
            const double signedAtEdit = ds->RowSignature(false);
            EXPECT_GE(signedAtEdit, before - 1e-10);
            // The update signs the row again: within the same millisecond
            // the signature stays, in a later one it changes. The last row
            // waits for the clock, so that both happen whatever the timing.
            if (i == 2)
                for (const double edited = cn->GetCurrentSignature(); cn->GetCurrentSignature() == edited;)
                    std::this_thread::yield();
            ds->UpdateRow();
            const double after = cn->GetCurrentSignature();
            const double stored =
                scalar(QStringLiteral("SELECT ") + signature + QStringLiteral(" FROM Scadenze WHERE Codice = '") + code
                       + QLatin1Char('\''))
                    .toDouble();
            // The signature holds the time of day: past midnight it starts again.
            if (after >= before) {
                EXPECT_GE(stored, before - 1e-10) << code.toStdString();
                EXPECT_LE(stored, after + 1e-10) << code.toStdString();
            }
            EXPECT_DOUBLE_EQ(ds->RowSignature(false), stored) << code.toStdString();
            // A millisecond is about 1.2e-8 of a day.
            const bool signedAgain = std::abs(stored - signedAtEdit) > 1e-9;
            EXPECT_TRUE(signedAgain || i < 2) << code.toStdString() << " waited for the clock";
            // A listener hears the signature written (the first value of a
            // new row has no "before" to be told of; a new signature over
            // the one of the edit has).
            const bool hears = c.heard == Heard::FieldUpdates || (c.heard == Heard::FromTheSecondRow && i > 0)
                               || (c.heard == Heard::FieldsBeforeUpdate && signedAgain);
            EXPECT_EQ(heard.contains(signature, Qt::CaseInsensitive), hears) << code.toStdString() << " "
                                                                             << heard.join(u',').toStdString();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE ") + signature + QStringLiteral(" IS NULL"))
                  .toLong(),
              1)
        << "only the row written outside the library";
}

TEST_P(DataSourceAddedRows, OneDataSourceSignsEachNewRowInTheRecordItIsWrittenFrom)
{
    // The signature's field is the one of the record the row goes through:
    // the own rows, then a record of its own for each row once the
    // selection narrows, then the own rows again.
    const QString signature = scadenze->SignatureColumnName(false);
    auto ds = source(scadenze, QStringLiteral("1 = 0"));
    int row = 0;
    for (const bool ownRows : {true, false, false, true}) {
        ds->setSelFields(ownRows ? QString() : QStringLiteral("Codice"));
        ds->OpenData();
        const QString code = QStringLiteral("R") + QString::number(++row);
        SCOPED_TRACE(code.toStdString());
        ds->NewRow();
        ds->setColValue(Variant(QStringLiteral("Codice")), Variant(code));
        EXPECT_EQ(ds->Record() == ds->Recordset(), ownRows);
        const double before = cn->GetCurrentSignature();
        ds->UpdateRow();
        const Variant stored =
            scalar(QStringLiteral("SELECT ") + signature + QStringLiteral(" FROM Scadenze WHERE Codice = '") + code
                   + QLatin1Char('\''));
        ASSERT_FALSE(stored.isNullish());
        // The signature holds the time of day: past midnight it starts again.
        if (cn->GetCurrentSignature() >= before) EXPECT_GE(stored.toDouble(), before - 1e-10);
        EXPECT_DOUBLE_EQ(ds->RowSignature(false), stored.toDouble());
    }
}

TEST_P(DataSourceAddedRows, ADataSourceOpenedHalfwayThroughABatchHearsTheChangeOfItsRow)
{
    auto adder = source(schede, QStringLiteral("1 = 0"));
    const auto add = [&](const QString &code, int pieces) {
        adder->NewRow();
        adder->setColValue(Variant(QStringLiteral("Codice")), Variant(code));
        adder->setColValue(Variant(QStringLiteral("Pezzi")), Variant(int32_t(pieces)));
        return adder->UpdateRow();
    };
    const auto pieces = [&](const char *code) {
        return scalar(QStringLiteral("SELECT Pezzi FROM Schede WHERE Codice = '") + QString::fromLatin1(code)
                      + QLatin1Char('\''))
            .toLong();
    };
    add(QStringLiteral("N1"), 1);
    const Variant second = add(QStringLiteral("N2"), 2);

    // A listener of the adder's notices for a container, connected now,
    // hears that a row starts to change at each new row and at an edit.
    QStringList forContainer;
    const auto listener = std::make_shared<int>(0);
    adder->Events()->OnExChangeRowNotifyContainer.connect(listener, [&](clsDataSource &, bool end, const QString &) {
        forContainer << (end ? QStringLiteral("end") : QStringLiteral("start"));
    });

    auto viewer = card(QStringLiteral("N2"));
    add(QStringLiteral("N3"), 3);
    EXPECT_EQ(viewer->Record(), viewer->Recordset()) << "a new row elsewhere is no change of the viewer's row";
    EXPECT_EQ(forContainer, QStringList{QStringLiteral("start")});

    // The adder goes back to its second row and changes it: the viewer on
    // that row takes the adder's record and sees the pending value.
    ASSERT_TRUE(adder->FindRowOID(second, false));
    adder->setColValue(Variant(QStringLiteral("Pezzi")), Variant(int32_t(20)));
    EXPECT_EQ(viewer->Record(), adder->Record());
    EXPECT_EQ(viewer->ColValue(Variant(QStringLiteral("Pezzi"))).toLong(), 20);
    adder->UpdateRow();
    EXPECT_FALSE(viewer->RowChanging());
    EXPECT_EQ(forContainer, QStringList({QStringLiteral("start"), QStringLiteral("start")}));

    // Disconnected, it hears no more.
    adder->Events()->OnExChangeRowNotifyContainer.disconnect(listener.get());
    add(QStringLiteral("N5"), 5);
    EXPECT_EQ(forContainer.size(), 2);

    // Once the viewer is gone the batch goes on alone; a program that
    // listens from now on is told of each new row.
    viewer.reset();
    const auto program = std::make_shared<ActionNotes>();
    adder->setGlobalNotificationObject(program);
    add(QStringLiteral("N4"), 4);
    ASSERT_FALSE(program->notes.isEmpty());
    EXPECT_EQ(program->notes.first(), QString::number(int(krxeAddTableRow)) + QLatin1Char(' ') + schede->Description());
    for (const auto &[code, count] : {std::pair{"N1", 1}, {"N2", 20}, {"N3", 3}, {"N4", 4}, {"N5", 5}})
        EXPECT_EQ(pieces(code), count) << code;
}

TEST_P(DataSourceAddedRows, ANewRowIsPlacedAlikeWhetherItsMoveIsHandledInFullOrNot)
{
    // The move to a new row is handled in full while the trace notes every
    // read, and NewRow prepares the data in full when a program told of the
    // new row may have moved the rows; otherwise only what can differ for
    // the row is looked at. Every way must leave the same books and tell the
    // same. The trace also writes rows by statements, so the ways are
    // compared on that road; every way, through the cursor (SQLite only) or
    // by statements, gives what the whole handling gives.
    enum class Setting { Alone, ProgramTold, Traced, TracedFromTheSecondRow };
    struct Case {
        const char *name;
        bool byStatements;
        Setting setting;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    clsKestrel settings;
    QStringList byStatements;
    int batch = 0;
    for (const Case &c : {Case{"through the cursor, alone", false, Setting::Alone},
                          Case{"through the cursor, a program told", false, Setting::ProgramTold},
                          Case{"by statements, alone", true, Setting::Alone},
                          Case{"by statements, a program told", true, Setting::ProgramTold},
                          Case{"by statements, traced", true, Setting::Traced},
                          Case{"by statements, traced from the second row", true, Setting::TracedFromTheSecondRow}}) {
        if (!c.byStatements && kind != krxtSQLite) continue;  // ODBC connections always write by statements
        SCOPED_TRACE(c.name);
        ++batch;
        auto ds = source(scadenze, QStringLiteral("1 = 0"));
        ds->setUseDirectSqlForUpdate(c.byStatements);
        std::vector<Variant> written;
        const auto key = [&](const Variant &oid) {
            if (oid.isNull()) return QStringLiteral("Null");
            if (oid.isEmpty()) return QStringLiteral("Empty");
            for (size_t i = 0; i < written.size(); ++i)
                if (modGlobal::IsSameOID(oid, written[i])) return QStringLiteral("row ") + QString::number(i + 1);
            return QStringLiteral("other ") + described(oid);
        };
        QStringList log;
        const auto listener = std::make_shared<int>(0);
        ds->Events()->OnMove.connect(listener, [&](clsDataSource &moved) {
            log << QStringLiteral("OnMove to ") + key(clsDataSourceInternal::GetCurrentRowOID(moved))
                       + (moved.RowAdding() ? QStringLiteral(", adding") : QString());
        });
        ds->Events()->OnNewRow.connect(listener, [&](clsDataSource &added) {
            log << QStringLiteral("OnNewRow after ") + key(clsDataSourceInternal::NewRowPreviousOID(added));
        });
        const auto program = std::make_shared<ActionNotes>();
        if (c.setting == Setting::ProgramTold) ds->setGlobalNotificationObject(program);
        const QString trace = folder.filePath(QStringLiteral("trace%1.log").arg(batch));
        if (c.setting == Setting::Traced) settings.setLibraryTraceFile(trace);
        const auto sigla = Variant(QStringLiteral("Sigla"));
        for (int i = 1; i <= 3; ++i) {
            if (i == 2 && c.setting == Setting::TracedFromTheSecondRow) settings.setLibraryTraceFile(trace);
            ds->NewRow();
            log << QStringLiteral("new row: key ") + key(clsDataSourceInternal::GetCurrentRowOID(*ds))
                       + QStringLiteral(", Sigla's status ") + QString::number(ds->ColStatus(sigla));
            ds->setColValue(Variant(QStringLiteral("Codice")), Variant(QStringLiteral("M%1%2").arg(batch).arg(i)));
            ds->setColValue(sigla, Variant(QStringLiteral("m")));
            log << QStringLiteral("Sigla's status ") + QString::number(ds->ColStatus(sigla));
            written.push_back(ds->UpdateRow());
            log << QStringLiteral("written: key ") + key(clsDataSourceInternal::GetCurrentRowOID(*ds));
        }
        // A new row given up goes back to the row before it.
        ds->NewRow();
        ds->setColValue(sigla, Variant(QStringLiteral("x")));
        ds->CancelRow();
        log << QStringLiteral("cancelled: at ") + key(clsDataSourceInternal::GetCurrentRowOID(*ds))
                   + (ds->RowChanging() ? QStringLiteral(", changing") : QString());
        settings.setLibraryTraceFile(QString());

        if (c.setting == Setting::ProgramTold) {
            EXPECT_EQ(program->notes.count(QString::number(int(krxeAddTableRow)) + QLatin1Char(' ')
                                           + scadenze->Description()),
                      4);
        }
        if (c.setting == Setting::Traced || c.setting == Setting::TracedFromTheSecondRow) {
            EXPECT_TRUE(QFile::exists(trace)) << "the trace was on";
        }
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Codice LIKE 'M%1_' AND Sigla = 'M'").arg(batch))
                .toLong(),
            3);
        EXPECT_EQ(log.last(), QStringLiteral("cancelled: at row 3"));
        // The first row follows no row: it is no move. Each later one is a
        // move to a row without a key, which starts with no column marked as
        // changed; the cancelled one returns to the last row written, a move
        // again. Both roads tell the same.
        QStringList expected{QStringLiteral("OnNewRow after Empty")};
        for (int i = 1; i <= 3; ++i) {
            if (i > 1) {
                expected << QStringLiteral("OnMove to Null, adding")
                         << QStringLiteral("OnNewRow after row ") + QString::number(i - 1);
            }
            expected << QStringLiteral("new row: key Null, Sigla's status 0") << QStringLiteral("Sigla's status 4")
                     << QStringLiteral("written: key row ") + QString::number(i);
        }
        expected << QStringLiteral("OnMove to Null, adding") << QStringLiteral("OnNewRow after row 3")
                 << QStringLiteral("OnMove to row 3") << QStringLiteral("cancelled: at row 3");
        EXPECT_EQ(log, expected) << log.join(u'\n').toStdString();
        if (!c.byStatements) continue;
        if (byStatements.isEmpty()) byStatements = log;
        else EXPECT_EQ(log, byStatements) << log.join(u'\n').toStdString();
    }
}

TEST_P(DataSourceAddedRows, ARowBeingAddedAnswersTheKeyItWasPlacedWithWhoeverFollowsTheTable)
{
    // The key the program gives a row being added is its own only once the
    // row is written: till then the row answers the key it had when it was
    // placed, whether or not another data source follows the table.
    struct Case {
        const char *name;
        bool followed;
        bool keyInNewRow;
    };
    admin->execute(QStringLiteral("INSERT INTO Timbri (Codice) VALUES ('T0')"));
    int n = 0;
    for (const Case &c : {Case{"alone, key set after a first value", false, false},
                          Case{"followed, key set after a first value", true, false},
                          Case{"alone, key given to NewRow", false, true},
                          Case{"followed, key given to NewRow", true, true}}) {
        SCOPED_TRACE(c.name);
        auto ds = source(timbri, QStringLiteral("1 = 0"));
        std::shared_ptr<clsDataSource> follower;
        if (c.followed) {
            follower = source(timbri, QStringLiteral("Codice = 'T0'"));
            ASSERT_TRUE(follower->RowFirst());
        }
        const QString code = QStringLiteral("K") + QString::number(++n);
        const auto currentKey = [&] { return described(clsDataSourceInternal::GetCurrentRowOID(*ds)); };
        // Twice, so that a key read once is also a key kept.
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            if (c.keyInNewRow) {
                ds->NewRow({{QStringLiteral("Codice"), Variant(code + QString::number(i))}});
                EXPECT_EQ(currentKey(), QStringLiteral("Null "));
            } else {
                ds->NewRow();
                EXPECT_EQ(currentKey(), QStringLiteral("Null "));
                ds->setColValue(Variant(QStringLiteral("Descrizione")), Variant(QStringLiteral("timbro")));
                EXPECT_EQ(currentKey(), QStringLiteral("Null "));
                ds->setColValue(Variant(QStringLiteral("Codice")), Variant(code + QString::number(i)));
            }
            EXPECT_EQ(currentKey(), QStringLiteral("Null ")) << "the key given is not the row's yet";
            EXPECT_EQ(ds->RowOID().toString(), code + QString::number(i)) << "the row holds it";
            EXPECT_EQ(ds->UpdateRow().toString(), code + QString::number(i));
            EXPECT_EQ(currentKey(), QStringLiteral("String ") + code + QString::number(i));
            EXPECT_TRUE(ds->RowAddedByOID(Variant(code + QString::number(i))));
        }
        if (follower) {
            EXPECT_EQ(follower->ColValue(Variant(QStringLiteral("Codice"))).toString(), QStringLiteral("T0"));
            EXPECT_FALSE(follower->RowChanging());
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Timbri")).toLong(), 9);
}

TEST_P(DataSourceAddedRows, AProgramToldOfANewRowMayMoveTheRowsAndTheChangeItStartsIsGivenUp)
{
    // NewRow asks again in what state the rows are once the program told of
    // the new row is back: a change the program started on the row it moved
    // to is given up, not written, and the row before the new one is still
    // the one current when NewRow was asked.
    admin->execute(QStringLiteral("INSERT INTO Scadenze (Codice, Pezzi) VALUES ('S9', 9)"));
    const QString oidColumn = scadenze->OIDColumnName();
    const auto oidOf = [&](const char *code) {
        return scalar(QStringLiteral("SELECT ") + oidColumn + QStringLiteral(" FROM Scadenze WHERE Codice = '")
                      + QString::fromLatin1(code) + QLatin1Char('\''));
    };
    const Variant zero = oidOf("S0"), nine = oidOf("S9");
    /// The program: at the new row it moves the data source, and may change the row there.
    class Mover final : public itfNotifyEvent {
    public:
        Variant to;
        bool change = false;
        int told = 0;
        void OnEvent(Kestrel_ActionEvents action, const KestrelObject &source, const QString &) override
        {
            if (action != krxeAddTableRow) return;
            ++told;
            auto &ds = *std::get<std::shared_ptr<clsDataSource>>(source);
            ASSERT_TRUE(ds.FindRowOID(to, false));
            if (change) ds.setColValue(Variant(QStringLiteral("Pezzi")), Variant(int32_t(99)));
        }
    };
    struct Case {
        const char *name;
        bool change;
    };
    int n = 0;
    for (const Case &c : {Case{"moved", false}, Case{"moved, and the row there changed", true}}) {
        SCOPED_TRACE(c.name);
        auto ds = source(scadenze, QStringLiteral("Codice IN ('S0', 'S9')"));
        ASSERT_TRUE(ds->RowFirst());
        ASSERT_TRUE(ds->FindRowOID(zero, false));
        const auto program = std::make_shared<Mover>();
        program->to = nine;
        program->change = c.change;
        ds->setGlobalNotificationObject(program);
        Variant previous;
        const auto listener = std::make_shared<int>(0);
        ds->Events()->OnNewRow.connect(
            listener, [&](clsDataSource &added) { previous = clsDataSourceInternal::NewRowPreviousOID(added); });

        ds->NewRow();
        EXPECT_EQ(program->told, 1);
        EXPECT_TRUE(ds->RowAdding());
        EXPECT_TRUE(modGlobal::IsSameOID(previous, zero))
            << "the row current when NewRow was asked, not " << described(previous).toStdString();
        const QString code = QStringLiteral("P") + QString::number(++n);
        ds->setColValue(Variant(QStringLiteral("Codice")), Variant(code));
        ds->UpdateRow();
        EXPECT_EQ(scalar(QStringLiteral("SELECT Pezzi FROM Scadenze WHERE Codice = 'S9'")).toLong(), 9)
            << "the program's change is given up";
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Codice = '") + code + QLatin1Char('\''))
                      .toLong(),
                  1);
        EXPECT_FALSE(ds->RowChanging());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceAddedRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
