// The movements of a period between the working archive and the backup
// archive: archived sales of the first quarter with their rows and
// payments, the cash book by date, moved and brought back; a clash of a
// row they bring along, settled as the program's resolver answers; a Stop
// in the middle, which leaves the backup as it was; a run that only deletes.

#include "BackupRunFixture.h"

#include "quorvik/ui/rules/modGlobal_dataConflicts.h"

#include "database/clsKestrel.h"
#include "database/itfDataConflict.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using qvtest::BackupRun;

namespace {

/// The main window's answer to a clash: the program's resolver, then the
/// pending window messages once. A clash that would open the conflict
/// window where the test answers none is a fault here.
class ProgramConflicts final : public itfDataConflict {
public:
    int asked = 0;
    bool windowAnswered = false;
    bool OnConflict(clsDataSource &source, clsDataSource &destination, Kestrel_DataConflictType type) override
    {
        ++asked;
        if (!quorvik::modGlobal::DataConflictState().Automatic && !windowAnswered) {
            ADD_FAILURE() << "a clash on " << source.Table()->Name().toStdString() << ": "
                          << source.GetFirstUniqueIndexQueryCriteriaEx(true, false, false, true, false).toStdString();
            return false;
        }
        QWidget *owner = nullptr;
        const bool resolved = quorvik::modGlobal::ResolveDataConflict(owner, source, destination, type);
        QCoreApplication::processEvents();
        return resolved;
    }
};

class PeriodMovements : public BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        // Archived sales on the first and the last day the quarter takes and
        // on the day after it; one of February not archived.
        for (const QDate &day : {QDate(2026, 1, 10), QDate(2026, 2, 15), QDate(2026, 3, 31), QDate(2026, 4, 1)})
            saleOn(day);
        cn->ExecuteQueryDirect(u"UPDATE Vendite SET Archiviato=0 WHERE "_s + onDay(u"Data"_s, QDate(2026, 2, 15)));
        cashMovementOn(QDate(2026, 2, 1), 50);
        cashMovementOn(QDate(2026, 4, 2), 20);
        quorvik::modGlobal::DataConflictState() = {};
        host.conflictHandler = conflicts;
    }
    static com::Variant day(const QDate &d) { return com::fromQDateTime(QDateTime(d, QTime())); }
    /// The rows of one day, in the archive's own date literals.
    QString onDay(const QString &column, const QDate &d) const
    {
        const auto literal = [this](const QDate &x) {
            return clsKestrel::FormatValueForQuery(day(x), krxdDate, cn->ProviderType());
        };
        return column + u" >= "_s + literal(d) + u" AND "_s + column + u" < "_s + literal(d.addDays(1));
    }
    /// Before the second quarter, in the literals of `on`.
    static QString firstQuarter(clsConnection &on, const QString &column)
    {
        return column + u" < "_s + clsKestrel::FormatValueForQuery(day(QDate(2026, 4, 1)), krxdDate, on.ProviderType());
    }
    static quorvik::BackupRestoreChoices quarter(bool restore = false)
    {
        quorvik::BackupRestoreChoices c;
        c.Restore = restore;
        c.FromDateSel = day(QDate(2026, 1, 1));
        c.ToDateSel = day(QDate(2026, 3, 31));
        c.DelData = true;
        c.CopyRelated = true;
        return c;
    }
    std::shared_ptr<ProgramConflicts> conflicts = std::make_shared<ProgramConflicts>();
};

TEST_P(PeriodMovements, TheQuarterMovedWithDeletionLeavesTheWorkingArchiveWithoutExactlyThoseMovements)
{
    const int cashInQuarter = count(*cn, u"PrimaNota"_s, firstQuarter(*cn, u"DataMovimento"_s));
    const int cashRows = count(*cn, u"PrimaNota"_s);
    // The cash of the sale not archived, which its payment holds.
    const int heldCash = count(*cn, u"PrimaNota"_s, onDay(u"DataMovimento"_s, QDate(2026, 2, 15)));
    ASSERT_GE(cashInQuarter, 2);

    run(quarter());

    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    const QString period = u"dal "_s + qvtest::shortDate(QDate(2026, 1, 1)) + u" al "_s
                           + qvtest::shortDate(QDate(2026, 3, 31));
    EXPECT_TRUE(host.texts.contains(u"Salvataggio dei dati <Vendite> "_s + period + u"..."_s))
        << host.texts.join(u" | "_s).toStdString();
    ASSERT_GE(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[host.boxes.size() - 2].prompt,
              u"Salvataggio dei dati effettuato.\r\rConfermi l'eliminazione dall'archivio origine dei movimenti "_s
              u"salvati <"_s + period + u"> ?"_s);
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");

    // The working archive keeps the sale not archived and the one of April,
    // with their rows and payments, and the cash book after the quarter.
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_EQ(count(*cn, u"Vendite"_s, onDay(u"Data"_s, QDate(2026, 2, 15))), 1);
    EXPECT_EQ(count(*cn, u"Vendite"_s, onDay(u"Data"_s, QDate(2026, 4, 1))), 1);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 2);
    EXPECT_EQ(count(*cn, u"PagamentiCliente"_s), 2) << "a payment its sale still holds stays";
    EXPECT_EQ(count(*cn, u"PrimaNota"_s), cashRows - cashInQuarter + heldCash);
    EXPECT_EQ(count(*cn, u"PrimaNota"_s, firstQuarter(*cn, u"DataMovimento"_s)), heldCash)
        << "only the cash of the payment that stays";

    clsConnection &saved = backupArchive();
    EXPECT_EQ(count(saved, u"Vendite"_s), 2);
    EXPECT_EQ(count(saved, u"Vendite"_s, u"Archiviato"_s), 2);
    EXPECT_EQ(count(saved, u"DettagliVendite"_s), 2);
    EXPECT_EQ(count(saved, u"PagamentiCliente"_s), 3) << "each payment of the quarter once";
    EXPECT_EQ(count(saved, u"PrimaNota"_s), cashInQuarter);
    EXPECT_EQ(count(saved, u"Clienti"_s, u"Codice='C1'"_s), 1);
    closeBackupArchive();

    // The restore of the same quarter brings them back and empties the backup of them.
    host.boxes.clear();
    run(quarter(true));
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_EQ(count(*cn, u"Vendite"_s), 4);
    EXPECT_EQ(count(*cn, u"DettagliVendite"_s), 4);
    EXPECT_EQ(count(*cn, u"PrimaNota"_s), cashRows);
    EXPECT_EQ(count(*cn, u"Clienti"_s, u"Codice='C1'"_s), 1) << "the customer is the working archive's own";
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 0);
    EXPECT_EQ(count(backupArchive(), u"PrimaNota"_s), 0);
}

TEST_P(PeriodMovements, AClashOfTheCopyIsSettledAsTheProgramsResolverAnswers)
{
    // The articles are counted in "QntPzz" ("Quantita' pezzi"); the backup
    // holds that code under another description and the description under
    // another code: the copy of the unit meets both.
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET OID_UnitaMisura=(SELECT OID FROM UnitaMisura WHERE Codice='QntPzz')"_s);
    const QString unitKey = rows(u"UnitaMisura"_s, u"Codice='QntPzz'"_s)->GetFirstUniqueIndexQueryCriteria(true);
    {
        auto nothing = quarter();
        nothing.DelData = false;
        nothing.FromDateSel = day(QDate(2025, 1, 1));
        nothing.ToDateSel = day(QDate(2025, 3, 31));
        run(nothing);  // the backup archive made, empty
        backupArchive().ExecuteQueryDirect(
            u"INSERT INTO UnitaMisura (Codice, Descrizione, Confezionamento, SimboloMisura, ElementiMultipli, Decimali) "_s
            u"VALUES ('QntPzz', 'Pezzi sfusi', 'Pezzi', 'Pz', 0, 0), ('PzSc', 'Quantita'' pezzi', 'Pezzi', 'Pz', 0, 0)"_s);
        closeBackupArchive();
    }
    const QString prepared = backupFile() + u".preparato"_s;
    ASSERT_TRUE(QFile::copy(backupFile(), prepared));
    enum class Answer { Automatic, Window, WindowCancelled };
    struct Case {
        const char *name;
        Answer answer;
        bool paired;        // QntPzz remembered as paired with the backup's QntPzz
        const char *unit;   // the unit the saved articles end in; empty: nothing saved
        int windows;
        const char *remembered;  // the backup's key paired with QntPzz afterwards
    };
    const Case cases[] = {
        // The first clashing unit in code order, without a window.
        {"automatic", Answer::Automatic, false, "PzSc", 0, ""},
        {"automatic, paired", Answer::Automatic, true, "QntPzz", 0, "QntPzz"},
        {"the window, for all", Answer::Window, false, "PzSc", 1, "PzSc"},
        {"the window cancelled", Answer::WindowCancelled, false, "", 1, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(backupFile());
        ASSERT_TRUE(QFile::copy(prepared, backupFile()));
        cn->ExecuteQueryDirect(u"DELETE FROM GestioneConflitti"_s);
        if (k.paired) {
            auto pairing = rows(u"GestioneConflitti"_s, u"1=0"_s);
            pairing->NewRow();
            pairing->setColValue(u"Chiave"_s, unitKey);
            pairing->setColValue(u"ChiaveRemoto"_s, unitKey);
            pairing->UpdateRow();
        }
        host.errors.clear();
        host.boxes.clear();
        conflicts->asked = 0;
        conflicts->windowAnswered = k.answer != Answer::Automatic;
        const auto windows = std::make_shared<int>(0);
        if (k.answer != Answer::Automatic)
            kftest::whenShown<kforms::frmConflictManager>([windows, cancel = k.answer == Answer::WindowCancelled](
                                                               kforms::frmConflictManager &w) {
                if (!QTest::qWaitForWindowActive(&w)) ADD_FAILURE() << "the conflict window did not become active";
                ++*windows;
                if (cancel) {
                    kftest::press(w, Qt::Key_Escape);
                    return;
                }
                ui::controlNamed(&w, "chkAllSameConflit")->setFocus();
                kftest::press(w, Qt::Key_Space);
                kftest::press(w, Qt::Key_R, Qt::AltModifier);
            });
        auto copyOnly = quarter();
        copyOnly.DelData = false;
        copyOnly.ConflictAutoResolution = k.answer == Answer::Automatic;

        run(copyOnly);

        EXPECT_EQ(conflicts->asked, 1) << "one clash, once: the second sale's article finds its unit copied";
        EXPECT_EQ(*windows, k.windows);
        clsConnection &saved = backupArchive();
        EXPECT_EQ(count(saved, u"UnitaMisura"_s), 2) << "no unit added";
        if (*k.unit) {
            EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
            EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
            EXPECT_EQ(count(saved, u"Vendite"_s), 2);
            EXPECT_EQ(count(saved, u"Articoli"_s,
                            u"OID_UnitaMisura=(SELECT OID FROM UnitaMisura WHERE Codice='"_s + QString::fromUtf8(k.unit)
                                + u"')"_s),
                      1) << "the sales' article A1, counted in the unit taken";
        } else {
            // An unsettled clash fails the copy: the sale's chain of references
            // down to the unit, whose description the backup holds already, and
            // back up to the sale; the engine's own text between them.
            ASSERT_EQ(host.errors.size(), 1);
            const QString error = host.errors[0];
            EXPECT_TRUE(error.startsWith(
                u"Si e' verificato un errore:\r\r[Vendite]\r\rCOPY REFERENCE [Dettagli], [Dettagli Vendite], [Articoli]\r\r"_s
                u"COPY REFERENCE [UnitaMisura], [Unita Misura] - Errore durante la copia dei dati\r"_s
                u"[Unita Misura] - Errore di chiavi duplicate in aggiornamento dati\r"_s))
                << error.toStdString();
            EXPECT_TRUE(error.contains(u"UnitaMisura.Descrizione"_s)) << "the unique description clashes";
            EXPECT_TRUE(error.endsWith(
                u"CHIAVE: [Codice='QntPzz']\r\rDESTINAZIONE: [Unita Misura]\r"_s
                u"CHIAVE: [(UnitaMisura.Codice='QntPzz') OR UnitaMisura.Descrizione='Quantita'' pezzi']\r\r"_s
                u"DESTINAZIONE: [Articoli]\rCHIAVE: [Articoli.Codice='A1' AND Articoli.OID_Deposito=1]\r\r"_s
                u"DESTINAZIONE: [Dettagli Vendite]\rCHIAVE: [DettagliVendite.OID=1]\r\rDESTINAZIONE: [Vendite]\r\r"_s
                u"CHIUDERE COMPLETAMENTE IL PROGRAMMA E RIPROVARE."_s))
                << error.toStdString();
            EXPECT_EQ(count(saved, u"Vendite"_s), 0) << "the sales' copy is undone whole";
        }
        EXPECT_EQ(count(saved, u"UnitaMisura"_s, u"Codice='QntPzz' AND Descrizione='Pezzi sfusi'"_s), 1)
            << "the backup's unit is not written over";
        const auto pairings = rows(u"GestioneConflitti"_s);
        if (*k.remembered) {
            ASSERT_EQ(pairings->RowCount(), 1);
            EXPECT_EQ(pairings->ColValueStr(u"Chiave"_s), unitKey);
            EXPECT_TRUE(pairings->ColValueStr(u"ChiaveRemoto"_s).contains(u"'"_s + QString::fromUtf8(k.remembered) + u"'"_s))
                << pairings->ColValueStr(u"ChiaveRemoto"_s).toStdString();
        } else {
            EXPECT_EQ(pairings->RowCount(), 0);
        }
        closeBackupArchive();
    }
}

// A backup is whole or not made: a Stop in the middle ends the run quietly
// and leaves the backup there was, without what was copied before the Stop.
TEST_P(PeriodMovements, AStopDuringATableEndsQuietlyAndLeavesTheBackupAsItWas)
{
    auto keeping = quarter();
    keeping.DelData = false;
    run(keeping);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    ASSERT_EQ(count(backupArchive(), u"Vendite"_s), 2);
    closeBackupArchive();
    saleOn(QDate(2026, 3, 1));

    host.boxes.clear();
    host.stopper->stopAtTable = u"PagamentiCliente"_s;
    run(quarter());

    EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
    for (const auto &box : host.boxes) {
        EXPECT_NE(box.prompt, u"OPERAZIONE COMPLETATA."_s);
        EXPECT_FALSE(box.prompt.contains(u"Confermi l'eliminazione"_s)) << "nothing is offered for deletion";
    }
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 2) << "the sale copied before the Stop is not in the backup";
    EXPECT_EQ(QDir(backupFolder).entryList({u"*.partial*"_s}, QDir::Files), QStringList()) << "nothing of the run is left";
    EXPECT_EQ(count(*cn, u"Vendite"_s), 5);
}

TEST_P(PeriodMovements, ARemoveOnlyRunDeletesTheQuarterAfterItsWarningAndOpensNoBackup)
{
    auto choices = quarter();
    choices.RemoveOnly = true;
    host.answers = {7};   // No to the warning first: nothing is deleted
    run(choices);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    const QString period = u"dal "_s + qvtest::shortDate(QDate(2026, 1, 1)) + u" al "_s
                           + qvtest::shortDate(QDate(2026, 3, 31));
    ASSERT_GE(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].prompt, u"< ATTENZIONE >\rSe i dati che verranno elminati non sono stati già salvati non "_s
                                    u"potranno essere più recuperati...\r\rConfermi l'eliminazione dall'archivio "_s
                                    u"origine dei movimenti <"_s + period + u"> ?"_s);
    EXPECT_EQ(host.boxes[0].buttons & 0x300, 0x100) << "No is the default";
    EXPECT_EQ(count(*cn, u"Vendite"_s), 4);

    run(choices);
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
    EXPECT_EQ(count(*cn, u"PrimaNota"_s, firstQuarter(*cn, u"DataMovimento"_s)),
              count(*cn, u"PrimaNota"_s, onDay(u"DataMovimento"_s, QDate(2026, 2, 15))))
        << "of the quarter's cash only what the payment that stays holds";
    EXPECT_EQ(count(*cn, u"PrimaNota"_s, u"Descrizione='Versamento' AND "_s + firstQuarter(*cn, u"DataMovimento"_s)), 0);
    EXPECT_FALSE(QFileInfo::exists(backupFile())) << "no backup archive was made";
}

INSTANTIATE_TEST_SUITE_P(Engines, PeriodMovements, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
