// A new document given up before it is confirmed leaves the archive as it
// found it, in every document window: the rows typed moved the articles'
// stock, their quantities on order, the supplier's figures, and the
// cancellation takes all of it back, whether the connection keeps its
// transactions or not. The codes are typed and "Annulla" clicked as a
// person does; the archive's totals are read back one by one.

#include "SupplierDocumentsFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"

#include <algorithm>
#include <functional>

namespace {

using namespace Qt::StringLiterals;

// The first letter of each window's articles.
constexpr char kLetters[] = {'O', 'F', 'D', 'N', 'S', 'V'};

class CancelledDocuments : public qvtest::SupplierDocumentsWindow {
protected:
    void SetUp() override
    {
        SupplierDocumentsWindow::SetUp();
        if (HasFatalFailure()) return;
        // Two articles of each window's own, priced 10,00 and bought at 5,00, 100 in stock.
        for (const char letter : kLetters)
            for (const char *n : {"1", "2"}) storedArticle((std::string(1, letter) + n).c_str());
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET PrezzoAcquisto=5"_s);

        rememberSaleReason({"OrdiniClienti", "TrasportiClienti"});
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmOrdiniClienti, quorvik::frmTrasportiClienti>();
        SupplierDocumentsWindow::TearDown();
    }

    /// What a document touches, as text: how many rows each document and
    /// payment table holds, and the totals of the articles and of the
    /// suppliers' figures for them, row by row. (The dates of the last
    /// sale or load and the price history record that a row was written;
    /// they are no totals.)
    QStringList figures()
    {
        QStringList out;
        for (const char *table : {"OrdiniClienti", "DettagliOrdiniClienti", "OrdiniFornitori", "DettagliOrdiniFornitori",
                                  "TrasportiClienti", "DettagliDDTClienti", "TrasportiFornitori", "DettagliDDTFornitori",
                                  "Forniture", "DettagliForniture", "AcquistoFornitori", "DettagliAcquistoFornitori",
                                  "Vendite", "DettagliVendite", "PagamentiCliente", "DettagliPagamentiCliente",
                                  "PrimaNota", "DettagliPrezziFornitori"})
            out << QString::fromUtf8(table) + u' ' + QString::number(count(table));
        const auto read = [&](const char *table, std::initializer_list<const char *> columns) {
            auto rows = complete(QString::fromUtf8(table), u"1=1"_s);
            for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
                QString line = QString::fromUtf8(table);
                for (const char *column : columns)
                    line += u'|' + QString::fromUtf8(column) + u'=' + rows->ColValueStr(QString::fromUtf8(column));
                out << line;
            }
        };
        read("Articoli", {"Codice", "Quantità", "QuantitàInOrdineClienti", "QuantitàInOrdineFornitori", "QuantitàFinale",
                          "QuantitàTotaleCarichi", "QuantitàTotaleScarichi", "ImportoTotaleVendite",
                          "ImportoTotaleForniture", "ImportoTotaleOneri", "PrezzoAcquisto", "PrezzoAcquistoMedio",
                          "CostoOneriUnitario", "PrezzoVendita", "PrezzoFinale"});
        read("DettagliPrezziFornitori", {"CodiceArticolo", "PrezzoAcquisto", "PrezzoAcquistoMedio",
                                         "QuantitàTotaleCarichi", "ImportoTotale", "ImportoTotaleOneri"});
        return out;
    }
    /// What differs between two readings of figures(): a line per row or
    /// count, naming each value that moved.
    static QStringList changes(const QStringList &before, const QStringList &after)
    {
        QStringList out;
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            const QString was = i < before.size() ? before[i] : QString(), is = i < after.size() ? after[i] : QString();
            if (was == is) continue;
            const QStringList a = was.split(u'|'), b = is.split(u'|');
            if (a.size() != b.size() || a.isEmpty() || a[0] != b[0]) {
                out << was + u" -> "_s + is;
                continue;
            }
            QString line = a[0] + u' ' + a.value(1).section(u'=', 1);
            for (qsizetype f = 1; f < a.size(); ++f)
                if (a[f] != b[f]) line += u' ' + a[f] + u" -> "_s + b[f].section(u'=', 1);
            out << line;
        }
        return out;
    }
    int64_t count(const char *table) { return complete(QString::fromUtf8(table), u"1=1"_s)->RowCount(true); }
    void cancelInEveryWindow(bool transactions);

    /// What the rows of each window moved while they were typed.
    std::vector<QStringList> typed;
};

struct DocumentWindow {
    const char *name;
    /// Opens a new document owned by the main window; its window.
    std::function<QWidget *()> open;
    const char *question;  ///< asked before the cancellation
};

// Each window's document of two articles of its own (their codes begin
// with the window's letter), the first typed twice: what the rows moved
// while they were typed, and nothing once "Annulla" is answered Yes.
void CancelledDocuments::cancelInEveryWindow(bool transactions)
{
    const auto cn = quorvik::program().connection;
    cn->setUseTransaction(transactions);
    quorvik::program().options.UseTransaction = transactions;
    std::shared_ptr<clsDataSource> none;
    const DocumentWindow windows[] = {
        {"customer order",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"C1"_s}}, shown);
             return quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0) ? &quorvik::frmOrdiniClienti::instance()
                                                                           : nullptr;
         },
         "Confermi l'annullamento dell'operazione ?"},
        {"supplier order",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"F1"_s}}, shown);
             return quorvik::frmOrdiniFornitori::Add_Ordine(none, window) ? &quorvik::frmOrdiniFornitori::instance()
                                                                          : nullptr;
         },
         "Confermi l'annullamento dell'operazione ?"},
        {"customer delivery note",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"C1"_s}}, shown);
             return quorvik::frmTrasportiClienti::Add_Trasporto(none, window, 2)
                        ? &quorvik::frmTrasportiClienti::instance()
                        : nullptr;
         },
         "Confermi l'annullamento dell'operazione ?"},
        {"supplier delivery note",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"F1"_s}}, shown);
             return quorvik::frmTrasportiFornitori::Add_Trasporto(none, window, 1)
                        ? &quorvik::frmTrasportiFornitori::instance()
                        : nullptr;
         },
         "Confermi l'annullamento dell'operazione ?"},
        {"supply",
         [&]() -> QWidget * {
             answerLists({{u"Codice"_s, u"F1"_s}, {u"Descrizione"_s, u"FATTURA"_s}}, shown);
             return quorvik::frmForniture::Add_Fornitura(none, window, 0) ? &quorvik::frmForniture::instance()
                                                                           : nullptr;
         },
         "Confermi l'annullamento della Fornitura ?"},
        {"sale",
         [&]() -> QWidget * {
             defaults("C1", "FATTURA", "VENDITA");
             return quorvik::frmVendite::Add_Vendita(none, window, 0) ? &quorvik::frmVendite::instance() : nullptr;
         },
         "Confermi l'annullamento della vendita ?"},
    };
    static_assert(std::size(windows) == std::size(kLetters));
    for (size_t i = 0; i < std::size(windows); ++i) {
        const DocumentWindow &w = windows[i];
        SCOPED_TRACE(std::string(w.name) + (transactions ? ", in a transaction" : ", without transactions"));
        const QString first = QLatin1Char(kLetters[i]) + u"1"_s, second = QLatin1Char(kLetters[i]) + u"2"_s;
        const QStringList before = figures();
        prompts->clear();
        QWidget *form = w.open();
        ui::testing::settle();
        ASSERT_TRUE(form) << asked().join(u'|').toStdString();
        form->activateWindow();
        ui::testing::waitUntilActive(form);
        for (const QString &code : {first, first, second}) {
            ui::testing::personTypes(code);
            ui::testing::personPresses(Qt::Key_Return);
        }
        typed.push_back(changes(before, figures()));
        ASSERT_FALSE(typed.back().isEmpty()) << "the rows typed moved nothing: " << asked().join(u'|').toStdString();

        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento ... ?
        prompts->answerMsgBox(ui::vbNo);   // OPERAZIONE ANNULLATA. Vuoi effettuarne un'altra ?
        QWidget *cancel = nullptr;
        for (auto *b : form->findChildren<vy::ctlVyCommand *>(u"cmdCancel"_s))
            if (b->isVisible()) cancel = b;
        ASSERT_TRUE(cancel);
        ui::testing::personClicks(cancel, cancel->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->isVisible(); }, 5000));

        EXPECT_EQ(asked(), (QStringList{QString::fromUtf8(w.question),
                                        u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
        EXPECT_EQ(changes(before, figures()), QStringList{});
        EXPECT_EQ(cn->TransStartedCount(), 0);
    }
}

TEST_P(CancelledDocuments, ADocumentCancelledWithoutTransactionsLeavesEveryTotalAsItWas)
{
    cancelInEveryWindow(false);
    // What the rows moved while they were typed: 2 + 1 on order, or out of
    // the stock, or into it (a supplier's note loads at 5,00: A1's average
    // (100 x 7,6923 + 2 x 5,00) / 102 = 7,6395); a supply and a sale move
    // the articles only when confirmed.
    ASSERT_EQ(typed.size(), 6u);
    EXPECT_TRUE(typed[0].contains(u"Articoli O1 QuantitàInOrdineClienti=0 -> 2 QuantitàFinale=100 -> 98"_s))
        << typed[0].join(u'\n').toStdString();
    EXPECT_TRUE(typed[1].contains(u"Articoli F1 QuantitàInOrdineFornitori=0 -> 2 QuantitàFinale=100 -> 102"_s))
        << typed[1].join(u'\n').toStdString();
    EXPECT_TRUE(typed[2].contains(u"Articoli D1 Quantità=100 -> 98 QuantitàFinale=100 -> 98 QuantitàTotaleScarichi=0 -> 2"_s))
        << typed[2].join(u'\n').toStdString();
    EXPECT_TRUE(typed[3].contains(u"DettagliPrezziFornitori 0 -> DettagliPrezziFornitori 2"_s))
        << typed[3].join(u'\n').toStdString();
}

TEST_P(CancelledDocuments, ADocumentCancelledInATransactionLeavesEveryTotalAsItWas) { cancelInEveryWindow(true); }

INSTANTIATE_TEST_SUITE_P(Engines, CancelledDocuments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
