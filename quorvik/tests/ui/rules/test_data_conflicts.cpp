// A tool copied from the program's archive into a backup where two other
// tools hold its name and its serial number, on each engine: the main window's
// answer resolves the clash automatically, or through the conflict window
// (answered from the keyboard), remembering the choice when asked so that
// the next copy asks nothing. A tool of a box copied into a box of the
// backup takes, among the tools it clashes with, the one of its name.

#include "quorvik/schema/db.h"
#include "quorvik/ui/rules/modGlobal_dataConflicts.h"

#include "../../tables/articles/ShopFixture.h"

#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "database/clsTables.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"

#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QCoreApplication>
#include <QTest>

namespace {

using quorvik::modGlobal::DataConflictState;

/// The main window's side of a copy: each conflict goes to the program's
/// resolution, then the pending window messages run once.
class MainWindowAnswer final : public itfDataConflict {
public:
    bool OnConflict(clsDataSource &source, clsDataSource &destination, Kestrel_DataConflictType type) override
    {
        ++conflicts;
        QWidget *parent = nullptr;
        const bool resolved = quorvik::modGlobal::ResolveDataConflict(parent, source, destination, type);
        QCoreApplication::processEvents();
        chosen << (resolved ? destination.ColValueStr(QStringLiteral("Codice")) : QStringLiteral("-"));
        return resolved;
    }
    int conflicts = 0;
    QStringList chosen;
};

/// Tools known by code, by name and by serial number, each unique.
class Attrezzi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &) override {}
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        for (const char *column : {"Codice", "Descrizione", "Matricola"}) {
            col.Add(QString::fromLatin1(column), krxdText, 20);
            inx.Add(QString::fromLatin1(column), true);
        }
    }
};

/// Tool boxes, each owning its tools, which it describes by their name.
class Cassette final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &) override {}
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Colore"), krxdText, 20);
        ref.Add(QStringLiteral("Attrezzi"), QStringLiteral("AttrezziCassetta"), true, true, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
};

/// The tools of a box, unique by code and by serial number; names repeat.
class AttrezziCassetta final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &) override {}
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        for (const char *column : {"Codice", "Descrizione", "Matricola"}) col.Add(QString::fromLatin1(column), krxdText, 20);
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("Matricola"), true);
    }
};

/// The tool A1 "Trapano" (serial M1) of the program's archive copied by its
/// code into a backup where its name and its serial belong to two other
/// tools: the copy's new row clashes with both, which only the program can
/// settle.
class DataConflicts : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        const auto definition = std::make_shared<qvtest::ProgramDefinitionAnd>(
            std::vector<std::function<std::shared_ptr<itfDefTable>()>>{
                [] { return std::make_shared<Attrezzi>(); }, [] { return std::make_shared<AttrezziCassetta>(); },
                [] { return std::make_shared<Cassette>(); }});
        open(definition);
        // The backup needs only the tables copied.
        auto tools = std::make_shared<qvtest::ListedTables>();
        tools->tables = {[] { return std::make_shared<Attrezzi>(); }, [] { return std::make_shared<AttrezziCassetta>(); },
                         [] { return std::make_shared<Cassette>(); }};
        backup = openOther(tools);
        add("Attrezzi", {{"Codice", "A1"}, {"Descrizione", "Trapano"}, {"Matricola", "M1"}});
        addToBackup("B1", "Trapano", "M9");
        addToBackup("B2", "Avvitatore", "M1");
        DataConflictState() = {};
        DataConflictState().Saving = true;
    }
    void TearDown() override
    {
        DataConflictState() = {};
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }
    void addToBackup(const char *code, const char *name, const char *serial)
    {
        backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("1=0"))
            ->AddRow(fieldsOf({{"Codice", code}, {"Descrizione", name}, {"Matricola", serial}}));
    }
    /// Copies A1 into the backup, answered as the main window answers.
    void copy()
    {
        auto source = rows(QStringLiteral("Attrezzi"), QStringLiteral("Codice='A1'"));
        auto destination = backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("1=0"));
        QString byCode = table(QStringLiteral("Attrezzi"))->Indexes()->GetFirstUniqueIndex()->Name();
        source->CopyRow(*destination, false, com::Variant::missing(), &byCode, false, false, nullptr, {}, false, false,
                        false, answer);
    }
    /// Answers the conflict window from the keyboard once it shows: "apply
    /// to all" ticked or not, then Resolve or Cancel.
    void answerWindow(bool forAll, bool resolve)
    {
        kftest::whenShown<kforms::frmConflictManager>([this, forAll, resolve](kforms::frmConflictManager &w) {
            if (!QTest::qWaitForWindowActive(&w)) ADD_FAILURE() << "the conflict window did not become active";
            ++windows;
            if (forAll) {
                ui::controlNamed(&w, "chkAllSameConflit")->setFocus();
                kftest::press(w, Qt::Key_Space);
            }
            if (resolve) kftest::press(w, Qt::Key_R, Qt::AltModifier);
            else kftest::press(w, Qt::Key_Escape);
        });
    }
    /// The backup's tools.
    QStringList backupTools() const
    {
        QStringList out;
        auto ds = backup.database->Tables()->Item(com::Variant(QStringLiteral("Attrezzi")))
                      ->GetDataSource(backup.cn, QStringLiteral("1=1"), QStringLiteral("Codice"));
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(QStringLiteral("Codice"));
        return out;
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    OtherArchive backup;
    std::shared_ptr<MainWindowAnswer> answer = std::make_shared<MainWindowAnswer>();
    int windows = 0;
};

} // namespace

TEST_P(DataConflicts, AnAutomaticCopyTakesTheClashingRowWithoutAsking)
{
    DataConflictState().Automatic = true;

    copy();

    EXPECT_EQ(answer->conflicts, 1);
    EXPECT_EQ(answer->chosen, QStringList{"B1"});
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(backupTools(), (QStringList{"B1", "B2"})) << "nothing added";
    EXPECT_EQ(rows(QStringLiteral("GestioneConflitti"))->RowCount(), 0) << "nothing to remember";
}

TEST_P(DataConflicts, AChoiceForAllIsRememberedAndTheNextCopyAsksNothing)
{
    answerWindow(true, true);

    copy();

    ASSERT_EQ(windows, 1);
    EXPECT_EQ(answer->chosen, QStringList{"B1"});
    auto remembered = rows(QStringLiteral("GestioneConflitti"));
    ASSERT_EQ(remembered->RowCount(), 1);
    EXPECT_TRUE(remembered->ColValueStr(QStringLiteral("Chiave")).contains(QStringLiteral("'A1'")))
        << remembered->ColValueStr(QStringLiteral("Chiave")).toStdString();
    EXPECT_TRUE(remembered->ColValueStr(QStringLiteral("ChiaveRemoto")).contains(QStringLiteral("'B1'")))
        << remembered->ColValueStr(QStringLiteral("ChiaveRemoto")).toStdString();

    copy();

    EXPECT_EQ(windows, 1) << "the remembered pairing answers";
    EXPECT_EQ(answer->chosen, (QStringList{"B1", "B1"}));
    EXPECT_EQ(backupTools(), (QStringList{"B1", "B2"})) << "nothing added";
}

TEST_P(DataConflicts, APairingRememberedOnSavingAnswersTheRestoreToo)
{
    answerWindow(true, true);
    copy(); // A1 paired with the backup's B1, for all
    ASSERT_EQ(windows, 1);
    // Back in the working archive, B1 would clash with A1 (its name) and with C1 (its serial).
    add("Attrezzi", {{"Codice", "C1"}, {"Descrizione", "Seghetto"}, {"Matricola", "M9"}});
    DataConflictState().Saving = false;
    auto source = backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("Codice='B1'"));
    auto destination = rows(QStringLiteral("Attrezzi"), QStringLiteral("1=0"));
    QString byCode = table(QStringLiteral("Attrezzi"))->Indexes()->GetFirstUniqueIndex()->Name();

    source->CopyRow(*destination, false, com::Variant::missing(), &byCode, false, false, nullptr, {}, false, false,
                    false, answer);

    EXPECT_EQ(windows, 1) << "no window: the pairing answers";
    EXPECT_EQ(answer->chosen, (QStringList{"B1", "A1"}));
    EXPECT_EQ(texts(QStringLiteral("Attrezzi"), QStringLiteral("Codice"), QStringLiteral("Codice")),
              (QStringList{"A1", "C1"}));
}

TEST_P(DataConflicts, APairingWhoseRowWasDeletedGivesWayToTheClashOfTheCopiedRow)
{
    answerWindow(true, true);
    copy(); // A1 paired with the backup's B1, for all
    ASSERT_EQ(windows, 1);
    auto gone = backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("Codice='B1'"));
    gone->DeleteRow();
    // The copied tool now clashes with B4 (its name) and B2 (its serial).
    addToBackup("B4", "Trapano", "M4");
    DataConflictState().Automatic = true;

    const QString failure = qvtest::refusalOf([&] { copy(); });

    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(answer->conflicts, 2);
    EXPECT_TRUE((QStringList{"B2", "B4"}).contains(answer->chosen.last()))
        << "one of the tools that clash now: " << answer->chosen.last().toStdString();
    EXPECT_EQ(backupTools(), (QStringList{"B2", "B4"})) << "nothing added";
}

TEST_P(DataConflicts, AChoiceForAllTakesThePlaceOfAPairingWhoseRowWasDeleted)
{
    answerWindow(true, true);
    copy(); // A1 paired with the backup's B1, for all
    ASSERT_EQ(windows, 1);
    backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("Codice='B1'"))->DeleteRow();
    addToBackup("B4", "Trapano", "M4");
    answerWindow(true, true);

    const QString failure = qvtest::refusalOf([&] { copy(); });

    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(windows, 2);
    ASSERT_EQ(answer->chosen.size(), 2);
    auto remembered = rows(QStringLiteral("GestioneConflitti"));
    ASSERT_EQ(remembered->RowCount(), 1);
    EXPECT_TRUE(remembered->ColValueStr(QStringLiteral("ChiaveRemoto"))
                    .contains(QStringLiteral("'") + answer->chosen.last() + QStringLiteral("'")))
        << remembered->ColValueStr(QStringLiteral("ChiaveRemoto")).toStdString();
}

TEST_P(DataConflicts, AChoiceForThisCopyOnlyOrACancelIsNotRemembered)
{
    for (const bool resolve : {true, false}) {
        SCOPED_TRACE(resolve ? "resolved" : "cancelled");
        answerWindow(false, resolve);

        const QString failure = qvtest::refusalOf([&] { copy(); });

        EXPECT_EQ(answer->chosen.last(), resolve ? QStringLiteral("B1") : QStringLiteral("-"));
        EXPECT_EQ(failure.isEmpty(), resolve) << "an unresolved clash fails the copy: " << failure.toStdString();
        EXPECT_EQ(rows(QStringLiteral("GestioneConflitti"))->RowCount(), 0);
        EXPECT_EQ(backupTools(), (QStringList{"B1", "B2"})) << "nothing added";
    }
    EXPECT_EQ(windows, 2);
}

TEST_P(DataConflicts, AnAutomaticCopyWhoseClashingRowVanishedSaysSo)
{
    DataConflictState().Automatic = true;
    auto destination = backup.rows(QStringLiteral("Attrezzi"), QStringLiteral("1=0"));
    auto source = rows(QStringLiteral("Attrezzi"), QStringLiteral("Codice='A1'"));
    destination->NewRow();
    destination->setColValue(QStringLiteral("Codice"), QStringLiteral("A5"));
    destination->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Martello")); // clashes with nothing
    QWidget *parent = nullptr;

    const QString refusal = qvtest::refusalOf(
        [&] { quorvik::modGlobal::ResolveDataConflict(parent, *source, *destination, octIndexConflict); });

    EXPECT_TRUE(refusal.endsWith(QStringLiteral("L'elemento identificato per la risoluzione del conflitto non è stato "
                                                "trovato nella destinazione")))
        << refusal.toStdString();
}

// A tool of a box copied into a box of the backup, where one tool holds its
// code and another its serial number: of the two, the one of the same name
// is taken, in whichever order they were stored; with neither of its name,
// one of the two.
TEST_P(DataConflicts, AnAutomaticCopyIntoABoxTakesTheClashingToolOfTheSameName)
{
    DataConflictState().Automatic = true;
    const auto box = [](clsDataSource &boxes, const char *colour) {
        boxes.NewRow({{QStringLiteral("Colore"), com::Variant(colour)}});
        return boxes.UpdateRow();
    };
    auto ours = rows(QStringLiteral("Cassette"), QStringLiteral("1=0"));
    box(*ours, "Rossa");
    ours->GetReference(QStringLiteral("Attrezzi"))
        ->AddRow(fieldsOf({{"Codice", "A1"}, {"Descrizione", "Trapano"}, {"Matricola", "M1"}}));
    ours->UpdateRow();

    const struct {
        const char *byCode;    ///< the name of the backup's tool of the same code
        const char *bySerial;  ///< the name of the one of the same serial number
        bool serialFirst;      ///< which the backup stored first
        const char *chosen;    ///< the code of the tool taken: A1 (by code), Y (by serial), "" either
    } cases[] = {{"Avvitatore", "Trapano", false, "Y"}, {"Avvitatore", "Trapano", true, "Y"},
                 {"Trapano", "Avvitatore", false, "A1"}, {"Trapano", "Avvitatore", true, "A1"},
                 {"Seghetto", "Martello", false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.byCode) + "/" + c.bySerial + (c.serialFirst ? " serial first" : ""));
        auto theirs = backup.rows(QStringLiteral("Cassette"), QStringLiteral("1=0"));
        box(*theirs, "Blu");
        auto tools = theirs->GetReference(QStringLiteral("Attrezzi"));
        const auto byCode = [&] { tools->AddRow(fieldsOf({{"Codice", "A1"}, {"Descrizione", c.byCode}, {"Matricola", "M7"}})); };
        const auto bySerial = [&] { tools->AddRow(fieldsOf({{"Codice", "Y"}, {"Descrizione", c.bySerial}, {"Matricola", "M1"}})); };
        if (c.serialFirst) bySerial();
        byCode();
        if (!c.serialFirst) bySerial();
        theirs->UpdateRow();

        auto source = ours->GetReference(QStringLiteral("Attrezzi"));
        ASSERT_TRUE(source->RowFirst());
        auto destination = theirs->GetReference(QStringLiteral("Attrezzi"));
        destination->NewRow();
        for (const char *column : {"Codice", "Descrizione", "Matricola"})
            destination->setColValue(QString::fromLatin1(column), source->ColValue(QString::fromLatin1(column)));
        QWidget *parent = nullptr;

        ASSERT_TRUE(quorvik::modGlobal::ResolveDataConflict(parent, *source, *destination, octIndexConflict));

        const QString chosen = destination->ColValueStr(QStringLiteral("Codice"));
        if (*c.chosen) EXPECT_EQ(chosen.toStdString(), c.chosen);
        else EXPECT_TRUE(chosen == u"A1" || chosen == u"Y") << chosen.toStdString();
        EXPECT_FALSE(destination->RowAdding()) << "the copy's own row given up";
        theirs->DeleteRow(); // with its tools
    }
    EXPECT_EQ(windows, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataConflicts, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
