// The exchanges with the sibling programs from the main window's own
// menus, shown by the advanced options: each entry reaches its command
// (Next Shop's explanation and file dialog, the parameter windows of
// Pendrix and Solvane); Solvane's window cancelled leaves the view as it
// was; Pendrix's sales taken with the dialog's proposals are acquired and
// shown in the view.

#include "../ui/shell/dataview/DataViewFixture.h"

#include "PendrixFixture.h"

#include "../support/SharedChecks.h"

#include "quorvik/services/Clock.h"
#include "quorvik/ui/exchange/frmParamImportPendrixCli.h"
#include "quorvik/ui/exchange/frmParamImportPendrixForn.h"
#include "quorvik/ui/exchange/frmParamImportSolvane.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"

#include "com/TextValues.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QDateTime>
#include <QTest>
#include <QMenu>

namespace {

using namespace Qt::StringLiterals;

class SiblingMenus : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        options().AcquireNEXTSHOP = options().AcquireSolvane = options().AcquirePendrix = true;
    }
    /// A person's choice of the entry: its action triggered, as a click on it does.
    void choose(const char *entry)
    {
        QAction *item = window->frame().menus().item(QString::fromLatin1(entry));
        ASSERT_TRUE(item) << entry;
        ASSERT_TRUE(item->isEnabled()) << entry;
        item->trigger();
        ui::testing::settle();
    }
    /// The parameter window `Dialog` the entry opens: its title, left with Cancel.
    template <class Dialog>
    QString cancelledWindow(const char *entry)
    {
        QString title;
        kftest::whenShown<Dialog>([&title](Dialog &d) {
            ui::testing::settle();
            title = d.windowTitle();
            d.cmdCancel_Click();
        });
        choose(entry);
        return title;
    }
    QStringList boxes() const { return qvtest::promptTexts(*prompts); }

    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
};

TEST_P(SiblingMenus, EachEntryReachesItsCommand)
{
    show(u"Clienti"_s);
    for (const char *shown : {"mnuAcquireNEXTSHOP", "mnuAcquireSolvane", "mnuAcquirePendrix"})
        EXPECT_TRUE(window->frame().menus().item(QString::fromLatin1(shown))->isVisible()) << shown;
    const struct {
        const char *entry;
        const char16_t *says;
    } nextShop[] = {
        {"mnuAcquireNEXTSHOPImport", u"acquisisce le anagrafiche (Articoli, Clienti e Fornitori)"},
        {"mnuGenerateNEXTSHOPClient", u"genera la traccia con i codici dei Clienti"},
        {"mnuGenerateNEXTSHOPForn", u"genera la traccia con i codici dei Fornitori"},
        {"mnuAcquireNEXTSHOPCliFor", u"acquisisce i dati di completamento dei Clienti / Fornitori"},
    };
    for (const auto &[entry, says] : nextShop) {
        SCOPED_TRACE(entry);
        prompts->clear();
        choose(entry);
        ASSERT_EQ(boxes().size(), 1) << boxes().join(u'|').toStdString();
        EXPECT_TRUE(boxes()[0].contains(QString::fromUtf16(says))) << boxes()[0].toStdString();
        EXPECT_EQ(prompts->fileDialogs().size(), 1u);
    }

    prompts->clear();
    EXPECT_EQ(cancelledWindow<quorvik::frmParamImportPendrixForn>("mnuAcquirePendrixForniture"),
              u"Importazione Forniture da Pendrix"_s);
    EXPECT_EQ(cancelledWindow<quorvik::frmParamImportPendrixCli>("mnuAcquirePendrixVendite"),
              u"Importazione Vendite da Pendrix"_s);
    EXPECT_EQ(boxes(), QStringList());
}

// Solvane's window cancelled: the generation answers False and the view is
// not made again (its rows are those it had); a refresh would make it anew.
TEST_P(SiblingMenus, SolvanesWindowCancelledLeavesTheViewAsItWas)
{
    show(u"Clienti"_s);
    const auto before = view().m_objCurDataSource;

    EXPECT_FALSE(cancelledWindow<quorvik::frmParamImportSolvane>("mnuAcquireSolvane").isEmpty());

    EXPECT_EQ(view().m_objCurDataSource, before);
    window->RefreshDetailView();
    EXPECT_NE(view().m_objCurDataSource, before);
}

// "Acquisisci da Pendrix" > "&Vendite..." with the dialog's proposals (this
// month's sales as sales documents): the count asked, the new customer and
// the payment not checked, the summary, and the view shows the new sale.
TEST_P(SiblingMenus, PendrixSalesTakenFromTheMenuShowInTheView)
{
    // The dialog proposes the month of today: the sale of the 12th is in it.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    auto &p = pendrix;
    const com::Variant customer = p.add("Clienti", {{"Codice", "PX1"}, {"Descrizione", "Neri Paolo"}, {"Città", "COMO"}});
    const com::Variant sector = p.add("Settori", {{"Descrizione", "FERRAMENTA PX"}, {"Codice", "FER"}});
    const com::Variant department = p.add("Reparti", {{"Descrizione", "REPARTO PX"}, {"CodiceCassa", 1}});
    const com::Variant vat = p.add("CodiciIva", {{"Codice", "IVA10"}, {"Descrizione", "IVA 10%"}, {"Percentuale", 10.0}});
    auto sales = p.db->Tables()->Item(com::Variant(u"Vendite"_s))->GetDataSource(p.cn, u"1=0"_s);
    sales->NewRow({{u"DataVendita"_s, com::Variant(com::makeDate(2026, 3, 12))},
                   {u"Cliente"_s, p.refTo(customer)},
                   {u"Completato"_s, com::Variant(true)}});
    sales->GetReference(u"Articoli"_s)
        ->AddRow({{u"Codice"_s, com::Variant(u"PX-CHIAVE"_s)}, {u"Descrizione"_s, com::Variant(u"CHIAVE"_s)},
                  {u"QuantitàScarico"_s, com::Variant(2.0)}, {u"ImportoScarico"_s, com::Variant(22.0)},
                  {u"ImportoScaricoListino"_s, com::Variant(22.0)}, {u"PrezzoVendita"_s, com::Variant(11.0)},
                  {u"Quantità"_s, com::Variant(5.0)}, {u"Progressivo"_s, com::Variant(1)},
                  {u"Settore"_s, p.refTo(sector)}, {u"Reparto"_s, p.refTo(department)}, {u"IVA"_s, p.refTo(vat)}});
    sales->UpdateRow();
    p.close();
    show(u"Vendite"_s);
    const qsizetype before = shown("Numero").size();
    kftest::whenShown<quorvik::frmParamImportPendrixCli>([](quorvik::frmParamImportPendrixCli &d) {
        // Its proposals are made when it is activated, which a window manager does a moment later.
        EXPECT_TRUE(ui::testing::waitUntilActive(&d));
        ui::testing::settle();
        d.cmdOK_Click();
    });
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Sono presenti 1 Vendite ...
    prompts->answerMsgBox(ui::vbNo);   // a new customer: not checked
    prompts->answerMsgBox(ui::vbNo);   // its payment: not checked

    // Where a person finds the entry: "&NUOVA OPERAZIONE" > "Acquisisci da Pendrix".
    auto &menus = window->frame().menus();
    QMenu *operations = menus.menu(u"mnuOperation"_s);
    ASSERT_TRUE(operations);
    operations->popup(window->mapToGlobal(QPoint(40, 40)));
    ui::testing::settle();
    QMenu *pendrixMenu = menus.item(u"mnuAcquirePendrix"_s)->menu();
    ASSERT_TRUE(pendrixMenu);
    operations->setActiveAction(menus.item(u"mnuAcquirePendrix"_s));
    pendrixMenu->popup(operations->mapToGlobal(operations->actionGeometry(menus.item(u"mnuAcquirePendrix"_s)).topRight()));
    ui::testing::settle();
    QStringList entries;
    for (QAction *entry : pendrixMenu->actions()) entries << entry->text();
    EXPECT_EQ(entries, (QStringList{u"&Forniture..."_s, u"&Vendite..."_s}));
    ui::testing::saveWindowArtifact(operations, u"mnuOperation-Pendrix.png"_s);
    ui::testing::saveWindowArtifact(pendrixMenu, u"mnuAcquirePendrix.png"_s);
    pendrixMenu->close();
    operations->close();
    ui::testing::settle();

    choose("mnuAcquirePendrixVendite");

    ASSERT_GE(boxes().size(), 2) << boxes().join(u'|').toStdString();
    EXPECT_EQ(boxes().first(), u"Sono presenti 1 Vendite da elaborare...\r\rContinuare ?"_s);
    EXPECT_EQ(boxes().last(), u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s) << boxes().join(u'|').toStdString();
    EXPECT_EQ(shown("Numero").size(), before + 1);
    auto sale = complete(u"Vendite"_s, u"Riferimento LIKE 'Pendrix Vendita del 12/03/2026%'"_s);
    ASSERT_FALSE(sale->DataEmpty());
    EXPECT_EQ(sale->ColValueStr(u"Cliente.RagioneSociale"_s), u"Neri Paolo"_s);
    ui::testing::saveWindowArtifact(window, u"frmMain-PendrixSales.png"_s);
    // 22.00 of two keys at 10% is 20.00 without VAT.
    EXPECT_EQ(amountOf(*sale, "ImportoTotale"), com::Currency::fromDouble(20));
}

INSTANTIATE_TEST_SUITE_P(Engines, SiblingMenus, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
