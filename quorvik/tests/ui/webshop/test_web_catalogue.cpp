// The web shop's lists: a department, sector or article chosen and deleted
// with what depends on it (or nothing, when the list is closed or the
// deletion declined), and the web orders listed newest first.

#include "WebShopFixture.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;
using Catalogue = quorvik::WebShopCommands::Catalogue;

// The shop's archive is filled with a small tree of departments, sectors and articles, in which
// each row refers to its parent. The tests run a shop command while a scheduled answer deals with
// the list it opens, then compare what was shown, what was asked and what is left in the archive.
class WebCatalogue : public qvtest::WebShopTest {
protected:
    void SetUp() override
    {
        WebShopTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the rows below would be added to a shop that may not be open.
        if (HasFatalFailure()) return;
        // Casa: Pentole (P1, P2) and Piatti (T1); Giardino: Vasi (V1).
        const com::Variant casa = webRows("Reparti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Casa"_s}});
        // The condition 1=0 selects no rows: the source is opened only to add one. AddRow gives
        // back the new row's key, which the sectors need as their reference, so parents are added
        // before children.
        const com::Variant giardino = webRows("Reparti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Giardino"_s}});
        const auto sector = [&](const char *code, const char *name, const com::Variant &dept) {
            return webRows("Settori", u"1=0"_s)
                ->AddRow({{u"Codice"_s, QString::fromUtf8(code)}, {u"Descrizione"_s, QString::fromUtf8(name)},
                          {u"Reparto"_s, dept}});
        };
        const com::Variant pentole = sector("S1", "Pentole", casa), piatti = sector("S2", "Piatti", casa),
                           vasi = sector("S3", "Vasi", giardino);
        for (const auto &[code, s] : {std::pair{"P1", pentole}, {"P2", pentole}, {"T1", piatti}, {"V1", vasi}})
            webRows("Articoli", u"1=0"_s)
                ->AddRow({{u"Codice"_s, QString::fromUtf8(code)}, {u"Descrizione"_s, u"Articolo "_s + QString::fromUtf8(code)},
                          {u"Settore"_s, s}});
    }
    // One text for each table, its values joined by commas in the order they were added; a table
    // with no rows gives an empty text. The cast is there because webTexts is not const.
    QStringList shop() const
    {
        auto *self = const_cast<WebCatalogue *>(this);
        return {self->webTexts("Reparti", "Descrizione").join(u','), self->webTexts("Settori", "Codice").join(u','),
                self->webTexts("Articoli", "Codice").join(u',')};
    }
};

// The cases share one archive and run in order, so each expected state starts from the one before.
// P2 goes first, then S3 takes V1 with it, and at last Casa takes S1 and S2 with P1 and T1,
// leaving Giardino alone.
TEST_P(WebCatalogue, AChosenRowGoesWithWhatDependsOnItOnlyWhenConfirmed)
{
    const struct {
        const char *name;
        Catalogue what;
        const char *column, *chosen;
        ui::VbMsgBoxResult answer;
        QString title, question, caption;
        QStringList after;
    } cases[] = {
        {"the list closed", Catalogue::Departments, "Descrizione", "", ui::vbYes, u"SELEZIONA IL REPARTO DA ELIMINARE"_s,
         {}, {}, {u"Casa,Giardino"_s, u"S1,S2,S3"_s, u"P1,P2,T1,V1"_s}},
        {"an article declined", Catalogue::Articles, "Codice", "P2", ui::vbNo, u"SELEZIONA L'ARTICOLO DA ELIMINARE"_s,
         u"Confermi l'eliminazione dell'Articolo [Articolo P2] e di tutte le movimentazioni correlate ?"_s, {},
         {u"Casa,Giardino"_s, u"S1,S2,S3"_s, u"P1,P2,T1,V1"_s}},
        {"an article", Catalogue::Articles, "Codice", "P2", ui::vbYes, u"SELEZIONA L'ARTICOLO DA ELIMINARE"_s,
         u"Confermi l'eliminazione dell'Articolo [Articolo P2] e di tutte le movimentazioni correlate ?"_s, {},
         {u"Casa,Giardino"_s, u"S1,S2,S3"_s, u"P1,T1,V1"_s}},
        {"a sector with its articles", Catalogue::Sectors, "Codice", "S3", ui::vbYes,
         u"SELEZIONA IL SETTORE DA ELIMINARE"_s,
         u"Confermi l'eliminazione del Settore [Vasi] e di tutti gli articoli correlati ?"_s,
         u"ELIMINAZIONE SETTORE E DATI CORRELATI"_s, {u"Casa,Giardino"_s, u"S1,S2"_s, u"P1,T1"_s}},
        {"a department with its sectors and their articles", Catalogue::Departments, "Descrizione", "Casa", ui::vbYes,
         u"SELEZIONA IL REPARTO DA ELIMINARE"_s,
         u"Confermi l'eliminazione del Reparto [Casa] e di tutti i settori e/o articoli correlati ?"_s,
         u"ELIMINAZIONE REPARTO E DATI CORRELATI"_s, {u"Giardino"_s, QString(), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        // The closed list has a Yes waiting too: if a question were asked by mistake, it would
        // show in what was said.
        prompts->answerMsgBox(c.answer);
        ListShown shown;
        // This only schedules the answer, so it must come before the command: the timer fires
        // while the command has its list open, and shown is filled by the time the command
        // returns.
        answerList(QString::fromUtf8(c.column), QString::fromUtf8(c.chosen), shown);

        commands().deleteOne(c.what);

        EXPECT_EQ(shown.caption, c.title);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        } else {
            // Exactly one box must have been shown before the first is read below.
            ASSERT_EQ(said(), QStringList{c.question});
            EXPECT_EQ(prompts->msgBoxes()[0].title, c.caption);
            // vbExclamation is 48, made of the bits 32 and 16, so the comparison asks for both; a
            // plain question icon, 32, would not pass.
            EXPECT_EQ(prompts->msgBoxes()[0].style & ui::vbExclamation, ui::vbExclamation);
        }
        EXPECT_EQ(shop(), c.after);
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    }
}

// The web orders, newest first; browsing changes nothing and the message
// window goes with the list.
TEST_P(WebCatalogue, TheWebOrdersAreListedNewestFirst)
{
    const com::Variant customer = webRows("Clienti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Verdi Luca"_s}});
    const com::Variant other = webRows("Clienti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Bianchi Anna"_s}});
    const auto order = [&](QDate day, const com::Variant &who) {
        webRows("Vendite", u"1=0"_s)
            ->AddRow({{u"DataVendita"_s, com::Variant(com::fromQDateTime(QDateTime(day, QTime(9, 0))))}, {u"Cliente"_s, who}});
    };
    // The orders are added neither in date order nor in its reverse, so the expected list can come
    // only from sorting by date. Sorting the shown text would not do either, since 20/02 would
    // come before 09/03.
    order(QDate(2026, 3, 1), customer);
    order(QDate(2026, 3, 9), other);
    order(QDate(2026, 2, 20), other);
    ListShown shown;
    // With no value to choose, the list is read and then closed.
    answerList(u"DataVendita"_s, QString(), shown);

    commands().browse(Catalogue::Orders);

    EXPECT_EQ(shown.rows, (QStringList{u"09/03/2026 09:00:00"_s, u"01/03/2026 09:00:00"_s, u"20/02/2026 09:00:00"_s}));
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    // Read by key, the orders keep the sequence in which they were added, each with its own
    // customer.
    EXPECT_EQ(webTexts("Vendite", "Cliente"), (QStringList{u"Verdi Luca"_s, u"Bianchi Anna"_s, u"Bianchi Anna"_s}));
}

// The main window's menu items reach the shop: "|- Gestione Reparti..." lists
// the shop's departments, "Elimina intero Settore..." its sectors to choose.
TEST_P(WebCatalogue, TheMainWindowsMenuItemsReachTheShop)
{
    quorvik::frmMain main;
    main.Show();
    // The window gives the links its own transfer control; the lists are
    // read while the test's is quiet.
    quorvik::modGlobal::setWebLinkPlace([this] { return quorvik::modGlobal::WebLinkPlace{&inet, nullptr}; });
    const struct {
        const char *item, *column;
        QStringList rows;
    } cases[] = {
        {"mnuWebMan_Reparti", "Descrizione", {u"Casa"_s, u"Giardino"_s}},
        {"mnuWebDel_Settore", "Codice", {u"S1"_s, u"S2"_s, u"S3"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        prompts->clear();
        ListShown shown;
        answerList(QString::fromUtf8(c.column), QString(), shown);
        // The list opens and closes inside this call, so its rows can be read on the next line.
        main.frame().menus().item(QString::fromUtf8(c.item))->trigger();
        QStringList rows = shown.rows;
        // Only which rows are listed matters here, not their order.
        rows.sort();
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    }
    // The deletion item was used too, but its list was closed without a choice, so the whole tree
    // must still be there.
    EXPECT_EQ(shop(), (QStringList{u"Casa,Giardino"_s, u"S1,S2,S3"_s, u"P1,P2,T1,V1"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WebCatalogue, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
