// The parameters of the documents from Solvane's job orders, asked in their
// own window on the program's archive of each engine: what it opens with
// (the saved or Solvane's own folder, the month's dates, delivery notes
// only, the default department and sectors added once), the checks of OK
// in their order, the choices given back, and the caller's values left
// alone unless the user confirms; and the export's folder window.

#include "SolvaneFixture.h"
#include "../support/SharedChecks.h"

#include "quorvik/ui/exchange/frmParamExportSolvane.h"
#include "quorvik/ui/exchange/frmParamImportSolvane.h"

#include "quorvik/services/Clock.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"
#include "ui/data/DataCombo.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/design/FormDesign.h"

#include <QLineEdit>

#include <functional>

// Of the forms runtime's test support, whose header prints texts in its own
// way (this program prints them through support/Printing.h).
namespace ui::testing {
// Repeated by hand, so these two must keep the parameter lists of their definitions: no included
// header checks them here, and a mismatch shows only at link time.
void settle();
QString saveWindowArtifact(QWidget *window, const QString &name);
} // namespace ui::testing

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmParamImportSolvane;

// The values ShowSelections takes by reference, so each is both what the window starts from and
// where a confirmed choice comes back. Left at their defaults, they stand for a caller that passes
// nothing.
struct Arguments {
    QString folder;
    com::Variant date, from, to, type, reason, equipment, machines, customer;
    bool ignore = false, invoices = false;
};

// Runs each test once per engine. The recorded prompts and the fixed clock live outside the
// fixture, so SetUp installs them and TearDown must take them away again, or the next test would
// inherit them.
class SolvaneDialogs : public qvtest::SiblingArchive {
protected:
    void SetUp() override
    {
        SiblingArchive::SetUp();
        ui::setPrompts(prompts);
        // The expected dates depend on this day: with 14 March 2026 the window proposes 01/03 to
        // 14/03 as the period and 31/03 as the document date.
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    }
    void TearDown() override
    {
        quorvik::clock::release();
        ui::setPrompts(nullptr);
        SiblingArchive::TearDown();
    }
    // Shows the import window, runs `act` on it and returns its answer: true once OK has been
    // accepted, false after Cancel. The callback is registered before ShowSelections, which opens
    // the window it waits for.
    bool ask(Arguments &a, std::function<void(frmParamImportSolvane &)> act)
    {
        kftest::whenShown<frmParamImportSolvane>([act](frmParamImportSolvane &dialog) {
            ui::testing::settle();
            // An archive error raised by `act` is recorded as a test failure here, so that control
            // still reaches the Cancel below and the window does not stay open.
            try {
                act(dialog);
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            // Closes the window when `act` has not, which is how a test that presses no OK gets
            // its cancelled answer. After an accepted OK the window is already hidden and the
            // result stays true.
            if (dialog.isVisible()) dialog.cmdCancel_Click();
        });
        return frmParamImportSolvane::ShowSelections(&owner, a.folder, a.date, a.from, a.to, a.type, a.reason,
                                                     a.equipment, a.machines, a.customer, a.ignore, a.invoices);
    }
    template <class T>
    static T *control(frmParamImportSolvane &d, const char *name)
    {
        return ui::control<T>(&d, name);
    }
    static QString text(frmParamImportSolvane &d, const char *name) { return control<QLineEdit>(d, name)->text(); }
    QStringList said() const { return qvtest::promptTexts(*prompts); }
    com::Variant oidOf(const char *table, const QString &description)
    {
        return row(QString::fromUtf8(table), u"Descrizione"_s, description)->RowOID();
    }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget owner;
    // Built from the base class's `folder`, which exists before any member of this class; not to
    // be confused with `folders` above.
    qvtest::SolvaneFolder solvane{folder.filePath(u"Solvane"_s)};
};

TEST_P(SolvaneDialogs, ItOpensOnSolvanesFolderAndTheMonthAndAddsTheDefaultSectorsOnce)
{
    // With `a.folder` empty and no folder of this program saved by the test, the window falls back
    // on this setting.
    vb::SaveSetting(u"Solvane"_s, u"Configuration"_s, u"RootDir"_s, solvane.path());
    Arguments a;
    QStringList shown;
    bool invoicesEnabled = true, ignoreEnabled = true;
    EXPECT_FALSE(ask(a, [&](frmParamImportSolvane &d) {
        // The order of these texts is that of the expected list below: folder, period start,
        // period end, document date, equipment sector, machine sector.
        shown << text(d, "txtWorkDir") << text(d, "txtDataDaCommessa") << text(d, "txtDataACommessa")
              << text(d, "txtData") << text(d, "txtSettoreAttrezzature") << text(d, "txtSettoreMacchine");
        invoicesEnabled = control<ui::OptionButton>(d, "optFatture")->isEnabled();
        ignoreEnabled = control<ui::CheckBox>(d, "chkIgnore_DocEsistenti")->isEnabled();
        // Saved for one engine only, as both runs would write the same file name.
        if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&d, u"frmParamImportSolvane.png"_s);
    }));

    // A sector is shown as its code, " - " and its description. The code is read back from the row
    // because the test does not fix its value, only its length of three further down.
    EXPECT_EQ(shown, (QStringList{solvane.path(), u"01/03/2026"_s, u"14/03/2026"_s, u"31/03/2026"_s,
                                  row(u"Settori"_s, u"Descrizione"_s, u"ATTREZZATURE"_s)->ColValueStr(u"Codice"_s)
                                      + u" - ATTREZZATURE"_s,
                                  row(u"Settori"_s, u"Descrizione"_s, u"MACCHINE"_s)->ColValueStr(u"Codice"_s)
                                      + u" - MACCHINE"_s}));
    EXPECT_FALSE(invoicesEnabled);
    EXPECT_FALSE(ignoreEnabled);
    auto equipment = row(u"Settori"_s, u"Descrizione"_s, u"ATTREZZATURE"_s);
    EXPECT_EQ(equipment->GetReference(u"Reparto"_s)->ColValueStr(u"Descrizione"_s), u"COMMESSE PRODUZIONE"_s);
    EXPECT_EQ(equipment->ColValueStr(u"Codice"_s).size(), 3);
    EXPECT_TRUE(a.equipment.isEmpty()) << "cancelled: the arguments stay as passed";
    // Counted after the first opening, which added the sectors although it was cancelled. The
    // second opening must then find them and leave both counts unchanged.
    const int32_t sectors = count("Settori"), departments = count("Reparti");

    EXPECT_FALSE(ask(a, [](frmParamImportSolvane &) {}));

    EXPECT_EQ(count("Settori"), sectors);
    EXPECT_EQ(count("Reparti"), departments);
}

// Six presses of OK: the first five are each refused at a later check than the one before, and the
// sixth confirms. Each step mends just the fault last reported, so the order of the steps is the
// order of the checks.
TEST_P(SolvaneDialogs, OkChecksThePeriodTheFolderAndTheChoicesInTurnAndGivesThemBack)
{
    Arguments a;
    // The period is reversed, from the 20th to the 10th, for the first OK to refuse.
    a.from = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 20), QTime())));
    a.to = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime())));
    const QString mdbOnly = folder.filePath(u"vecchia"_s);
    QDir().mkpath(mdbOnly);
    // An empty file is enough: the refusal expected for this folder names Solvane.mdb and its
    // missing provider.
    QFile jet(QDir(mdbOnly).filePath(u"Solvane.mdb"_s));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.close();
    a.folder = mdbOnly;
    const QString type = rows(u"TipiTrasporto"_s, u"Abilitato"_s, u"OID"_s)->ColValueStr(u"Descrizione"_s);

    const bool confirmed = ask(a, [&](frmParamImportSolvane &d) {
        d.cmdOK_Click();
        control<QLineEdit>(d, "txtDataDaCommessa")->setText(u"01/03/2026"_s);
        control<QLineEdit>(d, "txtDataACommessa")->setText(u"31/03/2026"_s);
        // The 20th falls before the period's end on the 31st, so the second OK refuses it. The
        // 31st, set next, equals that end and is accepted.
        control<QLineEdit>(d, "txtData")->setText(u"20/03/2026"_s);
        // The dates take what the boxes say as the focus leaves them.
        for (const char *box : {"txtDataDaCommessa", "txtDataACommessa", "txtData"})
            EXPECT_TRUE(ui::validateControl(control<QLineEdit>(d, box))) << box;
        d.cmdOK_Click();
        control<QLineEdit>(d, "txtData")->setText(u"31/03/2026"_s);
        EXPECT_TRUE(ui::validateControl(control<QLineEdit>(d, "txtData")));
        // A box that holds no date keeps the date it had.
        control<QLineEdit>(d, "txtDataACommessa")->setText(u"31/13/2026"_s);
        // Month 13 is refused with "Data non valida", the one expected message that comes from
        // leaving a box and not from OK. The period still ends on 31/03, so the next OK passes the
        // dates and stops at the folder.
        EXPECT_FALSE(ui::validateControl(control<QLineEdit>(d, "txtDataACommessa")));
        d.cmdOK_Click();
        control<QLineEdit>(d, "txtWorkDir")->setText(solvane.path());
        d.cmdOK_Click();
        control<ui::DataCombo>(d, "cmbTipo")->setText(type);
        d.cmdOK_Click();
        control<ui::DataCombo>(d, "cmbCausale")->setText(u"VENDITA"_s);
        d.cmdOK_Click();
    });

    EXPECT_TRUE(confirmed);
    QStringList expected{u"Il periodo di chiusura delle Commesse non è valido."_s,
                         u"La data di emissione non può essere inferiore al periodo di chiusura delle Commesse."_s,
                         u"Data non valida"_s,
                         u"L'indirizzario selezionato non contiene un archivio di Solvane.\r\r(Solvane.mdb: il provider "
                         u"di quel formato di archivio non è disponibile)"_s,
                         u"Devi selezionare il tipo di documento da generare."_s,
                         u"Devi selezionare la causale da usare per la generazione."_s};
    EXPECT_EQ(said(), expected);
    EXPECT_EQ(a.folder, solvane.path());
    EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, u"SolvaneDir"_s), solvane.path());
    EXPECT_EQ(a.type.toString(), oidOf("TipiTrasporto", type).toString());
    EXPECT_EQ(a.reason.toString(), oidOf("Causali", u"VENDITA"_s).toString());
    // The test never touches the two sectors: the defaults proposed at opening come back as they
    // are.
    EXPECT_EQ(a.equipment.toString(), oidOf("Settori", u"ATTREZZATURE"_s).toString());
    EXPECT_EQ(a.machines.toString(), oidOf("Settori", u"MACCHINE"_s).toString());
    EXPECT_EQ(a.customer.toString(), QString());
    EXPECT_FALSE(a.invoices);
}

TEST_P(SolvaneDialogs, TheExportsFolderWindowConfirmsOnlyAFolderWithTheArchive)
{
    // Passed in as an empty folder and overwritten on confirmation. Had the window preferred the
    // saved RootDir, which is valid, the first OK would have closed it.
    QString chosen = folder.filePath(u"vuota"_s);
    vb::SaveSetting(u"Solvane"_s, u"Configuration"_s, u"RootDir"_s, solvane.path());
    QDir().mkpath(chosen);
    kftest::whenShown<quorvik::frmParamExportSolvane>([&](quorvik::frmParamExportSolvane &d) {
        ui::testing::settle();
        if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&d, u"frmParamExportSolvane.png"_s);
        d.cmdOK_Click();
        EXPECT_TRUE(d.isVisible());
        ui::control<QLineEdit>(&d, "txtWorkDir")->setText(solvane.path());
        // This OK has to succeed, since this callback has no Cancel to fall back on as `ask` does.
        d.cmdOK_Click();
    });

    EXPECT_TRUE(quorvik::frmParamExportSolvane::ShowSelections(&owner, chosen));

    EXPECT_EQ(said(), QStringList{u"L'indirizzario selezionato non contiene un archivio di Solvane."_s});
    EXPECT_EQ(chosen, solvane.path());
    EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, u"SolvaneDir"_s), solvane.path());
}

INSTANTIATE_TEST_SUITE_P(Engines, SolvaneDialogs, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
