// The main window's commands on the rows of its view, on both engines:
// opening a row in the classic data form and seeing the saved change in the
// grid, adding a customer, deleting the selected rows after the question
// (answered either way), the archive's refusal of a deletion, deleting
// every row shown, the choice between a sale's own form and the generic
// one, and the cases where a command can only beep.

#include "ViewWindow.h"

#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "kestrel_forms/tests/RecordingRowForms.h"
#include "quorvik/ui/documents/frmVendite.h"

#include <vector>

namespace {

using namespace Qt::StringLiterals;
using qvtest::ViewCommandsTest;
using quorvik::ViewRowCommands;

class ViewRows : public ViewCommandsTest {
protected:
    ViewRowCommands commands() { return ViewRowCommands(*window); }
};

// The row forms a double click or "Nuovo" opens: the classic one where
// UseExendedForms is off, the extended one as the program asks.
struct RowFormCase {
    const char *name;
    bool extended;
    const char *company;   // what the user types as the customer's name
};

TEST_P(ViewRows, ADoubleClickOpensTheRowInTheDataFormAndTheSavedChangeShowsInTheGrid)
{
    const RowFormCase cases[] = {{"classic", false, "Rossi Mario srl"}, {"extended", true, "Rossi Mario spa"}};
    addCustomer("C1", "Rossi");
    addCustomer("C2", "Bianchi");
    showCustomers();
    for (const RowFormCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString company = QString::fromUtf8(c.company);
        window->grid->setRow(1);
        QString caption;
        if (c.extended) {
            qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
                caption = form.Caption();
                qvtest::retype(form, "RagioneSociale", company);
                form.impl().cmdOk_Click();
            });
        } else {
            qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
                caption = form.Caption();
                qvtest::retype(form, "RagioneSociale", company);
                form.impl().cmdOK_Click();
            });
        }

        commands().dgView_DblClick();

        EXPECT_FALSE(caption.isEmpty());
        EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->ColValueStr(u"RagioneSociale"_s), company);
        EXPECT_EQ(window->cell("RagioneSociale", 1), company) << "the grid shows the saved row";
        EXPECT_EQ(window->cell("RagioneSociale", 2), u"Bianchi"_s);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        EXPECT_EQ(prompts->beeps(), 0);
    }
}

TEST_P(ViewRows, NewAddsACustomerInTheDataFormAndTheViewShowsIt)
{
    const RowFormCase cases[] = {{"classic", false, "Verdi Anna"}, {"extended", true, "Neri Luca"}};
    showCustomers();
    int added = 0;
    for (const RowFormCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString company = QString::fromUtf8(c.company);
        const int before = window->grid->ApproxCount();
        if (c.extended) {
            qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
                qvtest::retype(form, "RagioneSociale", company);
                qvtest::retype(form, "PEC", u"nuovo@pec.it"_s);
                form.impl().cmdOk_Click();
            });
        } else {
            qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
                qvtest::retype(form, "RagioneSociale", company);
                qvtest::retype(form, "PEC", u"verdi@pec.it"_s);
                form.impl().cmdOK_Click();
            });
        }

        commands().mnuFileNew_Click();
        ++added;

        EXPECT_EQ(texts(u"Clienti"_s, u"RagioneSociale"_s, u"Codice"_s).last(), company);
        EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s).last(), u"0000"_s + QString::number(added))
            << "the customer took the next code";
        EXPECT_EQ(window->grid->ApproxCount(), before + 1) << "the view reads the new row";
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    }
}

TEST_P(ViewRows, DeleteAsksFirstCancelKeepsTheRowsOkDeletesTheSelectedOnes)
{
    for (const auto &[code, name] : {std::pair{"C1", "Rossi"}, {"C2", "Bianchi"}, {"C3", "Verdi"}}) addCustomer(code, name);
    showCustomers();
    auto &selection = window->grid->selBookmarks();
    selection.Add(window->grid->RowBookmark(1));
    selection.Add(window->grid->RowBookmark(3));
    window->grid->setRow(3);

    prompts->answerMsgBox(ui::vbCancel);
    commands().mnuFileDelete_Click();
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s), (QStringList{u"00000"_s, u"C1"_s, u"C2"_s, u"C3"_s}));

    prompts->answerMsgBox(ui::vbOK);
    commands().mnuFileDelete_Click();
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s), (QStringList{u"00000"_s, u"C2"_s}));
    EXPECT_EQ(window->grid->ApproxCount(), 2) << "the grid follows the deletions";

    // A single row: the grid's current one.
    window->grid->selBookmarks().clear();
    window->grid->setRow(1);
    prompts->answerMsgBox(ui::vbOK);
    commands().mnuFileDelete_Click();
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s), QStringList{u"00000"_s});

    EXPECT_EQ(messages(), QStringList(3, u"Confermi l'eliminazione dei dati selezionati ?"_s));
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbOKCancel | ui::vbQuestion);
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible()) << "the message window is unloaded";
}

TEST_P(ViewRows, ADeletionTheArchiveRefusesIsShownAndTheRowStays)
{
    window->key = u"Operatori"_s;
    window->showRows(view(u"Operatori"_s, u"Nome='Amministratore'"_s));
    prompts->answerMsgBox(ui::vbOK);   // the question
    prompts->answerMsgBox(ui::vbNo);   // no details of the error

    commands().mnuFileDelete_Click();

    ASSERT_EQ(prompts->msgBoxes().size(), 2u) << messages().join(u'|').toStdString();
    EXPECT_TRUE(messages()[1].endsWith(u"Visualizzare dettagli ?"_s)) << messages()[1].toStdString();
    EXPECT_EQ(texts(u"Operatori"_s, u"Nome"_s, u"Nome"_s, u"Nome='Amministratore'"_s), QStringList{u"Amministratore"_s});
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible()) << "the message window is unloaded on the error path";
    EXPECT_EQ(ui::MousePointer(window.get()), ui::vbDefault);
}

TEST_P(ViewRows, DeleteAllAsksAndRebuildsTheViewWhateverTheAnswer)
{
    addCustomer("C1", "Rossi");
    addCustomer("C2", "Bianchi");
    window->key = u"Clienti"_s;
    window->showRows(view(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s));

    prompts->answerMsgBox(ui::vbNo);
    commands().mnuDeleteAll_Click();
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s).size(), 3);

    prompts->answerMsgBox(ui::vbYes);
    commands().mnuDeleteAll_Click();
    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s), QStringList{u"00000"_s}) << "only the rows shown go";

    EXPECT_EQ(window->rebuilds, (QStringList{u"|refresh"_s, u"|refresh"_s}));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi l'eliminazione di TUTTI i dati visualizzati ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
}

// Where there is nothing to act on the commands beep and open nothing; a
// double click on a column header (a column selection) does not even beep.
TEST_P(ViewRows, WithoutARowToActOnTheCommandsBeepAndOpenNothing)
{
    kftest::RowFormLog log;
    kftest::RecordingRowForms recording(log);
    struct Case {
        const char *what;
        std::function<void(qvtest::ViewWindow &)> arrange;
        bool tryDelete;   // the deletion looks at the view, not at the grid's look
        int beeps;
    };
    const std::vector<Case> cases = {
        {"no view", [](qvtest::ViewWindow &w) { w.ds.reset(); }, true, 3},
        {"grid hidden", [](qvtest::ViewWindow &w) { w.grid->hide(); }, false, 2},
        {"no rows", [this](qvtest::ViewWindow &w) { w.showRows(rows(u"Clienti"_s, u"1=0"_s)); }, true, 3},
        {"a column selected", [](qvtest::ViewWindow &w) { w.grid->setSelStartCol(0); }, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        showCustomers();
        window->grid->show();
        window->grid->ClearSelCols();
        c.arrange(*window);
        prompts->clear();

        commands().ViewEditData(false);
        commands().ViewEditData(true);
        if (c.tryDelete) commands().mnuFileDelete_Click();

        EXPECT_EQ(prompts->beeps(), c.beeps);
        EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(u'|').toStdString();
        EXPECT_TRUE(prompts->msgBoxes().empty()) << messages().join(u'|').toStdString();
    }
}

// "&Nuovo...": a list view beeps; in the backup archive the question comes
// first and No creates nothing, Yes opens the generic form even on a
// document table; outside it a sale goes to the sales form.
TEST_P(ViewRows, NewRefusesListViewsAndAsksInTheBackupArchive)
{
    kftest::RowFormLog log;
    kftest::RecordingRowForms recording(log);

    showCustomers();
    window->key = u"Lista Clienti"_s;
    commands().mnuFileNew_Click();
    EXPECT_EQ(prompts->beeps(), 1);

    window->key = u"Vendite"_s;
    window->showRows(view(u"Vendite"_s, u"1=0"_s));
    quorvik::program().BackupMode = true;
    prompts->answerMsgBox(ui::vbNo);
    commands().mnuFileNew_Click();
    EXPECT_TRUE(log.calls.isEmpty());
    prompts->answerMsgBox(ui::vbYes);
    commands().mnuFileNew_Click();
    EXPECT_EQ(log.calls, QStringList{u"AddRow"_s}) << "in the backup archive a sale takes the generic form";

    quorvik::program().BackupMode = false;
    QString listed;
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        listed = list.Caption();
        list.Unload();
    });
    commands().mnuFileNew_Click();
    EXPECT_EQ(log.calls.size(), 1) << "outside it the sale goes to its own form";
    EXPECT_EQ(listed, u"SELEZIONE CLIENTE PER NUOVA VENDITA"_s) << "the sales form asks for the customer";
    EXPECT_EQ(window->queued, QStringList{u"eEnvoiceRefresh"_s});
    EXPECT_TRUE(window->rebuilds.isEmpty()) << "the section was already selected";

    const QStringList said = messages();
    ASSERT_EQ(said.size(), 2) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[0].startsWith(u"< ATTENZIONE >\r\rL'archivio correntemente gestito è quello di backup..."_s));
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
}

// A sale opens in the sales form only through "&Modifica..." outside the
// backup archive, and never from an electronic-invoice view, where it takes
// the generic form with its send state marked; the double click always
// takes the generic form.
TEST_P(ViewRows, ASaleOpensInItsFormOnlyThroughModificaOutsideTheBackupArchiveAndTheInvoiceViews)
{
    addCustomer("C1", "Rossi");
    {
        auto sale = rows(u"Vendite"_s, u"1=0"_s);
        sale->NewRow();
        sale->SetReference(u"Cliente"_s, u"C1"_s);
        sale->SetReference(u"Operatore"_s, u"Amministratore"_s);
        sale->SetReference(u"TipoDocumento"_s, u"SCONTRINO FISCALE"_s);
        // Confirmed: the sales form opened on it and closed keeps it.
        sale->setColValue(u"Archiviato"_s, true);
        sale->UpdateRow();
    }
    kftest::RowFormLog log;
    kftest::RecordingRowForms recording(log);
    struct Case {
        const char *key;
        bool backup;
        bool properties;   // "&Modifica...", else the double click
        bool salesForm;    // else the generic data form
        bool marked;       // the send state is the row's remarkable field
    };
    const Case cases[] = {
        {"Vendite", false, true, true, false},
        {"Vendite", true, true, false, false},
        {"Vendite", false, false, false, false},
        {"Fatture Inviate", false, true, false, true},
        {"Fatture Ignorate", false, true, false, true},
        {"Fatture Inviate ", false, true, true, false},   // the view's key compares exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.backup ? " in backup" : "")
                     + (c.properties ? " Modifica" : " double click"));
        window->key = QString::fromUtf8(c.key);
        window->showRows(view(u"Vendite"_s, u"1=1"_s));
        window->grid->setRow(0);
        window->queued.clear();
        log.calls.clear();
        prompts->clear();
        quorvik::program().BackupMode = c.backup;

        if (c.properties) commands().mnuFileProperties_Click();
        else commands().dgView_DblClick();
        quorvik::program().BackupMode = false;

        if (c.salesForm) {
            EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(u'|').toStdString();
            quorvik::frmVendite *sales = quorvik::frmVendite::existing();
            ASSERT_TRUE(sales && sales->isVisible()) << messages().join(u'|').toStdString();
            EXPECT_TRUE(sales->Caption().endsWith(u" - MODIFICA "_s));
            EXPECT_EQ(sales->header()->RowOID(), window->ds->RowOID());
            sales->Unload();
        } else {
            EXPECT_EQ(log.calls, QStringList{u"EditRow"_s});
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        }
        EXPECT_EQ(window->ds->RemarkableFieldName() == u"StatoInvio"_s, c.marked);
        EXPECT_EQ(window->queued, c.properties && !c.backup ? QStringList{u"eEnvoiceRefresh"_s} : QStringList{});
        EXPECT_EQ(prompts->beeps(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
