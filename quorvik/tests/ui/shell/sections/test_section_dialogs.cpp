// The section cases with the program's own dialogs, shown offscreen and
// driven as a user would: the forms library's row list for the choosers,
// the period dialog with its caption and presets, and the takings criteria
// dialog with its checks.

#include "SectionFixture.h"

#include "quorvik/ui/common/frmFromDateToDate.h"
#include "quorvik/ui/printing/frmSetParamStat.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using kforms::frmDataGrid;

// Drives the program's own dialogs from callbacks and compares the queries that come out. A test
// first registers with whenShown what to do once the dialog appears, then calls fillWithWindows,
// which opens the dialog and returns after the callback has closed it. What the callback reads
// goes into locals of the test, to be checked after the call. The period and takings dialogs are
// shared instances that live on between calls, so a later step can meet what an earlier one left
// in them.
class SectionDialogs : public qvsections::SectionCases {
protected:
    /// The query of the section with the program's dialogs.
    quorvik::SectionQuery fillWithWindows(const QString &key, const QString &mappedTable)
    {
        quorvik::SectionQuery q;
        q.TableName = mappedTable;
        // The section is filled through `windows` and not through the fixture's scripted `host`,
        // so the answers set on `host` have no effect here; message boxes still go to the shared
        // prompt double.
        known = quorvik::FillSectionQuery({key, key}, q, windows);
        return q;
    }
    // Built without an owner window. The test about centring makes its own host, because it needs
    // a window to measure against.
    quorvik::SectionCaseHost windows{nullptr};
};

// Checks both ways out of the row list: Return on a row narrows the sales to it, Esc leaves the
// query with nothing but its table.
TEST_P(SectionDialogs, ChoosersOfferTheListTablesRowsInTheFormsLibrarysRowList)
{
    // Two reasons that differ in Ambito: the filter `Ambito<>2` must drop the first (2) and keep
    // the second (1), so the offered list shows whether it was applied.
    add("Causali", {{"Descrizione", "SOLO FORNITORI TEST"}, {"Ambito", 2}});
    add("Causali", {{"Descrizione", "OMAGGIO TEST"}, {"Ambito", 1}});
    QStringList offered;
    QString where, order;
    // Registered before the section is filled, because the list opens inside that call. The locals
    // captured by reference are still alive then.
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        auto ds = w.DataSource();
        where = ds->SelWhere();
        order = ds->SelOrderBy();
        offered = column(*ds, QStringLiteral("Descrizione"));
        // Reading the column has moved the data source through its rows to the end, so the wanted
        // row is made current again before Return is sent to the grid.
        ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Descrizione"), QStringLiteral("OMAGGIO TEST")));
        ui::testing::settle();
        QTest::keyClick(w.findChild<QWidget *>(QStringLiteral("dgView")), Qt::Key_Return);
        ui::testing::settle();
    });
    const auto chosen = fillWithWindows(QStringLiteral("Vendite Per Causale"), QStringLiteral("Vendite"));

    EXPECT_TRUE(offered.contains(QStringLiteral("OMAGGIO TEST")));
    EXPECT_FALSE(offered.contains(QStringLiteral("SOLO FORNITORI TEST"))) << "suppliers only: not on the customer side";
    EXPECT_EQ(where.toStdString(), "Ambito<>2");
    EXPECT_EQ(order.toStdString(), "Abilitato,Descrizione");
    EXPECT_EQ(chosen.ViewCaption.toStdString(), "Causale: OMAGGIO TEST");
    // The sales that point to the row chosen, by its key, in the query language's Jet form.
    const com::Variant omaggio = row(QStringLiteral("Causali"), QStringLiteral("Descrizione"), QStringLiteral("OMAGGIO TEST"))->RowOID();
    // The caption shows the description, but the filter holds the row's key, so the key is read
    // back from the table for the comparison.
    EXPECT_EQ(chosen.SelWhere, QStringLiteral("Vendite.[OID_Causale]=") + omaggio.toString());

    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        QTest::keyClick(w.findChild<QWidget *>(QStringLiteral("dgView")), Qt::Key_Escape);
        ui::testing::settle();
    });
    const auto closed = fillWithWindows(QStringLiteral("Vendite Per Causale"), QStringLiteral("Vendite"));
    EXPECT_EQ(qvsections::describe(closed), "TableName: Vendite\n") << "closed without a choice: every sale";
}

// Covers two callers of the one shared period dialog: the caption set for the first must be gone
// for the second, and the presets must stand when the user changes nothing or only one box.
TEST_P(SectionDialogs, ThePeriodDialogShowsEachSectionsCaptionAndPresets)
{
    QString caption, from, to;
    kftest::whenShown<quorvik::frmFromDateToDate>([&](quorvik::frmFromDateToDate &dlg) {
        ui::testing::settle();
        caption = dlg.Caption();
        // The boxes are read before Esc is sent, while they still show the presets the section
        // passed in.
        from = ui::control<QLineEdit>(&dlg, "txtFromDate")->text();
        to = ui::control<QLineEdit>(&dlg, "txtToDate")->text();
        QTest::keyClick(ui::control<QLineEdit>(&dlg, "txtFromDate"), Qt::Key_Escape);
    });
    // The bank-receipt section also asks a message box, whether to merge the receipts. Its answer
    // has to be waiting before the section is filled.
    prompts->answerMsgBox(ui::vbNo);
    const auto receipts = fillWithWindows(QStringLiteral("Lista Ri.Ba. (Data Scadenza)"), QStringLiteral("DettagliPagamentiCliente"));
    EXPECT_EQ(caption.toStdString(), "Periodo di Scadenza Ri.Ba.");
    EXPECT_EQ(from.toStdString(), "01/03/2026");
    EXPECT_EQ(to.toStdString(), "31/03/2026");
    EXPECT_EQ(receipts.ViewCaption.toStdString(), "Da data Scadenza: 01/03/2026 A Data Scadenza: 31/03/2026")
        << "cancelled: the current month";
    EXPECT_EQ(quorvik::frmFromDateToDate::instance().Caption().toStdString(), "Selezione Periodo")
        << "the dialog's own caption again for its other callers";

    kftest::whenShown<quorvik::frmFromDateToDate>([&](quorvik::frmFromDateToDate &dlg) {
        ui::testing::settle();
        caption = dlg.Caption();
        // Only the end is typed; the start keeps its preset of 01/03/2026, which the query below
        // must contain.
        ui::control<QLineEdit>(&dlg, "txtToDate")->setText(QStringLiteral("10/03/2026"));
        ui::control<vy::ctlVyCommand>(&dlg, "cmdSet")->Click();
    });
    const auto cashBook = fillWithWindows(QStringLiteral("Lista Prima Nota"), QStringLiteral("PrimaNota"));
    EXPECT_EQ(caption.toStdString(), "Selezione Periodo") << "not the caption of the last caller";
    // The end day is included by comparing with the day after it: 10/03/2026 typed becomes `<
    // #03/11/2026#`. The literals are written month first, unlike the boxes.
    EXPECT_EQ(cashBook.SelWhere.toStdString(), "DataMovimento >= #03/01/2026# AND DataMovimento < #03/11/2026#");
}

TEST_P(SectionDialogs, TheTakingsCriteriaAreCheckedBeforeTheyAreConfirmed)
{
    // Registers the driver for the next showing of the takings dialog. The callback runs after
    // `drive` has returned, so it captures the arguments by value; `searches` is how often the
    // search button is clicked.
    const auto drive = [&](const char *type, const char *fromText, const char *toText, int searches) {
        kftest::whenShown<quorvik::frmSetParamStat>([=](quorvik::frmSetParamStat &dlg) {
            ui::testing::settle();
            ui::control<ui::DataCombo>(&dlg, "cmbTipoDoc")->setText(QString::fromUtf8(type));
            ui::control<ui::MaskEdBox>(&dlg, "txtDaData")->setText(QString::fromUtf8(fromText));
            ui::control<ui::MaskEdBox>(&dlg, "txtAData")->setText(QString::fromUtf8(toText));
            for (int i = 0; i < searches; ++i) ui::control<vy::ctlVyCommand>(&dlg, "cmdSearch")->Click();
            // A refused search leaves the dialog open, and it must be closed for the section call
            // to return. After an accepted search it is no longer visible and the cancel is
            // skipped.
            if (dlg.isVisible()) ui::control<vy::ctlVyCommand>(&dlg, "cmdCancel")->Click();
        });
    };
    // One row for each refusal: start blank, start not in the calendar (31 February), end blank,
    // end before start. The blank is the mask with its slashes and spaces, not an empty text.
    const struct {
        const char *from, *to;
        const char *message;   // empty: confirmed
    } checks[] = {
        {"  /  /    ", "31/03/2026", "Impostare il campo Da Data"},
        {"31/02/2026", "31/03/2026", "Campo Da Data non valido"},
        {"01/03/2026", "  /  /    ", "Impostare il campo a Data"},
        {"10/03/2026", "01/03/2026", "-Il campo \"A Data\" non può contenere un valore minore del campo \"Da Data\"."},
    };
    for (const auto &c : checks) {
        // Boxes recorded in the previous pass are dropped, so the count of one below belongs to
        // this pair of dates; the index that follows relies on that count.
        prompts->clear();
        drive("", c.from, c.to, 1);
        const auto q = fillWithWindows(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.from << " " << c.to;
        EXPECT_EQ(prompts->msgBoxes()[0].prompt.toStdString(), c.message);
        EXPECT_EQ(q.ViewCaption.toStdString(), "Tutte le Date - Tutti i Tipi di Documento") << "left unconfirmed";
    }

    prompts->clear();
    drive("FATTURA", "01/03/2026", "14/03/2026", 1);
    const auto confirmed = fillWithWindows(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(confirmed.ViewCaption.toStdString(), "Da Data: 01/03/2026 a Data: 14/03/2026 - Tipo Doc.: FATTURA");

    QString shownType, shownFrom;
    // Nothing is typed this time: the boxes are read as they appear and the dialog is cancelled,
    // so the values must come from the search confirmed before.
    kftest::whenShown<quorvik::frmSetParamStat>([&](quorvik::frmSetParamStat &dlg) {
        ui::testing::settle();
        shownType = ui::control<ui::DataCombo>(&dlg, "cmbTipoDoc")->Text();
        shownFrom = ui::control<ui::MaskEdBox>(&dlg, "txtDaData")->Text();
        ui::control<vy::ctlVyCommand>(&dlg, "cmdCancel")->Click();
    });
    fillWithWindows(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));
    EXPECT_EQ(shownType.toStdString(), "FATTURA") << "the next showing starts from the last criteria";
    EXPECT_EQ(shownFrom.toStdString(), "01/03/2026");

    // Enter searches, Esc cancels; the to box takes the from day as it gets the focus.
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        // The start is still 01/03/2026 and the type FATTURA from before. Focus replaces the end,
        // so Return confirms 01/03 to 01/03 and not the earlier 14/03; Esc then gives the
        // unfiltered caption although the boxes are filled.
        kftest::whenShown<quorvik::frmSetParamStat>([&](quorvik::frmSetParamStat &dlg) {
            ui::testing::settle();
            auto *to = ui::control<ui::MaskEdBox>(&dlg, "txtAData");
            to->setFocus();
            ui::testing::settle();
            QWidget *focused = QApplication::focusWidget();
            // The key goes to whichever widget holds the focus, as typing would, and to the box
            // itself if the application reports none.
            QTest::keyClick(focused ? focused : to, key);
            ui::testing::settle();
        });
        const auto q = fillWithWindows(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));
        EXPECT_EQ(q.ViewCaption.toStdString(), key == Qt::Key_Return
                      ? "Da Data: 01/03/2026 a Data: 01/03/2026 - Tipo Doc.: FATTURA"
                      : "Tutte le Date - Tutti i Tipi di Documento");
    }
}

TEST_P(SectionDialogs, TheTakingsCriteriaDialogIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    QString picture, combo;
    // Layout and picture are taken while the dialog is open and filled in, so that the faults are
    // looked for with real texts in the boxes.
    kftest::whenShown<quorvik::frmSetParamStat>([&](quorvik::frmSetParamStat &dlg) {
        ui::testing::settle();
        auto *types = ui::control<ui::DataCombo>(&dlg, "cmbTipoDoc");
        types->setText(QStringLiteral("FATTURA"));
        combo = types->Text();
        ui::control<ui::MaskEdBox>(&dlg, "txtDaData")->setText(QStringLiteral("01/03/2026"));
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmSetParamStat.png"));
        ui::control<vy::ctlVyCommand>(&dlg, "cmdCancel")->Click();
    });
    fillWithWindows(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(combo.toStdString(), "FATTURA");
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_P(SectionDialogs, TheTakingsCriteriaDialogIsCentredOnTheWindowItServes)
{
    // A form is placed when it first shows: a fresh one, as at the program's start.
    delete &quorvik::frmSetParamStat::instance();
    QWidget mainWindow;
    mainWindow.setGeometry(40, 60, 900, 600);
    mainWindow.show();
    QWidget *owner = nullptr;
    QPoint centre;
    kftest::whenShown<quorvik::frmSetParamStat>([&](quorvik::frmSetParamStat &dlg) {
        ui::testing::settle();
        // Owner and position are read before the cancel, while the dialog is on screen.
        owner = dlg.parentWidget();
        centre = dlg.frameGeometry().center();
        ui::control<vy::ctlVyCommand>(&dlg, "cmdCancel")->Click();
    });
    // This local hides the scripted `host` of the fixture, and unlike `windows` it is given a
    // window to serve.
    quorvik::SectionCaseHost host(&mainWindow);
    quorvik::SectionQuery q;
    q.TableName = QStringLiteral("Vendite");
    quorvik::FillSectionQuery({QStringLiteral("Lista Corrispettivi Vendite"), {}}, q, host);

    EXPECT_EQ(owner, &mainWindow);
    // The distance is the horizontal plus the vertical offset: 2 and 2 pixels pass, 3 and 2 do
    // not. The small allowance leaves room for rounding when sizes are halved.
    EXPECT_LE((centre - mainWindow.frameGeometry().center()).manhattanLength(), 4);
}

// Runs on the first engine alone, while the payment and row tests run on each one in the list.
INSTANTIATE_TEST_SUITE_P(Engines, SectionDialogs, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
