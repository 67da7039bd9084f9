// The shop's day in a hurry: the step of keys typed right after clicks.

#include "ShopDayInAHurry.h"

#include "../../support/Money.h"

#include "quorvik/ui/documents/frmForniture.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include <QLabel>
#include <QLineEdit>

namespace qvtest {

using namespace Qt::StringLiterals;

// Late, in a hurry: keys typed right after clicks, 0, 50 and 200 ms after
// them, through the X server (without one there is no hand that does not
// wait for the screen, and the day ends without this). Four supplies of the
// morning's supplier, one A1 each at its cost of 5,00: 5,00 + 22 % = 5,00
// + 1,10 = 6,10, paid. The first is typed as a person who waits, and shows
// where the fields lie; on the others the document number is typed right
// after a click on its field as the type's list closes, and the code right
// after a click in the code box: F-90 to F-93. Then three receipts of A1
// with the discount 10 typed and A2 right after a click in the code box:
// both rows 10,00 - 10 % = 9,00, 18,00 + 22 % = 18,00 + 3,96 = 21,96, the
// SCONTRINO FISCALE 2, 3 and 4 on both engines (the day's only receipt is
// 1). Stock: A1 97 + 4 - 3 = 98, A2 97 - 3 = 94.
void ShopDayInAHurry::keysRightAfterClicks()
{
    if (!ui::testing::personIsOnX()) return;
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(19, 30)));
    const QString verdi = subject(u"Fornitori"_s, u"Verdi Forniture"_s)->ColValueStr(u"Codice"_s);
    QPoint documentAt, codeAt;
    const int supplyGaps[] = {-1, 0, 50, 200};
    for (int i = 0; i < 4; ++i) {
        const int gap = supplyGaps[i];
        SCOPED_TRACE(gap);
        const QString number = u"F-9"_s + QString::number(i);
        ui::testing::PersonHand hand;
        std::vector<ListSeen> seen;
        std::vector<ListAct> acts{choosing(u"Codice"_s, verdi)};
        if (gap < 0) acts.push_back(choosing(u"Descrizione"_s, u"FATTURA"_s));
        else
            acts.push_back(choosingAndGoingOn(u"Descrizione"_s, u"FATTURA"_s, hand, [&](ui::testing::PersonHand &h) {
                h.pause(gap).clicksAt(documentAt).pause(gap).types(number).presses(Qt::Key_Tab);
                h.clicksAt(codeAt).pause(gap).types(u"A1"_s).presses(Qt::Key_Return);
            }));
        auto *opened = opensFromSection<quorvik::frmForniture>(u"Forniture"_s, acts, seen, {});
        ASSERT_TRUE(opened);
        quorvik::frmForniture &supply = *opened;
        QWidget *document = ui::control<vy::ctlVyDataPanel>(&supply, "DataPanel")->GetFieldControl(u"Documento"_s);
        QLineEdit *code = ui::control<QLineEdit>(&supply, "txtCode_Articolo");
        const auto rows = [&] { return supply.header()->GetReference(u"Dettagli"_s)->RowCount(false); };
        if (gap < 0) {
            qvtest::waitUntilClickable(document);
            documentAt = document->mapToGlobal(QPoint(6, document->height() / 2));
            codeAt = code->mapToGlobal(QPoint(6, code->height() / 2));
            ui::testing::personClicks(document, QPoint(6, document->height() / 2));
            ui::testing::personTypes(number);
            ui::testing::personPresses(Qt::Key_Tab);
            ui::testing::personClicks(code, QPoint(6, code->height() / 2));
            ui::testing::personTypes(u"A1"_s);
            ui::testing::personPresses(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 1; }, 3000)) << asked().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(hand.go([&] { return rows() == 1; })) << asked().join(u'|').toStdString();
        }
        ui::testing::saveWindowArtifact(&supply, u"ShopDay-supply-at-once.png"_s);
        EXPECT_EQ(ui::control<QLabel>(&supply, "lblTotale")->text(), u"6,10"_s);
        const com::Variant loaded = supply.header()->RowOID();
        // Il pagamento è stato saldato ? Sì, in cash; Vuoi effettuarne un'altra ? No.
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        prompts->answerMsgBox(ui::vbNo);
        qvtest::whenDataFormShown([](kforms::frmDataForm &payment) {
            QWidget *ok = payment.impl().cmdOk;
            ui::testing::personClicks(ok, ok->rect().center());
        });
        QWidget *confirm = ui::control<QWidget>(&supply, "cmdConfirm");
        ui::testing::personClicks(confirm, confirm->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&supply] { return !supply.isVisible(); }, 5000)) << asked().join(u'|').toStdString();

        const auto stored = complete(u"Forniture"_s, u"OID="_s + loaded.toString());
        ASSERT_EQ(stored->RowCount(false), 1);
        EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(stored->ColValueStr(u"Documento"_s), number);
        EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(5.00));
        EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(1.10));
        EXPECT_EQ(amountOf(*stored->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(6.10));
    }

    show(u"Vendite"_s);
    ui::testing::settle();
    const int saleGaps[] = {0, 50, 200};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(saleGaps[i]);
        bool came = false;
        QString total;
        com::Variant sold;
        // Vuoi applicare lo sconto agli articoli già selezionati ? Sì; then the receipt's two questions.
        sell(QTime(19, 40 + i), Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A1"_s},
             {ui::vbYes, ui::vbYes, ui::vbYes}, false, "C1", [&] {
                 came = personDiscountsAndTypesAtOnce(u"10"_s, u"A2"_s, saleGaps[i], 2);
                 total = text("lblTotale");
                 sold = form().header()->RowOID();
             });
        EXPECT_TRUE(came) << asked().join(u'|').toStdString();
        EXPECT_EQ(total, u"21,96"_s);
        const auto receipt = stored("Vendite", sold);
        EXPECT_EQ(receipt->ColValueStr(u"Numero"_s), QString::number(i + 2));
        EXPECT_EQ(amountOf(*receipt, "ImportoTotale"), qvtest::money(18.00));
        EXPECT_EQ(amountOf(*receipt, "ImportoTotaleIVA"), qvtest::money(3.96));
        QStringList discounted;
        auto rows = receipt->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            discounted << rows->ColValueStr(u"Codice"_s) + u' ' + rows->ColValueStr(u"PercentualeSconto"_s);
        discounted.sort();
        EXPECT_EQ(discounted, (QStringList{u"A1 10"_s, u"A2 10"_s}));
    }
    const QStringList paid = payments();
    for (const QString &receipt : {u"SCONTRINO FISCALE 2 21,96"_s, u"SCONTRINO FISCALE 3 21,96"_s,
                                   u"SCONTRINO FISCALE 4 21,96"_s})
        EXPECT_TRUE(paid.contains(receipt)) << receipt.toStdString() << " in " << paid.join(u" | "_s).toStdString();
    const auto stock = [this](const QString &code) {
        return row(u"Articoli"_s, u"Codice"_s, code)->ColValueStr(u"Quantità"_s);
    };
    EXPECT_EQ(stock(u"A1"_s), u"98"_s);
    EXPECT_EQ(stock(u"A2"_s), u"94"_s);
}

} // namespace qvtest
