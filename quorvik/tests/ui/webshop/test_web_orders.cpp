// A web order turned into a customer order: its customer found among the
// local ones by name or made from the web customer (its code kept, given
// "PX" when taken, or made from the name), with its town; the order window
// then opens the new order with the web order's rows.

#include "WebShopFixture.h"

#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "ui/testing/UiTestSupport.h"

namespace {

using namespace Qt::StringLiterals;

class WebOrders : public qvtest::WebShopTest {
protected:
    void SetUp() override
    {
        WebShopTest::SetUp();
        if (HasFatalFailure()) return;
        quorvik::SettingsSection(quorvik::kProductName, u"OrdiniClienti"_s)
            .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID().toString());
        lecco = webRows("Comuni", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Lecco"_s}});
    }
    void TearDown() override
    {
        if (auto *form = quorvik::frmOrdiniClienti::existing()) {
            form->Unload();
            delete form;
        }
        WebShopTest::TearDown();
    }
    /// A web customer and its order of one row (A1 x2 at 10.00), the town given or none.
    com::Variant webOrder(const QString &code, const QString &name, const QString &user, bool inLecco)
    {
        const com::Variant customer = webRows("Clienti", u"1=0"_s)
                                          ->AddRow({{u"Codice"_s, code}, {u"Descrizione"_s, name}, {u"Nome"_s, user},
                                                    {u"Indirizzo"_s, u"Via Roma 1"_s}, {u"Telefono"_s, u"0341 1"_s},
                                                    {u"EMail"_s, u"cliente@example.com"_s}});
        auto orders = webRows("Vendite", u"1=0"_s);
        orders->NewRow({{u"DataVendita"_s, com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 12), QTime())))},
                        {u"Cliente"_s, customer},
                        {u"Città"_s, inLecco ? lecco : com::Variant()},
                        {u"CAP"_s, u"23900"_s},
                        {u"Provincia"_s, u"LC"_s}});
        const com::Variant oid = orders->UpdateRow();
        orders->GetReference(u"Articoli"_s)
            ->AddRow({{u"Codice"_s, u"A1"_s}, {u"Descrizione"_s, u"Articolo uno"_s}, {u"Quantità"_s, 2.0},
                      {u"PrezzoVendita"_s, com::Variant(com::Currency::fromDouble(10))},
                      {u"IVA"_s, options().Default_CodiceIVA}, {u"CodiceCorrelato"_s, QString()}});
        orders->UpdateRow();
        return oid;
    }
    /// The import, the web order of `customer` chosen in the list and all
    /// its rows taken by the order window.
    void import(const QString &customer)
    {
        ListShown shown;
        answerList(u"Cliente"_s, customer, shown);
        if (!customer.isEmpty())
            kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
                dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
            });
        // The command is modal to its end: the order window has its rows by now.
        commands().mnuImportWebOrder_Click();
        ui::testing::settle();
    }
    /// The customer of the order the window opened.
    QString orderCustomer()
    {
        auto *form = quorvik::frmOrdiniClienti::existing();
        return form && form->header() ? form->header()->ColValueStr(u"Cliente.RagioneSociale"_s) : QString();
    }
    void closeOrder()
    {
        if (auto *form = quorvik::frmOrdiniClienti::existing()) {
            form->Unload();
            delete form;
        }
    }

    com::Variant lecco;
};

// A web customer named as a local one is that customer; the order window
// opens for it with the web order's row.
TEST_P(WebOrders, ACustomerNamedAsALocalOneIsNotMadeAgain)
{
    add("Clienti", {{"Codice", "C1"}, {"RagioneSociale", "Rossi Mario"}, {"PEC", "rossi@pec.it"}});
    add("Clienti", {{"Codice", "C2"}, {"RagioneSociale", "Rossi Mario"}, {"PEC", "altro@pec.it"}});
    webOrder(u"W1"_s, u"Rossi Mario"_s, u"mario"_s, true);
    localArticle(u"A1"_s, localSector("Casa", "S1", "Pentole"), 10, 100);
    const int before = int(texts(u"Clienti"_s, u"Codice"_s).size());

    import(u"Rossi Mario"_s);

    EXPECT_EQ(int(texts(u"Clienti"_s, u"Codice"_s).size()), before);
    EXPECT_EQ(window->selections, QStringList{u"OrdiniClienti"_s});
    ASSERT_TRUE(quorvik::frmOrdiniClienti::existing());
    ASSERT_TRUE(quorvik::frmOrdiniClienti::existing()->header()) << said().join(u'|').toStdString();
    EXPECT_EQ(orderCustomer(), u"Rossi Mario"_s);
    auto rows = quorvik::frmOrdiniClienti::existing()->activeRows();
    ASSERT_EQ(rows->RowCount(false), 1);
    rows->RowFirst();
    EXPECT_EQ(rows->ColValueStr(u"Codice"_s), u"A1"_s);
    EXPECT_EQ(rows->ColValueStr(u"QuantitàOrdine"_s), u"2"_s);
}

// New customers: the web code kept, or "PX" in place of its last two
// characters when taken; a blank code made of the web user's name; the town
// of the order added once with its postal code and province.
TEST_P(WebOrders, ANewCustomerTakesItsCodeAndTownFromTheWeb)
{
    add("Clienti", {{"Codice", "W2"}, {"RagioneSociale", "Altro"}, {"PEC", "altro@pec.it"}});
    const struct {
        const char *name;
        QString code, company, user;
        bool town;
        QString expectedCode, expectedTown;
    } cases[] = {
        {"a code of its own", u"W1"_s, u"Verdi Luca"_s, u"luca"_s, true, u"W1"_s, u"Lecco"_s},
        {"a code already taken", u"W2"_s, u"Neri Ugo"_s, u"ugo"_s, true, u"W2PX"_s, u"Lecco"_s},
        {"no code", QString(), u"Gialli Eva"_s, u"eva"_s, false, u"eva"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        webOrder(c.code, c.company, c.user, c.town);
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);   // no need to check the new customer
        answers->answers.push_back(true);  // a web customer has no PEC: confirmed without

        import(c.company);

        ASSERT_FALSE(said().isEmpty());
        EXPECT_EQ(said().first(), u"< "_s + c.company
                                      + u" >\rE' stato acquisito un nuovo Cliente, vuoi verificarne i dati per eventuali "
                                        u"modifiche ?"_s);
        auto made = complete(u"Clienti"_s);
        ASSERT_TRUE(made->FindRowColValue(u"RagioneSociale"_s, c.company));
        EXPECT_EQ(made->ColValueStr(u"Codice"_s), c.expectedCode);
        EXPECT_EQ(made->ColValueStr(u"Note"_s), u"UTENTE WEB: "_s + c.user);
        EXPECT_EQ(made->ColValueStr(u"Indirizzo"_s), u"Via Roma 1"_s);
        EXPECT_EQ(made->ColValueStr(u"EMail"_s), u"cliente@example.com"_s);
        EXPECT_EQ(made->ColValueStr(u"Città.Descrizione"_s), c.expectedTown);
        EXPECT_EQ(orderCustomer(), c.company);
        closeOrder();
    }
    EXPECT_EQ(texts(u"Comuni"_s, u"CAP"_s, u"OID"_s, u"Descrizione='Lecco'"_s), QStringList{u"23900"_s})
        << "the town is added once";
    EXPECT_EQ(texts(u"Comuni"_s, u"Provincia"_s, u"OID"_s, u"Descrizione='Lecco'"_s), QStringList{u"LC"_s});
}

// No web order chosen: nothing written, no order window.
TEST_P(WebOrders, ChoosingNoWebOrderEndsWithNothingWritten)
{
    webOrder(u"W1"_s, u"Verdi Luca"_s, u"luca"_s, true);
    const QStringList before = texts(u"Clienti"_s, u"Codice"_s);

    import(QString());

    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s), before);
    EXPECT_FALSE(quorvik::frmOrdiniClienti::existing());
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, WebOrders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
