// A composed article sold on a receipt: its bill of materials offered as
// rows of the document, warehouse components expanded in turn, free
// components as free rows, a bill that holds its own article stopped, and
// an error of a component's row shown with the rows already added kept.

#include "SalesFixture.h"

#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"

#include "util/modLibTools.h"

#include <string>

namespace {

using qvtest::SaleRow;

class SaleBillOfMaterials : public qvtest::SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
            boxes << prompt;
            return int(modLibTools::vbOK);
        });
        // KIT: 2 x A1 (moving no totals), 1 x SUB (itself 3 x A2), and
        // 4 x the free article "Montaggio". A1's line is moved last.
        kit = storedArticle("KIT");
        sub = storedArticle("SUB");
        labour = add("ArticoliLiberi", {{"Descrizione", "Montaggio"}, {"PrezzoVendita", 5.0}});
        component(kit, "Componenti", articles[0], 2, 2);
        component(kit, "Componenti", sub, 1, 0);
        component(kit, "ComponentiLib", labour, 4, 1);
        component(sub, "Componenti", articles[1], 3, 0);
        auto first = complete(QStringLiteral("DistintaBaseArticoli"), QStringLiteral("Quantita=2"));
        first->setColValue(QStringLiteral("Posizione"), 9);
        ASSERT_EQ(qvtest::saveAsAForm(*first).toStdString(), "");
    }
    void TearDown() override
    {
        modLibTools::SetMessageBoxHandler({});
        SalesShop::TearDown();
    }
    /// A line of the article's bill of materials.
    void component(const com::Variant &owner, const char *reference, const com::Variant &part, double quantity,
                   int movesTotals)
    {
        auto article = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + owner.toString());
        auto line = article->NewReferenceRow(QString::fromUtf8(reference));
        line->SetParent(part);
        line->setColValue(QStringLiteral("Quantita"), quantity);
        line->setColValue(QStringLiteral("MovimentaTotali"), movesTotals);
        ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "") << reference;
    }
    /// The warehouse row of the article typed on the sale, then its bill offered as the form offers it.
    bool sellComposed(qvtest::SaleSequence &sale, const com::Variant &article, double quantity, double discount)
    {
        auto rows = sale.add({article, quantity, -1, discount});
        auto freeRows = sale.document().GetReference(QStringLiteral("DettagliLiberi"));
        return quorvik::modGlobal::AddDistintaBaseRows(*rows->GetParent(), quantity, *rows, *freeRows, discount);
    }
    /// "code quantity discount moves-totals" of each row, in the document's order.
    static QStringList rowsOf(clsDataSource &document, const char *reference, const char *name)
    {
        QStringList out;
        auto rows = document.GetReference(QString::fromUtf8(reference), QStringLiteral("Posizione"));
        if (rows->DataEmpty()) return out;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            QString line = rows->ColValueStr(QString::fromUtf8(name)) + QLatin1Char(' ')
                           + rows->ColValueStr(QStringLiteral("QuantitàScarico")) + QLatin1Char(' ')
                           + rows->ColValueStr(QStringLiteral("PercentualeSconto")) + QLatin1Char(' ')
                           + QString::number(rows->ColValueNum(QStringLiteral("MovimentaTotali")).toInteger());
            if (rows->Table()->ColExist(QStringLiteral("CodiceCorrelato")))
                line += QLatin1Char(' ') + rows->ColValueStr(QStringLiteral("CodiceCorrelato"));
            out << line;
        }
        return out;
    }
    QStringList boxes;
    com::Variant kit, sub, labour;
};

struct Expansion {
    const char *what;
    std::deque<bool> answers;
    QStringList questions;
    QStringList warehouseRows;
    QStringList freeRows;
    const char *stockA1, *stockA2;
};

} // namespace

TEST_P(SaleBillOfMaterials, TheComponentsOfAComposedArticleBecomeRowsOnTheUsersWord)
{
    const QString kitQuestion =
        QStringLiteral("Aggiungere gli elementi della distinta base ?\r\rKIT - KIT\r\rN.Componenti: 3");
    const QString subQuestion =
        QStringLiteral("Aggiungere gli elementi della distinta base ?\r\rSUB - SUB\r\rN.Componenti: 1");
    const Expansion cases[] = {
        {"both accepted",
         {true, true},
         {kitQuestion, subQuestion},
         {"KIT 3 10 0", "SUB 3 10 0", "A2 9 0 0", "A1 6 10 2"},
         {"Montaggio 12 10 1 KIT"},
         "94",
         "91"},
        {"the component's own bill refused",
         {true, false},
         {kitQuestion, subQuestion},
         {"KIT 3 10 0", "SUB 3 10 0", "A1 6 10 2"},
         {"Montaggio 12 10 1 KIT"},
         "94",
         "100"},
        {"refused", {false}, {kitQuestion}, {"KIT 3 10 0"}, {}, "100", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto storedBefore = rows(QStringLiteral("DettagliVendite"))->RowCount();
        auto sale = receipt();
        answers->questions.clear();
        answers->answers = c.answers;
        EXPECT_TRUE(sellComposed(*sale, kit, 3, 10));
        EXPECT_EQ(answers->questions, c.questions);
        clsDataSource &doc = sale->document();
        EXPECT_EQ(rowsOf(doc, "Dettagli", "Codice"), c.warehouseRows);
        EXPECT_EQ(rowsOf(doc, "DettagliLiberi", "Descrizione"), c.freeRows);
        // The rows are the document's own: they move the stock and the
        // totals as typed rows do, and stay on confirming.
        EXPECT_EQ(stockOf(0).toStdString(), c.stockA1);
        EXPECT_EQ(stockOf(1).toStdString(), c.stockA2);
        double total = 0;
        for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
            auto lines = doc.GetReference(QString::fromUtf8(reference));
            if (lines->DataEmpty()) continue;
            for (bool more = lines->RowFirst(); more; more = lines->RowNext())
                if (lines->ColValueNum(QStringLiteral("MovimentaTotali")).toInteger() != 2)
                    total += lines->ColValueNum(QStringLiteral("Importo")).toDouble();
        }
        EXPECT_DOUBLE_EQ(doc.ColValueNum(QStringLiteral("ImportoTotale")).toDouble(), total);
        sale->pay(QStringLiteral("CONTANTI"));
        sale->confirm();
        EXPECT_EQ(rows(QStringLiteral("DettagliVendite"))->RowCount() - storedBefore, c.warehouseRows.size());
        // Back to the starting stock for the next case.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantità=100"));
        boxes.clear();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

TEST_P(SaleBillOfMaterials, AnArticleWithoutComponentsOrWithoutARowAsksNothing)
{
    auto sale = receipt();
    EXPECT_TRUE(sellComposed(*sale, articles[2], 1, 0));
    EXPECT_TRUE(answers->questions.isEmpty());
    EXPECT_EQ(rowsOf(sale->document(), "Dettagli", "Codice"), QStringList{QStringLiteral("A3 1 0 0")});

    auto none = complete(QStringLiteral("Articoli"), QStringLiteral("1=0"));
    auto lines = sale->document().GetReference(QStringLiteral("Dettagli"));
    auto freeLines = sale->document().GetReference(QStringLiteral("DettagliLiberi"));
    EXPECT_FALSE(quorvik::modGlobal::AddDistintaBaseRows(*none, 1, *lines, *freeLines, 0));
    EXPECT_TRUE(answers->questions.isEmpty());
}

// KIT holds SUB, and SUB holds KIT again: KIT's row is added under SUB,
// but its bill is not offered a second time.
TEST_P(SaleBillOfMaterials, ABillThatHoldsItsOwnArticleIsExpandedOnce)
{
    component(sub, "Componenti", kit, 1, 0);
    auto sale = receipt();
    answers->answers = {true, true, true};
    EXPECT_TRUE(sellComposed(*sale, kit, 1, 0));
    EXPECT_EQ(answers->questions.size(), 2) << answers->questions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rowsOf(sale->document(), "Dettagli", "Codice"),
              QStringList({"KIT 1 0 0", "SUB 1 0 0", "A2 3 0 0", "KIT 1 0 0", "A1 2 0 2"}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("KIT - KIT"))) << boxes[0].toStdString();
    sale->pay(QStringLiteral("CONTANTI"));
    sale->confirm();
    EXPECT_EQ(rows(QStringLiteral("DettagliVendite"))->RowCount(), 5);
}

// A component priced above the allowed amount: its row is refused, the
// error is shown, the rows before it stay and the sale can still be
// confirmed.
TEST_P(SaleBillOfMaterials, AComponentsRowRefusedIsShownAndTheRowsBeforeItStay)
{
    auto pricey = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + articles[1].toString());
    pricey->setColValue(QStringLiteral("PrezzoVendita"), 1500.0);
    ASSERT_EQ(qvtest::saveAsAForm(*pricey).toStdString(), "");
    options().ImportoMaxArticolo = 1000;

    auto sale = receipt();
    answers->answers = {true, true};
    EXPECT_FALSE(sellComposed(*sale, kit, 1, 0));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Importo Articolo superiore al massimo consentito (1000)")))
        << boxes[0].toStdString();
    sale->document().GetReference(QStringLiteral("Dettagli"))->CancelRowIfNeeded();
    EXPECT_EQ(rowsOf(sale->document(), "Dettagli", "Codice"), QStringList({"KIT 1 0 0", "SUB 1 0 0"}));
    EXPECT_EQ(stockOf(1), QStringLiteral("100"));
    sale->pay(QStringLiteral("CONTANTI"));
    sale->confirm();
    EXPECT_EQ(rows(QStringLiteral("DettagliVendite"))->RowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleBillOfMaterials, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
