// The automatic print parameters: the month's last day proposed, the
// kinds of run that print with their mail controls out of reach, the
// customer chosen from the row list and resolved again by name, the values
// handed back only when confirmed, the bad date and the folder that cannot
// be made. The takings criteria keep what a failed search stored.

#include "PdfOutputFixture.h"
#include "../../support/SharedChecks.h"

#include "../../tables/sales/SalesFixture.h"

#include "quorvik/ui/printing/frmParam_AutomaticPrint.h"
#include "quorvik/ui/printing/frmSetParamStat.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "com/TextValues.h"
#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmParam_AutomaticPrint;

class PrintParameters : public qvtest::SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        SalesShop::TearDown();
    }
    /// Runs the dialog with the caller's first values, `drive` acting on it.
    bool run(std::function<void(frmParam_AutomaticPrint &)> drive)
    {
        kftest::whenShown<frmParam_AutomaticPrint>([drive](frmParam_AutomaticPrint &dlg) {
            ui::testing::settle();
            drive(dlg);
            ui::testing::settle();
        });
        return frmParam_AutomaticPrint::ShowSelections(nullptr, date, customer, kind, show);
    }
    static void click(frmParam_AutomaticPrint &dlg, const char *name)
    {
        ui::control<vy::ctlVyCommand>(&dlg, name)->Click();
        ui::testing::settle();
    }
    QString shownDate(const com::Variant &v) const { return com::toQDateTime(v.toDate()).toString(u"dd/MM/yyyy"_s); }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    quorviktest::ScopedUserFolders folders;
    com::Variant date, customer;
    int16_t kind = 0;
    bool show = false;
};

TEST_P(PrintParameters, TheMonthsLastDayIsProposedAndThePrintingKindsPutTheMailControlsOutOfReach)
{
    QString proposed, title;
    QStringList items;
    struct Seen {
        bool showEnabled, folderVisible;
    };
    std::vector<Seen> seen;
    const bool confirmed = run([&](frmParam_AutomaticPrint &dlg) {
        proposed = ui::control<QLineEdit>(&dlg, "txtData")->text();
        title = dlg.Caption();
        auto *kinds = ui::control<ui::ComboBox>(&dlg, "cboType");
        for (int i = 0; i < kinds->ListCount(); ++i) items << kinds->List(i);
        ui::control<ui::CheckBox>(&dlg, "chkShowDocument")->setValue(ui::vbChecked);
        for (int k = 0; k < 4; ++k) {
            kinds->setListIndex(k);
            seen.push_back({ui::controlNamed(&dlg, "chkShowDocument")->isEnabled(),
                            !ui::controlNamed(&dlg, "cmdOpenPDFFolder")->isHidden()});
        }
        click(dlg, "cmdOK");
    });

    EXPECT_EQ(title, u"Stampa automatica Fatture /  Ricevute"_s);
    EXPECT_EQ(proposed, u"31/03/2026"_s) << "the clock stands on 14 March 2026";
    EXPECT_EQ(items, frmParam_AutomaticPrint::KindTexts());
    ASSERT_EQ(seen.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seen[size_t(k)].showEnabled, k == 0 || k == 2) << k;
        EXPECT_EQ(seen[size_t(k)].folderVisible, k == 0 || k == 2) << k;
    }
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(shownDate(date), u"31/03/2026"_s);
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(show) << "the flag is handed back as it was set, whatever the kind";
    EXPECT_TRUE(customer.isNullish());
}

TEST_P(PrintParameters, TheAutomaticPrintDialogIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    QString picture, title, proposed, kindShown;
    bool showEnabled = false, folderVisible = false;
    run([&](frmParam_AutomaticPrint &dlg) {
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, u"frmParam_AutomaticPrint.png"_s);
        title = dlg.Caption();
        proposed = ui::control<QLineEdit>(&dlg, "txtData")->text();
        kindShown = ui::control<ui::ComboBox>(&dlg, "cboType")->Text();
        showEnabled = ui::controlNamed(&dlg, "chkShowDocument")->isEnabled();
        folderVisible = ui::controlNamed(&dlg, "cmdOpenPDFFolder")->isVisible();
        click(dlg, "cmdCancel");
    });
    EXPECT_EQ(faults, QStringList());
    EXPECT_TRUE(QFile::exists(picture));
    // As it opens: the month's last day and the first kind, whose mail
    // controls are in reach.
    EXPECT_EQ(title, u"Stampa automatica Fatture /  Ricevute"_s);
    EXPECT_EQ(proposed, u"31/03/2026"_s);
    EXPECT_EQ(kindShown, u"- Invio automatico dei Documenti (pdf) per e-mail ai soli Clienti abilitati"_s);
    EXPECT_TRUE(showEnabled);
    EXPECT_TRUE(folderVisible);
}

TEST_P(PrintParameters, TheCustomerChosenIsTheFirstOfItsNameAndCancelLeavesTheCallersValues)
{
    const com::Variant first = add("Clienti", {{"RagioneSociale", "Bianchi Srl"}, {"Codice", "B1"}, {"Indirizzo", "Via Roma 1"}, {"PEC", "b1@pec.it"}});
    const com::Variant second = add("Clienti", {{"RagioneSociale", "Bianchi Srl"}, {"Codice", "B2"}, {"Indirizzo", "Via Roma 2"}, {"PEC", "b2@pec.it"}});
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        ui::testing::settle();
        ASSERT_TRUE(list.DataSource()->FindRowOID(second));
        ui::testing::settle();
        QTest::keyClick(list.findChild<QWidget *>(u"dgView"_s), Qt::Key_Return);
        ui::testing::settle();
    });
    QString name;
    const bool confirmed = run([&](frmParam_AutomaticPrint &dlg) {
        ui::control<QLineEdit>(&dlg, "txtData")->setText(u"15/02/2026"_s);
        ui::control<ui::CheckBox>(&dlg, "chkSel_Cliente")->setFocus();
        ui::testing::settle();
        // Checking the box with no customer opens the list.
        ui::control<ui::CheckBox>(&dlg, "chkSel_Cliente")->setValue(ui::vbChecked);
        ui::testing::settle();
        name = ui::control<QLineEdit>(&dlg, "txtCliente")->text();
        click(dlg, "cmdOK");
    });
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(name, u"Bianchi Srl"_s);
    EXPECT_EQ(customer.toString(), first.toString()) << "resolved again by the name: the first of that name";
    EXPECT_EQ(shownDate(date), u"15/02/2026"_s);

    com::Variant keptDate = date, keptCustomer = customer;
    kind = 2;
    EXPECT_FALSE(run([&](frmParam_AutomaticPrint &dlg) {
        ui::control<ui::ComboBox>(&dlg, "cboType")->setListIndex(1);
        ui::control<QLineEdit>(&dlg, "txtData")->setText(u"01/01/2026"_s);
        click(dlg, "cmdCancel");
    }));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(date.toString(), keptDate.toString());
    EXPECT_EQ(customer.toString(), keptCustomer.toString());
}

TEST_P(PrintParameters, ABadDateIsRefusedAndTheFolderThatCannotBeMadeIsNamed)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    quorvik::modPDFPrint::DocumentFolder() = dir.filePath(u"file/PDF"_s);
    EXPECT_TRUE(run([&](frmParam_AutomaticPrint &dlg) {
        auto *box = ui::control<QLineEdit>(&dlg, "txtData");
        box->setFocus();
        ui::testing::settle();
        box->setText(u"31/02/2026"_s);
        ui::control<ui::CheckBox>(&dlg, "chkShowDocument")->setFocus(Qt::TabFocusReason);
        ui::testing::settle();
        click(dlg, "cmdOpenPDFFolder");
        click(dlg, "cmdOK");
    }));
    const QStringList messages = qvtest::promptTexts(*prompts);
    ASSERT_GE(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[0], u"Data non valida"_s);
    EXPECT_EQ(messages.back(), u"Impossibile aprire la cartella ["_s + dir.filePath(u"file/PDF"_s) + u"]"_s);
    EXPECT_EQ(shownDate(date), u"31/03/2026"_s) << "the bad text leaves the date it had";
}

TEST_P(PrintParameters, AFailedSearchKeepsThePartsItStoredAndBlanksMeanEveryType)
{
    auto &dlg = quorvik::frmSetParamStat::instance();
    const auto drive = [&](const char *type, const char *from, const char *to, bool cancel) {
        kftest::whenShown<quorvik::frmSetParamStat>([=](quorvik::frmSetParamStat &w) {
            ui::testing::settle();
            ui::control<ui::DataCombo>(&w, "cmbTipoDoc")->setText(QString::fromUtf8(type));
            ui::control<ui::MaskEdBox>(&w, "txtDaData")->setText(QString::fromUtf8(from));
            ui::control<ui::MaskEdBox>(&w, "txtAData")->setText(QString::fromUtf8(to));
            ui::control<vy::ctlVyCommand>(&w, cancel ? "cmdCancel" : "cmdSearch")->Click();
            if (w.isVisible()) ui::control<vy::ctlVyCommand>(&w, "cmdCancel")->Click();
        });
        dlg.Show(ui::vbModal);
    };

    drive("   ", "01/03/2026", "14/03/2026", false);
    EXPECT_TRUE(dlg.Confirmed());
    EXPECT_EQ(dlg.Sel_TipoDoc(), QString()) << "blanks: every type";

    drive("FATTURA", "05/03/2026", "  /  /    ", false);
    EXPECT_FALSE(dlg.Confirmed());
    EXPECT_EQ(dlg.Sel_DaData(), QDate(2026, 3, 5)) << "the from date was stored before the to date failed";
    EXPECT_FALSE(dlg.Sel_AData().isValid()) << "a to date left empty is cleared";
    EXPECT_EQ(dlg.Sel_TipoDoc(), u"FATTURA"_s);

    drive("", "01/01/2026", "02/01/2026", true);
    EXPECT_FALSE(dlg.Confirmed());
    EXPECT_EQ(dlg.Sel_DaData(), QDate(2026, 3, 5)) << "Annulla stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintParameters, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
