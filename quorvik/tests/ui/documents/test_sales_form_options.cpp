// The options menu of the sales form: the four defaults set from their
// lists and reset, each with its message, and the next sale taking them;
// the working options switched on and off with what they store; the
// causale entries closed while the causale is asked for every document.

#include "SalesFormFixture.h"

#include "quorvik/services/Configuration.h"

#include "datasource/clsDataSource.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Triggers the entries of the sales form's options menu and checks what each leaves behind: the
// text stored in the settings, the message asked, the check marks and the header of the next sale.
// The entries are looked up under the form, so a test opens a sale before it uses one. Answers to
// lists are queued before the action that shows the list, and prompts are cleared just before the
// action whose messages are compared. Both the helpers and the tests read the "Vendite" settings
// section that the defaults and options are stored in.
class SalesFormOptions : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        // A second customer beside the stored C1, so that choosing it changes both the stored OID
        // and the customer of the next sale.
        add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}, {"PEC", "bianchi@pec.it"}});
    }
    // The name must equal the action's object name exactly; with no match findChild returns null.
    QAction *entry(const char *name) { return form().findChild<QAction *>(QString::fromLatin1(name)); }
    // The result is text whatever the setting holds: a row's OID for a default, "True" or "False"
    // for an option, empty after a reset.
    QString stored(const char *key)
    {
        return quorvik::SettingsSection(quorvik::kProductName, u"Vendite"_s).text(QString::fromUtf8(key));
    }
};

// Each default chosen from its list is stored as its row's OID with the
// message naming the row, and the next sale takes it; reset empties it.
TEST_P(SalesFormOptions, EachDefaultIsChosenFromItsListStoredAndResetWithItsMessage)
{
    // "name" completes both mnuSetDefault_ and mnuResetDefault_. "column" and "value" pick the row
    // in the list shown, while "keyColumn" and "keyValue" find the same row in its table: the
    // customer is picked by RagioneSociale "Bianchi Anna" and found again by Codice "C2".
    struct Case {
        const char *name, *key, *table, *column, *value, *said;
        const char *keyColumn, *keyValue;  ///< how the test finds the row chosen
    };
    const Case cases[] = {
        {"Cliente", "ClienteDefault", "Clienti", "RagioneSociale", "Bianchi Anna",
         "Il cliente predefinito è stato impostato.\r\rBianchi Anna", "Codice", "C2"},
        {"TipoDoc", "TipoDocDefault", "TipiDocumento", "Descrizione", "SCONTRINO NON FISCALE",
         "Il tipo documento predefinito è stato impostato.\r\rSCONTRINO NON FISCALE", "Descrizione",
         "SCONTRINO NON FISCALE"},
        {"Causale", "CausaleDefault", "Causali", "Descrizione", "CONTO VISIONE",
         "La causale predefinita è stato impostata.\r\rCONTO VISIONE", "Descrizione", "CONTO VISIONE"},
        {"PagamentoScontrino", "TipoPagScontrinoDefault", "TipiPagamento", "Descrizione", "CONTANTI",
         "Il tipo pagamento predefinito per la vendita con scontrino è stato impostato.\r\rCONTANTI", "Descrizione",
         "CONTANTI"},
    };
    // Matched to the cases by index, so a case added or moved needs its reset message at the same
    // position.
    const char *resetSaid[] = {"Il cliente predefinito è stato annullato", "Il tipo documento predefinito è stato annullato",
                               "La causale predefinita è stata annullata",
                               "Il tipo pagamento predefinito per la vendita con scontrino è stato annullato"};
    ASSERT_TRUE(newSale());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<ListShown> shown;
        answerLists({{QString::fromUtf8(c.column), QString::fromUtf8(c.value)}}, shown);
        prompts->clear();
        // The joined string is a temporary that lives until the end of the whole statement, so the
        // pointer from c_str() stays valid while entry() reads it.
        entry((std::string("mnuSetDefault_") + c.name).c_str())->trigger();
        ui::testing::settle();
        EXPECT_EQ(stored(c.key), row(QString::fromUtf8(c.table), QString::fromUtf8(c.keyColumn), QString::fromUtf8(c.keyValue))
                                     ->RowOID()
                                     .toString());
        EXPECT_EQ(asked(), QStringList{QString::fromUtf8(c.said)});

        // Closing the list keeps what is stored.
        const QString kept = stored(c.key);
        // An empty value stands for closing the list without a choice.
        answerLists({{QString::fromUtf8(c.column), QString()}}, shown);
        entry((std::string("mnuSetDefault_") + c.name).c_str())->trigger();
        ui::testing::settle();
        EXPECT_EQ(stored(c.key), kept);
    }
    // The defaults are taken when a sale begins, so the open one must go first. It has no rows, so
    // cancelling it asks nothing.
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();

    ASSERT_TRUE(newSale());
    auto header = form().header();
    // All three expected values differ from those SetUp stored (C1, SCONTRINO FISCALE, VENDITA),
    // so they can only come from the menu choices. The payment default is checked through its
    // stored text alone.
    EXPECT_EQ(header->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C2"_s);
    EXPECT_EQ(header->GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s), u"SCONTRINO NON FISCALE"_s);
    EXPECT_EQ(header->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"CONTO VISIONE"_s);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        prompts->clear();
        entry((std::string("mnuResetDefault_") + cases[i].name).c_str())->trigger();
        ui::testing::settle();
        EXPECT_TRUE(stored(cases[i].key).isEmpty());
        EXPECT_EQ(asked(), QStringList{QString::fromUtf8(resetSaid[i])});
    }
}

// Every click switches an option and stores its state; the receipt option
// explains itself each time, the message option reaches the whole program.
TEST_P(SalesFormOptions, TheWorkingOptionsSwitchAndStoreTheirState)
{
    ASSERT_TRUE(newSale());
    struct Case {
        const char *entry, *key;
    };
    const Case cases[] = {{"mnuSetDefault_ScontrinoManuale", "ScontrinoManuale"},
                          {"mnuShowMessage_Scontrino", "VisualizzaMessaggioScontrino"},
                          {"mnuSetDefault_NuovaVendita", "NuovaVenditaAutomatica"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Two clicks cover both directions from whatever state the option starts in, and leave it
        // as it was: starting unchecked, "True" is stored first and "False" second.
        for (int click = 0; click < 2; ++click) {
            const bool before = entry(c.entry)->isChecked();
            prompts->clear();
            entry(c.entry)->trigger();
            EXPECT_EQ(entry(c.entry)->isChecked(), !before);
            EXPECT_EQ(stored(c.key), before ? u"False"_s : u"True"_s);
            if (QString::fromUtf8(c.key) == u"ScontrinoManuale"_s)
                EXPECT_EQ(asked(), QStringList{before ? u"L'emissione dello scontrino viene preimpostata automaticamente "
                                                        "in relazione al tipo di documento in emissione"_s
                                                      : u"L'emissione dello scontrino può essere attivata prima della "
                                                        "conferma quando necessario"_s});
            else
                EXPECT_TRUE(asked().isEmpty());
            if (QString::fromUtf8(c.key) == u"VisualizzaMessaggioScontrino"_s)
                EXPECT_EQ(options().VisualizzaMessaggioScontrino, !before);
        }
    }
}

// The menu's check marks follow what is stored; with the causale asked for
// every document its two entries are closed.
TEST_P(SalesFormOptions, TheMenuShowsTheStoredDefaultsAndClosesTheCausaleWhenItIsAlwaysAsked)
{
    for (const bool askCausale : {false, true}) {
        SCOPED_TRACE(askCausale);
        // Set before the sale opens, so that the opening and the menu both see it.
        options().Request_Causale = askCausale;
        defaults("C1", nullptr, "VENDITA");
        // No type stored: its list is shown.
        std::vector<ListShown> listed;
        answerLists({{u"Descrizione"_s, u"SCONTRINO FISCALE"_s}}, listed);
        ASSERT_TRUE(newSale()) << asked().join(u'|').toStdString();
        bool popped = false;
        // Looks for the menu every 10 ms and closes it once visible; 200 means 200 further tries
        // after the first, about two seconds. The count is captured by value because the parameter
        // is gone when the timer fires.
        std::function<void(int)> closeMenu = [&](int attempts) {
            QTimer::singleShot(10, [&, attempts] {
                if (auto *menu = form().findChild<QMenu *>(u"mnuOptions"_s); menu && menu->isVisible()) {
                    popped = true;
                    menu->close();
                } else if (attempts > 0) {
                    closeMenu(attempts - 1);
                }
            });
        };
        // Started before the click, since a popup menu may hold the click in its own event loop
        // until something closes it.
        closeMenu(200);
        control<vy::ctlVyCommand>("cmdOptions")->Click();
        ui::testing::settle();
        EXPECT_TRUE(popped);
        EXPECT_EQ(listed.size(), 1u);
        EXPECT_TRUE(entry("mnuSetDefault_Cliente")->isChecked());
        // A type was chosen from the list for this sale, yet the entry stays unchecked: the mark
        // follows the stored default, not the open document.
        EXPECT_FALSE(entry("mnuSetDefault_TipoDoc")->isChecked());
        // VENDITA is stored in both rounds, so the missing mark in the second comes from
        // Request_Causale and not from an empty default.
        EXPECT_EQ(entry("mnuSetDefault_Causale")->isChecked(), !askCausale);
        EXPECT_EQ(entry("mnuSetDefault_Causale")->isEnabled(), !askCausale);
        EXPECT_EQ(entry("mnuResetDefault_Causale")->isEnabled(), !askCausale);
        control<vy::ctlVyCommand>("cmdCancel")->Click();
        ui::testing::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormOptions, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
