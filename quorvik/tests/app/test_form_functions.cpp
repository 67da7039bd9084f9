// The program's commands on the data forms: which are offered on an
// archive (with and without the order tables), their
// icons and levels, and what running them does: the net price of a
// document row, the label print of a row being edited, the lock of a free
// article's description, the operator's stock lock on the article form,
// and the commands whose windows are not there yet.

#include "../support/ProgramTables.h"
#include "../support/SharedChecks.h"

#include "quorvik/app/FormFunctions.h"
#include "quorvik/ui/documents/frmListini.h"
#include "quorvik/ui/exchange/frmParamExportSolvane.h"
#include "quorvik/ui/shell/ShellPictures.h"

#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "kestrel_objects/tests/declared_table.h"

#include "database/clsDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "os/modOSWinUtil.h"
#include "ui/controls/ImageList.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include <map>

namespace {

using namespace Qt::StringLiterals;
using MakeTable = std::function<std::shared_ptr<itfDefTable>()>;

/// Document rows as the net price command sees them: exemption, VAT,
/// description and final unit price.
std::shared_ptr<itfDefTable> documentRows(const QString &name)
{
    // The name is captured by value, so the callback does not depend on the caller's string still
    // being alive.
    return kotest::declaredTable([=](clsDefTableIdentity &i) { i.setTableName(name); },
                                 [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                                     col.Add(u"IVAEsente"_s, krxdBoolean);
                                     col.Add(u"Descrizione"_s, krxdText, 60);
                                     col.Add(u"PrezzoUnitarioFinale"_s, krxdCurrency);
                                     // The VAT code is a reference to CodiciIva, so a test can
                                     // leave it empty and reach the case where the command asks
                                     // for the VAT first.
                                     ref.Add(u"IVA"_s, u"CodiciIva"_s, false, false, {}, {}, krulUserMissingParam,
                                             krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
                                 });
}

/// The program's definition, with the document rows of the test.
class ProgramWithDocumentRows final : public itfDefDatabase {
public:
    // The program's own tables are defined first and the extra one is added to them, so the
    // commands still find every table they look for.
    void Define(clsDefTables &list) override
    {
        quorvik::db().Define(list);
        list.Add(documentRows(u"RighePrezzi"_s));
    }
};

/// A panel that keeps the locks it is given (the real one composes no
/// editors yet).
class LockingPanel final : public vy::ctlVyDataPanel {
public:
    // A field that was never locked answers vybDefault. The lookup uses find, so asking about a
    // field does not add it to the map the tests inspect.
    Kestrel_OptionBoolean FieldLocked(const QString &field) const override
    {
        const auto it = locks.find(field);
        return it == locks.end() ? vybDefault : it->second;
    }
    void setFieldLocked(const QString &field, Kestrel_OptionBoolean value) override { locks[field] = value; }
    std::map<QString, Kestrel_OptionBoolean> locks;
};

// Base of all the tests here: an archive from ProgramTables, filled image lists and a recorder in
// place of the message and input boxes. Tests queue the answers before running a command and read
// afterwards what was asked.
class ProgramFormFunctions : public qvtest::ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        freshPrompts();
        quorvik::FillToolbarImages(toolbar);
        quorvik::FillTreeImages(tree);
    }
    void TearDown() override
    {
        // The recorder is taken out before the base class tears down, so it does not stay
        // installed for a later test.
        ui::setPrompts(nullptr);
        ProgramTables::TearDown();
    }

    /// Forgets the questions asked so far and their queued answers.
    void freshPrompts()
    {
        // A new recorder is simpler than emptying the old one: the recorded boxes and the unused
        // answers both go with it.
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    // Builds a new list on each call, so a test can change an option and compare the commands
    // before and after.
    std::shared_ptr<kforms::clsDefFormFunctions> defined()
    {
        auto list = kforms::clsDefFormFunctions::New();
        functions.DefineFunctions(list);
        return list;
    }
    // Leaves out the Analyze_ commands, whose number depends on the references in the archive.
    // Positions start at 1, and an integer Variant selects by position where a text one selects by
    // name.
    static QStringList fixedNames(const kforms::clsDefFormFunctions &list)
    {
        QStringList names;
        for (int16_t i = 1; i <= list.Count(); ++i) {
            const QString name = list.Item(com::Variant(int32_t(i)))->name();
            if (!name.startsWith(u"Analyze_"_s)) names << name;
        }
        return names;
    }
    /// Runs the command of that name as the forms library runs it.
    void run(const QString &name, std::shared_ptr<clsDataSource> ds,
             std::shared_ptr<kforms::clsCustomizePanel> panel = nullptr)
    {
        // The list holds just this one command, always placed on Articoli with the same
        // description, whichever name is run. The tests therefore show what the handler does from
        // the name and the data source it is given.
        auto list = kforms::clsDefFormFunctions::New();
        list->Add(name, table(u"Articoli"_s), u"Imposta Prezzo Unitario Netto"_s);
        auto fn = list->Item(com::Variant(name));
        functions.OnRequestFunction(fn, ds, panel);
    }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }
    /// A VAT code of the archive with its rate.
    com::Variant vatCode(const char *code, double rate)
    {
        // The condition 1=0 matches nothing, so the data source opens without rows and NewRow
        // starts from a clean state.
        auto ds = rows(u"CodiciIva"_s, u"1=0"_s);
        ds->NewRow();
        ds->setColValue(u"Codice"_s, com::Variant(code));
        ds->setColValue(u"Descrizione"_s, com::Variant(u"Aliquota "_s + QString::fromLatin1(code)));
        ds->setColValue(u"Percentuale"_s, com::Variant(rate));
        ds->UpdateRow();
        // The key of the saved row is returned because SetReference takes it to link a document
        // row to this code.
        return ds->RowOID();
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    ui::ImageList toolbar, tree;
    quorvik::FormFunctions functions{nullptr, &toolbar, &tree};
};

// The order counts twice: the names are compared as a list, and the table of expectations in the
// test of icons and levels is read by the same index. A command added here needs its line there at
// the same position.
const QStringList kAllFixed{
    u"ViewElectronicEnvoiceHML"_s,       u"ViewElectronicEnvoiceXML"_s,      u"ImportEEnvoiceQRCode_Clienti"_s,
    u"ImportEEnvoiceQRCode_Fornitori"_s, u"ListiniPredefinitiArticoli"_s,    u"LabelPrint_Articoli"_s,
    u"Change_PrezzoUnitarioNettoVendita"_s, u"Change_PrezzoUnitarioNettoDDT"_s, u"Change_PrezzoUnitarioNettoOrdine"_s,
    u"Refresh_TasseArticoliSettore"_s,   u"SetDescription_ArticoliLiberi"_s,
};

TEST_P(ProgramFormFunctions, ACommandIsOfferedOnlyForATableOfTheArchiveAndTheOrdersOffNeverStopTheStart)
{
    // Without the orders; the customer delivery notes are always there.
    options().Use_Ordini = false;
    // The option is set before the archive opens, because it decides whether the order tables
    // exist. The two assertions that follow confirm this before the commands are looked at.
    open();
    ASSERT_FALSE(database->Tables()->Exist(u"DettagliOrdiniClienti"_s));
    ASSERT_TRUE(database->Tables()->Exist(u"DettagliDDTClienti"_s));
    auto list = defined();
    QStringList expected = kAllFixed;
    // One name is expected to disappear and the others to keep their order.
    expected.removeAll(u"Change_PrezzoUnitarioNettoOrdine"_s);
    EXPECT_EQ(fixedNames(*list), expected);

    // Solvane adds its export after the fixed commands.
    options().AcquireSolvane = true;
    // The archive stays open while the option changes; asking for the definitions again is enough
    // for the export to appear.
    list = defined();
    expected << u"ExportSolvane_Cliente"_s;
    EXPECT_EQ(fixedNames(*list), expected);
    const auto solvane = list->Item(com::Variant(u"ExportSolvane_Cliente"_s));
    EXPECT_EQ(solvane->Table()->ObjectName(), u"Clienti"_s);
    EXPECT_EQ(solvane->Description(), u"Esporta in Solvane"_s);
}

TEST_P(ProgramFormFunctions, EveryCommandHasItsTableDescriptionIconAndIsOpenToEveryOperator)
{
    // The archive here has the order tables as well, so the full list is expected. The assertion
    // on the names stops the test before the index loop could pair a command with the wrong
    // expectation.
    open(std::make_shared<ProgramWithDocumentRows>());
    const auto list = defined();
    ASSERT_EQ(fixedNames(*list), kAllFixed);
    // One line for each name in kAllFixed, in the same order. The last field tells which image
    // list holds the icon and is left out where that is the toolbar's.
    struct Expected {
        const char *table;
        const char *description;
        const char *icon;
        bool tree = false;
    } const expected[] = {
        {"Vendite", "Anteprima Fattura Elettronica", "Adjourn"},
        {"Vendite", "XML Fattura Elettronica", "Adjourn"},
        {"Clienti", "Importa QR Code Fattura Elettronica", "Adjourn"},
        {"Fornitori", "Importa QR Code Fattura Elettronica", "Adjourn"},
        {"Articoli", "Listini Predefiniti", "Article", true},
        {"Articoli", "Stampa Etichetta/e", "Print"},
        {"DettagliVendite", "Imposta Prezzo Unitario Netto", "Change"},
        {"DettagliDDTClienti", "Imposta Prezzo Unitario Netto", "Change"},
        {"DettagliOrdiniClienti", "Imposta Prezzo Unitario Netto", "Change"},
        {"Settori", "Aggiorna Tasse negli Articoli", "Change"},
        {"ArticoliLiberi", "Modifica Descrizione", "Change"},
    };
    for (int i = 0; i < kAllFixed.size(); ++i) {
        SCOPED_TRACE(kAllFixed[i].toStdString());
        // The list counts from 1 and the array from 0, hence the added one.
        const auto fn = list->Item(com::Variant(int32_t(i + 1)));
        EXPECT_EQ(fn->Table()->ObjectName(), QString::fromUtf8(expected[i].table));
        EXPECT_EQ(fn->Description(), QString::fromUtf8(expected[i].description));
        const ui::ImageList &images = expected[i].tree ? tree : toolbar;
        ASSERT_TRUE(fn->Icon());
        // Icons are compared by their pixels, as the two images come from separate objects.
        EXPECT_EQ(fn->Icon()->image(),
                  images.ListImages().Item(com::Variant(QString::fromLatin1(expected[i].icon)))->Picture().toImage());
        EXPECT_EQ(fn->UALevelForEdit(), krulUserDefault);
        EXPECT_EQ(fn->UALevelForView(), krulUserDefault);
        EXPECT_EQ(fn->UALevelForAdd(), krulUserDefault);
    }

    // One analysis per multiple reference, on its container, after the
    // fixed commands.
    int multiple = 0;
    // Counts the multiple references in the archive itself instead of fixing a number, so the test
    // holds when a table gains or loses one. A table without references gives null and is passed
    // over.
    for (int16_t t = 1; t <= database->Tables()->Count(); ++t) {
        const auto references = database->Tables()->Item(com::Variant(int32_t(t)))->References();
        for (int16_t r = 1; references && r <= references->Count(); ++r)
            multiple += references->Item(int(r))->MultipleReferences() ? 1 : 0;
    }
    // Without this check an archive with no multiple references would satisfy the count below
    // while proving nothing about the analyses.
    ASSERT_GT(multiple, 0);
    EXPECT_EQ(list->Count(), kAllFixed.size() + multiple);
    const auto rowsOfSale = list->Item(com::Variant(u"Analyze_Vendite.Dettagli"_s));
    EXPECT_EQ(rowsOfSale->Table()->ObjectName(), u"Vendite"_s);
    EXPECT_EQ(rowsOfSale->Description(),
              u"Analizza "_s + table(u"Vendite"_s)->References()->Item(u"Dettagli"_s)->PresentationName());
    EXPECT_EQ(rowsOfSale->Icon()->image(), toolbar.ListImages().Item(com::Variant(u"Graph"_s))->Picture().toImage());
}

// Each case asks for the net price of a new row, answers it and checks the proposal, the stored
// final price and the marked field. At 22 percent 12.20 is proposed as 12.20 / 1.22 = 10.00, and
// an answer of 10,5 is stored as 10.5 x 1.22 = 12.81.
TEST_P(ProgramFormFunctions, TheNetPriceIsAskedWithTheFinalPriceLessItsVatAndSetsTheFinalPriceBack)
{
    open(std::make_shared<ProgramWithDocumentRows>());
    const com::Variant vat22 = vatCode("V22", 22);
    // A null answer queues nothing, for the case in which no input box is expected. An empty
    // remarkable means that the command must not mark a field.
    struct Case {
        const char *name;
        bool exempt;
        bool withVat;
        double finalPrice;
        const char *answer;
        double proposed;  ///< -1: nothing asked
        double stored;
        const char *remarkable;
    } const cases[] = {
        {"exempt: the final price is the net", true, false, 12.20, "10", 12.20, 10.00, "PrezzoUnitarioFinale"},
        {"22%: 12.20 is 10 net, 10,5 net is 12.81", false, true, 12.20, "10,5", 10.00, 12.81, "PrezzoUnitarioFinale"},
        {"the proposal rounded to the cent", false, true, 10.00, "8.2", 8.20, 10.00, "PrezzoUnitarioFinale"},
        // 1234,50 x 1,22 = 1506,09: read whole, not cut to 1,234 at its second separator.
        {"22%: 1.234,5 net is 1506,09", false, true, 12.20, "1.234,5", 10.00, 1506.09, "PrezzoUnitarioFinale"},
        {"a text with two decimal marks changes nothing", false, true, 12.20, "1,2.3", 10.00, 12.20, ""},
        {"an empty answer changes nothing", false, true, 12.20, "", 10.00, 12.20, ""},
        {"an answer that is no number changes nothing", false, true, 12.20, "dieci", 10.00, 12.20, ""},
        {"no VAT: asked first, nothing else", false, false, 12.20, nullptr, -1, 12.20, "IVA"},
    };
    // In the case rounded to the cent, 10.00 / 1.22 is 8.1967, proposed as 8.20; the answer 8.2
    // gives 10.004, which is stored as 10.00 again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ds = rows(u"RighePrezzi"_s, u"1=0"_s);
        ds->NewRow();
        ds->setColValueBool(u"IVAEsente"_s, c.exempt);
        ds->setColValue(u"Descrizione"_s, com::Variant("Vite M6"));
        ds->setColValue(u"PrezzoUnitarioFinale"_s, com::Variant(com::Currency::fromDouble(c.finalPrice)));
        if (c.withVat) ds->SetReference(u"IVA"_s, vat22);
        ds->UpdateRow();
        // Cleared after the row is written, so a mark found at the end was set by the command and
        // not by the preparation.
        ds->setRemarkableFieldName(QString());
        freshPrompts();
        if (c.answer) prompts->answerInputBox(QString::fromUtf8(c.answer));

        run(u"Change_PrezzoUnitarioNettoDDT"_s, ds);

        // A row that is neither exempt nor linked to a VAT code gets a message and no input box.
        // The price has to stay at 12.20 and the IVA field has to be the one marked.
        if (c.proposed < 0) {
            EXPECT_TRUE(prompts->inputBoxes().empty());
            EXPECT_EQ(messages(), QStringList{u"Impostare prima l'IVA"_s});
            EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
        } else {
            ASSERT_EQ(prompts->inputBoxes().size(), 1u);
            const auto &box = prompts->inputBoxes()[0];
            EXPECT_EQ(box.prompt, u"IMPOSTARE IL PREZZO UNITARIO NETTO:\r\r< Vite M6 >"_s);
            EXPECT_EQ(box.title, u"Imposta Prezzo Unitario Netto"_s);
            // The proposal is read back as a number, so the check does not depend on how many
            // decimals the text shows.
            EXPECT_DOUBLE_EQ(modOSWinUtil::ValInvariant(box.defaultText), c.proposed) << box.defaultText.toStdString();
            EXPECT_TRUE(messages().isEmpty());
        }
        EXPECT_EQ(ds->ColValue(com::Variant(u"PrezzoUnitarioFinale"_s)).toCurrency(),
                  com::Currency::fromDouble(c.stored));
        EXPECT_EQ(ds->RemarkableFieldName(), QString::fromUtf8(c.remarkable));
        ds->CancelRowIfNeeded();
    }
}

// Two commands that depend on the state of the form: the label print refuses a row still being
// edited, and the description lock switches between unlocked and default. The steps share one
// recorder and panel, so their order is part of the test.
TEST_P(ProgramFormFunctions, LabelsArePrintedOnlyForASavedRowAndADescriptionIsUnlockedForOneChange)
{
    open();
    auto articles = rows(u"Articoli"_s, u"1=0"_s);
    run(u"LabelPrint_Articoli"_s, articles);
    EXPECT_TRUE(messages().isEmpty()) << "no row: nothing";

    articles->NewRow();
    articles->setColValue(u"Descrizione"_s, com::Variant("Vite M6"));
    run(u"LabelPrint_Articoli"_s, articles);
    EXPECT_EQ(messages(), QStringList{u"Applicare le modifiche prima di stampare etichetta/e..."_s});
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
    // The new article is given up, as the rest of the test works on free articles.
    articles->CancelRowIfNeeded();

    // The free article's description: asked, unlocked, then locked again
    // without asking; a No keeps it locked.
    LockingPanel widget;
    auto panel = std::make_shared<kforms::clsCustomizePanel>();
    // The panel gets the widget's address, so the widget is declared first and outlives it.
    panel->Define(&widget);
    auto free = rows(u"ArticoliLiberi"_s, u"1=0"_s);
    freshPrompts();
    run(u"SetDescription_ArticoliLiberi"_s, free);
    EXPECT_TRUE(messages().isEmpty()) << "no data panel: nothing to unlock";
    // Queued after the run without a panel, which must not ask. The No is then used by the next
    // run, and the lock has to stay as it was.
    prompts->answerMsgBox(ui::vbNo);
    run(u"SetDescription_ArticoliLiberi"_s, free, panel);
    EXPECT_EQ(panel->FieldLocked(u"Descrizione"_s), vybDefault);
    prompts->answerMsgBox(ui::vbYes);
    run(u"SetDescription_ArticoliLiberi"_s, free, panel);
    EXPECT_EQ(panel->FieldLocked(u"Descrizione"_s), vybFalse);
    EXPECT_EQ(free->RemarkableFieldName(), u"Descrizione"_s);
    // One question for the No and one for the Yes; the run without a panel added none.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt,
              u"La modifica della descrizione potrebbe coninvolgere altri dati correlati, se si intende variare solo "
              u"questo elemento si consiglia di creare una nuova anagrafica...\r\rContinuare ?"_s);
    // The second button is the default, so confirming without reading answers No and keeps the
    // description locked.
    EXPECT_EQ(prompts->msgBoxes()[1].style, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
    // The field is unlocked by now, so the same command takes the lock back. No answer is queued,
    // and the count of boxes must stay at two.
    run(u"SetDescription_ArticoliLiberi"_s, free, panel);
    EXPECT_EQ(panel->FieldLocked(u"Descrizione"_s), vybDefault);
    EXPECT_EQ(prompts->msgBoxes().size(), 2u) << "locked again without a question";
}

// Calls the panel handler directly on the recording widget, which makes the exact value given to
// the lock visible, including the difference between default and untouched.
TEST_P(ProgramFormFunctions, TheOperatorsStockLockLocksTheQuantityOfTheArticleFormOnly)
{
    open();
    struct Case {
        const char *table;
        bool stockLock;
        Kestrel_OptionBoolean quantity;
    } const cases[] = {
        {"Articoli", true, vybTrue},
        {"Articoli", false, vybDefault},
        {"ArticoliLiberi", true, vybFalse},  // left as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.stockLock ? " locked" : " free"));
        quorvik::program().OperatorStockLock = c.stockLock;
        LockingPanel widget;
        // The start value differs from both values the handler sets for an article. A vybFalse at
        // the end therefore means that the handler left the lock alone, as expected for a free
        // article.
        widget.locks[u"Quantità"_s] = vybFalse;
        auto panel = std::make_shared<kforms::clsCustomizePanel>();
        panel->Define(&widget);
        auto ds = rows(QString::fromUtf8(c.table), u"1=0"_s);
        QString exclude;
        bool completed = false;
        functions.OnBuildDataPanel(ds, panel, u"GENERALE"_s, exclude, completed);
        EXPECT_EQ(widget.locks[u"Quantità"_s], c.quantity);
        // The handler may adjust the panel but must not claim to have built it or exclude fields,
        // since the library still has to compose the rest.
        EXPECT_FALSE(completed);
        EXPECT_TRUE(exclude.isEmpty());
    }
}

// The same rule as above, checked on a real panel with its editor: the handler is connected to the
// signal sent while the panel is built, and the result is read from the control the operator would
// use.
TEST_P(ProgramFormFunctions, TheStockLockLocksTheQuantityEditorOfTheRealDataPanel)
{
    open();
    for (const bool stockLock : {true, false}) {
        SCOPED_TRACE(stockLock ? "locked" : "free");
        quorvik::program().OperatorStockLock = stockLock;
        QWidget form;
        form.resize(900, 600);
        vy::ctlVyDataPanel panel(&form);
        panel.resize(880, 580);
        // The panel is handed to the handler through a customizer, with the group and the two
        // output arguments passed on unchanged. The connection has to exist before
        // ManageDataSource, or the first build would miss the lock.
        QObject::connect(&panel, &vy::ctlVyDataPanel::OnBuildPanel, &panel,
                         [&](std::shared_ptr<clsDataSource> &ds, const QString &group, QString &exclude, bool &ignore) {
                             auto customizer = std::make_shared<kforms::clsCustomizePanel>();
                             customizer->Define(&panel);
                             functions.OnBuildDataPanel(ds, customizer, group, exclude, ignore);
                         });
        auto ds = rows(u"Articoli"_s, u"1=0"_s);
        // An administrator may give the stock: only the lock keeps him from it.
        const auto level = ds->Database()->UALevel();
        // The level is saved just above and put back at the end of each pass, so that the second
        // pass starts from the original one.
        ds->Database()->setUALevel(krulUserAdmin);
        ds->NewRow();
        form.show();
        panel.ManageDataSource(ds);
        // The editor belongs to the group Quantità, so that group is made active and the events
        // are settled before the control is looked up.
        panel.SetActiveGroup(com::Variant(u"Quantità"_s));
        ui::testing::settle();

        ASSERT_TRUE(panel.ExistFieldControl(u"Quantità"_s));
        // A free field reads vybFalse on this panel, where the recording one of the other tests
        // would answer vybDefault.
        EXPECT_EQ(panel.FieldLocked(u"Quantità"_s), stockLock ? vybTrue : vybFalse);
        auto *editor = panel.GetFieldControl(u"Quantità"_s);
        // An editor can be closed to input either by being disabled or by its Locked property, so
        // both are considered.
        EXPECT_EQ(editor->isEnabled() && !editor->property("Locked").toBool(), !stockLock);
        ds->Database()->setUALevel(level);
    }
}

// Commands that cannot go further must end with the expected message or with none. The sale has a
// new, unsaved row, while the customers' data source has no row at all.
TEST_P(ProgramFormFunctions, ACommandWhoseWindowIsNotThereYetSaysSoAndAnAnalysisNeedsItsReference)
{
    open();
    const auto customers = rows(u"Clienti"_s, u"1=0"_s);
    const auto sales = rows(u"Vendite"_s, u"1=0"_s);
    sales->NewRow();
    struct Case {
        const char *name;
        bool onSales;
        const char *message;
    } const cases[] = {
        // A sale whose e-invoice was never written: no file to show.
        {"ViewElectronicEnvoiceHML", true, "File XML non trovato oppure non generato\r\r"},
        {"ViewElectronicEnvoiceXML", true, "File XML non trovato oppure non generato\r\r"},
        // Not scanned, no file chosen: nothing shown or imported after the question.
        {"ImportEEnvoiceQRCode_Clienti", false,
         "Vuoi scannerizzare il QRCode ?\r\r([No] per selezionare un file con l'immagine del QR Code)"},
        {"Analyze_Vendite", false, "Reference non identificata per la funzione [Analyze_Vendite]"},
        {"SconosciutaQualsiasi", false, nullptr},
    };
    // Analyze_Vendite lacks the dot and reference name that Analyze_Vendite.Dettagli has, so no
    // reference can be found. An unknown command name is passed over in silence.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshPrompts();
        // Queued for every case, though only a question uses it. For the QR code the No leads to
        // choosing an image file. The fresh recorder of the next case discards an unused answer.
        prompts->answerMsgBox(ui::vbNo);
        run(QString::fromUtf8(c.name), c.onSales ? sales : customers);
        EXPECT_EQ(messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

// The customer's export to Solvane asks for Solvane's folder first: left
// with Esci, nothing else is said.
TEST_P(ProgramFormFunctions, TheSolvaneExportOfACustomerAsksItsFolderFirst)
{
    open();
    bool asked = false;
    // Registered before the command runs, because the callback is what closes the dialog. The flag
    // shows that the window really appeared; without it, a command that did nothing would also
    // leave no messages.
    kftest::whenShown<quorvik::frmParamExportSolvane>([&asked](quorvik::frmParamExportSolvane &dialog) {
        ui::testing::settle();
        asked = true;
        dialog.cmdCancel_Click();
    });

    run(u"ExportSolvane_Cliente"_s, rows(u"Clienti"_s, u"1=0"_s));

    EXPECT_TRUE(asked);
    EXPECT_EQ(messages(), QStringList());
}

// The article form's "Listini Predefiniti" opens the price lists' window
// without a word.
TEST_P(ProgramFormFunctions, ThePriceListsFunctionOpensTheirWindow)
{
    open();

    run(u"ListiniPredefinitiArticoli"_s, rows(u"Articoli"_s, u"1=0"_s));
    ui::testing::settle();

    EXPECT_EQ(messages(), QStringList());
    // An assertion and not an expectation, since the next line uses the pointer.
    ASSERT_TRUE(quorvik::frmListini::existing());
    EXPECT_TRUE(quorvik::frmListini::existing()->isVisible());
    // The window is found through existing(), not through the fixture, so it is deleted here.
    // Otherwise the run on the next engine could find this one still open.
    delete quorvik::frmListini::existing();
}

// Repeats each test above once for every engine in kEngines, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ProgramFormFunctions, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
