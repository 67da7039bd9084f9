// A row copied first under a narrower object over its table (the parts of
// a bill of materials, which own no bill), then under the table's own
// object: the references the narrower object lacks end as the own object's
// copy alone would leave them, whatever the options, and a failure among
// them is told and undone as that copy's is.

#include "database_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include <QScopeGuard>

using com::Variant;

namespace {

void declarePart(clsDefColumns &col, clsDefIndexes &inx)
{
    col.Add(QStringLiteral("Codice"), krxdText, 10);
    col.Add(QStringLiteral("Nome"), krxdText, 20);
    inx.Add(QStringLiteral("Codice"), true, QStringLiteral("PezzoCodice"));
}

/// What the rules of the parts hear, "object event", while `heard` is set.
QStringList *heard = nullptr;

class PezziRules final : public itfSetData {
public:
    void OnNewRow(clsDataSource &ds) override { tell(ds, "new row"); }
    void OnUpdateRow(clsDataSource &ds) override { tell(ds, "update row"); }
    void OnUpdateField(clsDataSource &ds, QString &column) override { tell(ds, "update field " + column.toStdString()); }
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &,
                           bool &) override
    {
        tell(ds, "update reference " + reference.toStdString());
    }

private:
    static void tell(clsDataSource &ds, const std::string &what)
    {
        if (heard) *heard << ds.ObjectName() + QLatin1Char(' ') + QString::fromStdString(what);
    }
};

/// A part with its bill of materials: lines it owns.
class Pezzi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Pezzi")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        declarePart(col, inx);
        ref.Add(QStringLiteral("Distinta"), QStringLiteral("RigheDistinta"), true, true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<PezziRules>(); }
};

/// The parts as the components of a line: no bill of their own.
class Componenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Pezzi"));
        identity.setObjectName(QStringLiteral("Componenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override { declarePart(col, inx); }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<PezziRules>(); }
};

/// Refuses to write a line of 999 pieces.
class RigheRules final : public itfSetData {
public:
    void OnUpdateRow(clsDataSource &ds) override
    {
        if (ds.ColValue(QStringLiteral("Quantita")).toLong() == 999)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("Quantità rifiutata"));
    }
};

/// A line of a bill: its component (the parent) and how many.
class RigheDistinta final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("RigheDistinta"));
        identity.setParentTableName(QStringLiteral("Componenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Quantita"), krxdInteger);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<RigheRules>(); }
};

class Officina final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Pezzi>());
        list.Add(std::make_shared<Componenti>());
        list.Add(std::make_shared<RigheDistinta>());
    }
};

/// An SQLite archive of parts P1, P2, P3, where P1 is made of 3 P2 and P2
/// of `p2Needs` P3; an archive of each engine that holds P2 and P3 (the
/// same keys) and a bill of its own for P2: 7 P3.
class NarrowerCopy : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        origin = std::make_shared<clsConnection>();
        origin->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {},
                          krxtSQLite, nullptr, 0, kratSingleUser, vybTrue);
        db = clsKestrel::DefineDatabase(std::make_shared<Officina>(), QStringLiteral("Officina"));
        db->DB_CheckUpdate(*origin);
        target = connect(kratSingleUser, vybTrue);
        db->DB_CheckUpdate(*target);
        const auto bill = table("Pezzi")->References()->Item(QStringLiteral("Distinta"));
        links = bill->CrossReferenceTableName();
        container = bill->CrossContainerOID()->Name();
        element = bill->CrossReferencedOID()->Name();
        component = table("RigheDistinta")->ParentOIDColumnName();
    }

    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(Variant(QString::fromLatin1(name)));
    }

    /// Parts and bill lines written outside the data sources, keys given:
    /// each line as "OID:assembly:component:quantity".
    void write(clsConnection &cn, const QStringList &parts, const QStringList &lines) const
    {
        for (const QString &p : parts)
            cn.ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Pezzi (OID, Codice, Nome, vy_Signature) VALUES "
                                                    "(%1, 'P%1', 'Pezzo %1', %2)")
                                         .arg(p.section(QLatin1Char(':'), 0, 0), p.section(QLatin1Char(':'), 1, 1)));
        for (const QString &l : lines) {
            const QStringList f = l.split(QLatin1Char(':'));
            cn.ExecuteQueryDirectSys(QStringLiteral("INSERT INTO RigheDistinta (OID, %1, Quantita) VALUES (%2, %3, %4)")
                                         .arg(component, f[0], f[2], f[3]));
            cn.ExecuteQueryDirectSys(
                QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)").arg(links, container, element, f[1], f[0]));
        }
    }

    /// The source: P2 needs `p2Needs` P3; the signatures as given ("1:5.5").
    void fillOrigin(int p2Needs, const QString &p2Signature)
    {
        write(*origin, {QStringLiteral("1:1.5"), QStringLiteral("2:") + p2Signature, QStringLiteral("3:3.5")},
              {QStringLiteral("1:1:2:3"), QStringLiteral("2:2:3:%1").arg(p2Needs)});
    }
    void fillTarget(const QString &p2Signature)
    {
        write(*target, {QStringLiteral("2:") + p2Signature, QStringLiteral("3:3.5")}, {QStringLiteral("9:2:3:7")});
    }

    /// The bill of a part in an archive: "component x quantity", sorted.
    QStringList billOf(clsConnection &cn, const char *code) const
    {
        const auto rs = cn.ExecuteQueryDirectSys(
            QStringLiteral("SELECT c.Codice, d.Quantita FROM %1 x JOIN Pezzi a ON a.OID = x.%2 JOIN RigheDistinta d "
                           "ON d.OID = x.%3 JOIN Pezzi c ON c.OID = d.%4 WHERE a.Codice = '%5'")
                .arg(links, container, element, component, QString::fromLatin1(code)));
        QStringList lines;
        for (; !rs->EOF_(); rs->MoveNext())
            lines << rs->Fields()->Item(0)->Value().toString() + QStringLiteral(" x ")
                    + rs->Fields()->Item(1)->Value().toString();
        lines.sort();
        return lines;
    }

    std::shared_ptr<clsDataSource> parts(const std::shared_ptr<clsConnection> &cn, const QString &where = {})
    {
        return table("Pezzi")->GetDataSource(cn, DataSourceQuery{.where = where, .orderBy = QStringLiteral("OID")});
    }

    void emptyTarget()
    {
        for (const QString &t : {links, QStringLiteral("RigheDistinta"), QStringLiteral("Pezzi")})
            target->ExecuteQueryDirectSys(QStringLiteral("DELETE FROM ") + t);
    }

    std::shared_ptr<clsConnection> origin, target;
    std::shared_ptr<clsDatabase> db;
    QString links, container, element, component;
};

} // namespace

// P2 copied by the selection of every part reaches the destination first
// as P1's component, then at its own turn; copied alone it is met at its
// turn only. Its bill ends the same both ways, as each option set says.
TEST_P(NarrowerCopy, ARowCopiedFirstAsAComponentKeepsOrTakesItsBillAsItsOwnCopyWould)
{
    struct Case {
        const char *name;
        bool overwriteRecord;
        Variant related;
        bool basic, eventsOff;
        const char *sourceSignature, *targetSignature;
        QStringList bill;
    } const cases[] = {
        {"not overwritten, a list leaving out the bill, basic, events off", false, Variant(QStringLiteral("Altro")),
         true, true, "5.5", "4.25", {QStringLiteral("P3 x 7")}},
        {"overwritten, a list leaving out the bill, basic, events off", true, Variant(QStringLiteral("Altro")), true,
         true, "5.5", "4.25", {QStringLiteral("P3 x 2")}},
        {"not overwritten, every related row, its signature changed by the component's copy", false,
         Variant(QString()), true, true, "5.5", "4.25", {QStringLiteral("P3 x 2")}},
        {"overwritten, equal signatures: copied already", true, Variant(QStringLiteral("Altro")), true, true, "5.5",
         "5.5", {QStringLiteral("P3 x 7")}},
        {"not overwritten, a list leaving out the bill, events on", false, Variant(QStringLiteral("Altro")), true,
         false, "5.5", "4.25", {QStringLiteral("P3 x 2")}},
    };
    fillOrigin(2, QStringLiteral("5.5"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        origin->ExecuteQueryDirectSys(QStringLiteral("UPDATE Pezzi SET vy_Signature = %1 WHERE OID = 2")
                                          .arg(QString::fromLatin1(c.sourceSignature)));
        QStringList bills;
        for (const char *where : {"OID = 2", ""}) {
            emptyTarget();
            fillTarget(QString::fromLatin1(c.targetSignature));
            const auto to = parts(target, QStringLiteral("1 = 0"));
            ASSERT_TRUE(parts(origin, QString::fromLatin1(where))
                            ->CopySelectedRows(*to, c.overwriteRecord, c.related, nullptr, c.basic, nullptr,
                                               c.eventsOff, nullptr, {}, true));
            bills << billOf(*target, "P2").join(QLatin1Char(','));
        }
        EXPECT_EQ(bills[0], c.bill.join(QLatin1Char(','))) << "copied alone";
        EXPECT_EQ(bills[1], bills[0]) << "copied first as a component";
        EXPECT_EQ(billOf(*target, "P1"), QStringList{QStringLiteral("P2 x 3")});
    }
}

// A line of P2 the destination refuses: the copy of P2 fails alike whether
// P2 came first as P1's component or not, inside a selection or copied row
// by row under one copy map, and nothing of P2's bill stays.
TEST_P(NarrowerCopy, AFailureCompletingTheRowIsToldAndUndoneAsItsOwnCopysIs)
{
    fillOrigin(999, QStringLiteral("5.5"));
    const int32_t copyFailed = modGlobal::kErrorBase + krxrCopyDataError;
    for (const bool selection : {true, false}) {
        SCOPED_TRACE(selection ? "a selection" : "row by row");
        QStringList told;
        for (const bool componentFirst : {false, true}) {
            emptyTarget();
            write(*target, {QStringLiteral("3:3.5")}, {});
            const auto to = parts(target, QStringLiteral("1 = 0"));
            const auto from = parts(origin, componentFirst ? QString() : QStringLiteral("OID = 2"));
            const com::ComError e = raisedError([&] {
                if (selection) {
                    from->CopySelectedRows(*to, true, Variant(QString()), nullptr, false, nullptr, false);
                    return;
                }
                target->MultipleOperationCacheStartEx(origin);
                const auto stop = qScopeGuard([&] { target->MultipleOperationCacheStop(); });
                for (bool more = from->RowFirst(); more; more = from->RowNext())
                    from->CopyRow(*to, true, Variant(QString()));
            });
            EXPECT_EQ(e.number(), copyFailed) << e.description().toStdString();
            told << e.description();
            EXPECT_EQ(billOf(*target, "P2"), QStringList()) << "nothing of P2's bill stays";
            EXPECT_FALSE(target->TransStarted());
        }
        EXPECT_TRUE(told[0].contains(QStringLiteral("Quantità rifiutata"))) << told[0].toStdString();
        EXPECT_EQ(told[1].toStdString(), told[0].toStdString());
    }
}

// With the events on, P2 copied first as P1's component, then at its own
// turn in the same copy, tells its rules at that turn what a copy of P2
// alone, into a destination where an earlier copy had put it as P1's
// component, tells them.
TEST_P(NarrowerCopy, TheRulesOfARowCompletedHearWhatItsOwnCopyOfTheStoredRowTells)
{
    fillOrigin(2, QStringLiteral("5.5"));
    /// Marks where the turn of P2 starts.
    struct Turn final : itfProgress {
        QStringList *log = nullptr;
        qsizetype start = -1;
        bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &from,
                        const std::shared_ptr<clsDataSource> &) override
        {
            if (from->RowOID().toLong() == 2) start = log->size();
            return true;
        }
    };
    const auto copy = [&](const QString &where, QStringList &log) {
        const auto turn = std::make_shared<Turn>();
        turn->log = &log;
        heard = &log;
        const auto to = parts(target, QStringLiteral("1 = 0"));
        const bool done = parts(origin, where)->CopySelectedRows(*to, true, Variant(QString()), nullptr, false, turn,
                                                                 false, nullptr, {}, false);
        heard = nullptr;
        EXPECT_TRUE(done);
        return log.mid(turn->start);
    };
    emptyTarget();
    write(*target, {QStringLiteral("3:3.5")}, {});
    QStringList earlier, alone;
    copy(QStringLiteral("OID = 1"), earlier);
    ASSERT_EQ(billOf(*target, "P2"), QStringList());
    const QStringList ownCopy = copy(QStringLiteral("OID = 2"), alone);
    EXPECT_EQ(billOf(*target, "P2"), QStringList{QStringLiteral("P3 x 2")});

    emptyTarget();
    write(*target, {QStringLiteral("3:3.5")}, {});
    QStringList one;
    const QStringList completed = copy(QString(), one);
    EXPECT_EQ(billOf(*target, "P2"), QStringList{QStringLiteral("P3 x 2")});
    EXPECT_TRUE(earlier.contains(QStringLiteral("Componenti new row"))) << earlier.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(completed.join(QLatin1Char('\n')).toStdString(), ownCopy.join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Engines, NarrowerCopy, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
