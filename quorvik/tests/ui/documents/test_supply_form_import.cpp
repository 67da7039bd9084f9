// Rows brought into a supply from what the supplier already sent: an
// unfulfilled order's rows at their open quantities, every unfulfilled
// delivery note at once with its reference text, and the sources fulfilled
// by the supply's confirmation.

#include "SupplyFormFixture.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "com/TextValues.h"
#include "ui/controls/Timer.h"

#include <QAction>
#include <QDate>

namespace {

using namespace Qt::StringLiterals;

class SupplyFormImport : public qvtest::SupplyFormWindow {
protected:
    /// A confirmed document of F1 (an order or a delivery note) with the
    /// rows given: article index, quantity, unit price, quantity already loaded.
    struct Row {
        int article;
        double quantity, price, loaded;
    };
    com::Variant source(const char *table, const char *quantityColumn, std::initializer_list<Row> rows,
                        const QDate &date = {}, const char *document = "")
    {
        qvtest::PurchaseSequence doc(cn, this->table(QString::fromUtf8(table)));
        doc.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
        doc.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        if (QString::fromUtf8(table) == u"TrasportiFornitori"_s) {
            doc.document().SetReference(u"TipoTrasporto"_s, u"Carico"_s);
            doc.document().setColValue(u"Documento"_s, QString::fromUtf8(document));
        }
        if (date.isValid()) doc.document().setColValue(u"Data"_s, com::Variant(com::fromQDateTime(date.startOfDay())));
        std::vector<std::pair<com::Variant, double>> loaded;
        for (const Row &r : rows) {
            auto added = doc.add(articles[size_t(r.article)], quantityColumn, r.quantity, r.price);
            if (r.loaded != 0) loaded.emplace_back(added->RowOID(), r.loaded);
        }
        const com::Variant oid = doc.confirm();
        // What earlier supplies loaded, as their confirmation left it.
        const QString rowsTable = QString::fromUtf8(table) == u"TrasportiFornitori"_s ? u"DettagliDDTFornitori"_s
                                                                                        : u"DettagliOrdiniFornitori"_s;
        for (const auto &[row, quantity] : loaded)
            cn->ExecuteQueryDirect(u"UPDATE "_s + rowsTable + u" SET QuantitàCaricata="_s + QString::number(quantity)
                                   + u" WHERE OID="_s + row.toString());
        return oid;
    }
    /// Chooses the import menu's item and lets its deferred command run.
    void import(const char *item)
    {
        QAction *action = supplyForm().findChild<QAction *>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        auto *timer = supplyForm().findChild<ui::TimerControl *>(u"tmFunc"_s);
        ASSERT_TRUE(timer->Enabled()) << "the import waits for the menu to close";
        emit timer->Timer();
        ui::testing::settle();
    }
    /// Code, quantity and reference of each supply row shown.
    QStringList rows()
    {
        QStringList out;
        auto ds = supplyForm().activeRows();
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            QString line = ds->ColValueStr(u"Codice"_s) + u' ' + ds->ColValueStr(u"QuantitàCarico"_s);
            if (!ds->ColValueStr(u"Riferimento"_s).isEmpty()) line += u" ["_s + ds->ColValueStr(u"Riferimento"_s) + u']';
            out << line;
        }
        return out;
    }
    /// The supply confirmed with its document number, the payment form accepted.
    void confirm()
    {
        supplyForm().header()->setColValue(u"Documento"_s, u"F-20"_s);
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
        press("cmdConfirm");
    }
    QString column(const char *table, const com::Variant &oid, const char *name)
    {
        return complete(QString::fromUtf8(table), u"OID="_s + oid.toString())->ColValueStr(QString::fromUtf8(name));
    }
};

// Ten rows ordered at 5.00, four of them already delivered and one (7)
// delivered 3: the six open rows come with their open quantities, 14
// pieces, 70.00 + 22 % = 85.40 (the partly delivered row is worth its 4
// pieces, not the 35.00 ordered); confirming loads the rest and fulfils the
// order.
TEST_P(SupplyFormImport, AnOrdersOpenRowsComeAtTheirOpenQuantitiesAndTheConfirmationFulfilsIt)
{
    const com::Variant order =
        source("OrdiniFornitori", "QuantitàOrdine",
               {{0, 2, 5, 2}, {1, 2, 5, 2}, {2, 2, 5, 2}, {0, 2, 5, 2}, {1, 7, 5, 3}, {2, 2, 5, 0}, {0, 2, 5, 0},
                {1, 2, 5, 0}, {2, 2, 5, 0}, {0, 2, 5, 0}});
    ASSERT_TRUE(newSupply());
    answerLists({{u"OID"_s, order.toString()}}, shown);
    int rowsOffered = 0;
    kftest::whenShown<quorvik::frmSelect_Righe>([&](quorvik::frmSelect_Righe &dialog) {
        rowsOffered = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s)->ApproxCount();
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    prompts->clear();

    import("mnuLoadFrom_Ordine");

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(rowsOffered, 6) << "only the rows still to load are offered";
    QStringList imported = rows();
    imported.sort();
    EXPECT_EQ(imported, (QStringList{u"A1 2"_s, u"A1 2"_s, u"A2 2"_s, u"A2 4"_s, u"A3 2"_s, u"A3 2"_s}));
    EXPECT_EQ(supplyText("lblImponibile"), u"70,00"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"85,40"_s);

    confirm();

    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    EXPECT_EQ(column("OrdiniFornitori", order, "Evaso"), u"True"_s) << "every ordered piece is loaded now";
    EXPECT_EQ(stockOf(0), u"104"_s);
    EXPECT_EQ(stockOf(1), u"106"_s);
    EXPECT_EQ(stockOf(2), u"104"_s);
}

// Every unfulfilled note dated on or before the supply, oldest first, all
// of its open rows without a rows dialog, each with the note's reference.
TEST_P(SupplyFormImport, EveryUnfulfilledNoteComesAtOnceWithItsReferenceAndIsLinked)
{
    const com::Variant older = source("TrasportiFornitori", "QuantitàTrasporto", {{0, 3, 5, 0}, {1, 2, 5, 1}},
                                      QDate(2026, 3, 10), "B-1");
    const com::Variant newer =
        source("TrasportiFornitori", "QuantitàTrasporto", {{2, 4, 2.5, 0}}, QDate(2026, 3, 12), "B-2");
    source("TrasportiFornitori", "QuantitàTrasporto", {{2, 9, 2.5, 0}}, QDate(2026, 3, 20), "B-3");
    ASSERT_TRUE(newSupply());

    // Only into an empty supply.
    scanCode(u"A1"_s);
    prompts->clear();
    import("mnuLoadFromAll_Trasporto");
    EXPECT_EQ(asked(), QStringList{u"La fornitura deve essere vuota per importare D.d.T. multipli..."_s});
    supplyControl<QLineEdit>("txtCode_Articolo")->setFocus();
    QTest::keyClick(supplyControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F10);
    ui::testing::settle();
    ASSERT_EQ(supplyForm().activeRows()->RowCount(false), 0);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Continuare ?
    import("mnuLoadFromAll_Trasporto");

    EXPECT_EQ(asked(), QStringList{u"Sono presenti 2 D.d.T. da caricare...\r\rContinuare ?"_s});
    const QString kind = complete(u"TrasportiFornitori"_s, u"OID="_s + older.toString())
                             ->GetReference(u"TipoTrasporto"_s)
                             ->ColValueStr(u"Abbreviazione"_s);
    ASSERT_FALSE(kind.isEmpty());
    EXPECT_EQ(rows(), (QStringList{u"A1 3 ["_s + kind + u" B-1  Del : 10/03/2026]"_s,
                                   u"A2 1 ["_s + kind + u" B-1  Del : 10/03/2026]"_s,
                                   u"A3 4 ["_s + kind + u" B-2  Del : 12/03/2026]"_s}));

    confirm();

    EXPECT_FALSE(supplyForm().isLoaded());
    for (const com::Variant &note : {older, newer}) {
        auto linked = complete(u"TrasportiFornitori"_s, u"OID="_s + note.toString())->GetReference(u"FornitureAssociate"_s);
        EXPECT_EQ(linked->RowCount(true), 1) << note.toString().toStdString();
        EXPECT_EQ(column("TrasportiFornitori", note, "Evaso"), u"True"_s);
    }
}

// A supplier order of 5 A1 and 10 A2, delivered 5 and 6 by a supplier's
// note linked to it (0 and 4 still to come); a supply made from that note
// links it, and what the note delivered of the order stays delivered: the
// order's rows keep 5 and 6 loaded, the articles 0 and 4 on suppliers' orders;
// the order, fulfilled through the note as far as the supply goes, is not
// offered again for association.
TEST_P(SupplyFormImport, ASupplyFromANoteLeavesWhatTheNoteDeliveredOfItsOrder)
{
    const com::Variant order = source("OrdiniFornitori", "QuantitàOrdine", {{0, 5, 5, 0}, {1, 10, 5, 0}});
    const com::Variant note =
        source("TrasportiFornitori", "QuantitàTrasporto", {{0, 5, 5, 0}, {1, 6, 5, 0}}, QDate(2026, 3, 10), "B-1");
    // As the note's confirmation links the order it was imported from.
    cn->BeginTrans(false);
    auto o = complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString());
    o->SetReference(u"TrasportiAssociati"_s, note);
    o->UpdateRow();
    cn->CommitTrans();
    const auto loaded = [this, order] {
        QStringList out;
        auto r = complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString())->GetReference(u"Dettagli"_s);
        for (bool more = r->RowFirst(); more; more = r->RowNext())
            out << r->ColValueStr(u"QuantitàOrdine"_s) + u"/"_s + r->ColValueStr(u"QuantitàCaricata"_s);
        return out;
    };
    const auto onOrder = [this] {
        QStringList out;
        for (int i = 0; i < 2; ++i) out << article(i)->ColValueStr(u"QuantitàInOrdineFornitori"_s);
        return out;
    };
    ASSERT_EQ(loaded(), (QStringList{u"5/5"_s, u"10/6"_s}));
    ASSERT_EQ(onOrder(), (QStringList{u"0"_s, u"4"_s}));
    ASSERT_TRUE(newSupply());
    answerLists({{u"OID"_s, note.toString()}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([&](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    prompts->clear();
    import("mnuLoadFrom_Trasporto");

    QStringList imported = rows();
    for (QString &line : imported) line = line.section(u' ', 0, 1);
    EXPECT_EQ(imported, (QStringList{u"A1 5"_s, u"A2 6"_s}));
    // Should the order be offered again, No, and no list waits for a choice.
    prompts->answerMsgBox(ui::vbNo);
    confirm();

    for (const QString &question : asked())
        EXPECT_FALSE(question.contains(u"non completamente evasi"_s)) << question.toStdString();
    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(column("TrasportiFornitori", note, "Evaso"), u"True"_s);
    EXPECT_EQ(loaded(), (QStringList{u"5/5"_s, u"10/6"_s})) << "the order keeps what the note delivered";
    EXPECT_EQ(onOrder(), (QStringList{u"0"_s, u"4"_s}));
    EXPECT_EQ(column("OrdiniFornitori", order, "Evaso"), u"False"_s);
}

// Nothing to import: the supplier has no open order, the order list closed
// empty adds nothing.
TEST_P(SupplyFormImport, WithoutOpenDocumentsTheImportsSaySoAndAddNothing)
{
    ASSERT_TRUE(newSupply());
    prompts->clear();
    import("mnuLoadFrom_Ordine");
    import("mnuLoadFrom_Trasporto");
    EXPECT_EQ(asked(), (QStringList{u"Non sono presenti Ordini / Preventivi da selezionare per questo fornitore..."_s,
                                    u"Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                    "fornitore..."_s}));
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 0);
}

// The form resized while an import waits for its tick is laid out at once,
// and the import still runs at the tick.
TEST_P(SupplyFormImport, AResizeWhileAnImportWaitsIsLaidOutAtOnceAndLeavesTheImportQueued)
{
    ASSERT_TRUE(newSupply());
    prompts->clear();
    QAction *action = supplyForm().findChild<QAction *>(u"mnuLoadFrom_Ordine"_s);
    ASSERT_TRUE(action);
    action->trigger();
    auto *timer = supplyForm().findChild<ui::TimerControl *>(u"tmFunc"_s);
    ASSERT_TRUE(timer->Enabled());

    supplyForm().setHeight(supplyForm().Height() + 600);

    auto *rows = supplyControl<QWidget>("dgDettagli");
    auto *bottom = supplyControl<QWidget>("pnlBottom");
    EXPECT_NEAR(rows->geometry().bottom() + 1, bottom->geometry().top(), 1) << "laid out before the tick";
    EXPECT_EQ(timer->Tag(), u"mnuLoadFrom_Ordine"_s);
    emit timer->Timer();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Non sono presenti Ordini / Preventivi da selezionare per questo fornitore..."_s});
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
