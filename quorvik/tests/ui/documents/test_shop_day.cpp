// A shopkeeper's day at the counter, worked as a person works it with the
// sales list open behind: a receipt rung up with F9 and an invoice with
// Ctrl+I, the articles typed by their codes, each confirmed with a click;
// then the list, the stock and the customer's payments read back and
// compared with the amounts worked out by hand.

#include "SalesFormFixture.h"
#include "../shell/ViewWindow.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "quorvik/services/Clock.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/StatusBar.h"
#include "ui/data/FlexGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class ShopDay : public qvtest::SalesFormWindow {
protected:
    /// The status bar's count of the rows the list shows.
    QString status()
    {
        auto *bar = window->findChild<ui::StatusBar *>(u"sbStatusBar"_s);
        return bar ? bar->Panels().Item(com::Variant(int32_t(2)))->Text() : QString();
    }
    /// The totals strip under the list, as "heading=value" of each column.
    QStringList totals()
    {
        ui::MSFlexGrid *strip = view().dgView->TotalsGrid();
        // The strip fills once its refresh ran, after the rows.
        QDeadlineTimer limit(5000);
        while (strip->Cols() < 2 && !limit.hasExpired()) QTest::qWait(10);
        QStringList out;
        for (int c = 1; c < strip->Cols(); ++c) out << strip->TextMatrix(0, c) + u'=' + strip->TextMatrix(1, c);
        return out;
    }
    /// A sale started with the key given at the minute given, the codes
    /// typed one by one with Enter, confirmed with a click on "Conferma";
    /// the questions answered in order, the payment's window confirmed when
    /// it is `paymentShown`. What the sale's own window showed as its total.
    QString sell(int minute, Qt::Key key, Qt::KeyboardModifiers modifiers, const char *type, QStringList codes,
                 std::vector<ui::VbMsgBoxResult> answers, bool paymentShown = false)
    {
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, minute)));
        defaults("C1", type, "VENDITA");
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the main window is not active";
        ui::testing::personPresses(key, modifiers);
        // The window of the sale before stays loaded until the next opens.
        const auto opened = [this] {
            return quorvik::frmVendite::existing() && form().isVisible() && form().header();
        };
        for (int i = 0; i < 100 && !opened(); ++i) ui::testing::settle();
        if (!opened()) {
            ADD_FAILURE() << "no sales window for " << type << ": " << asked().join(u'|').toStdString();
            return {};
        }
        if (!QTest::qWaitForWindowActive(&form())) ADD_FAILURE() << "the sales window is not active";
        for (const QString &code : codes) {
            ui::testing::personTypes(code);
            ui::testing::personPresses(Qt::Key_Return);
        }
        const QString total = text("lblTotale");
        ui::testing::saveWindowArtifact(&form(), u"ShopDay-"_s + QString::fromUtf8(type).replace(u' ', u'_') + u".png"_s);
        prompts->clear();
        for (ui::VbMsgBoxResult a : answers) prompts->answerMsgBox(a);
        QWidget *confirm = nullptr;
        for (auto *b : form().findChildren<vy::ctlVyCommand *>(u"cmdConfirm"_s))
            if (b->isVisible()) confirm = b;
        if (!confirm) {
            ADD_FAILURE() << "no Conferma in the window of " << type;
            return total;
        }
        const com::Variant sold = form().header()->RowOID();
        if (paymentShown) {
            // An invoice's payment, in the row form: taken as proposed with "OK".
            qvtest::whenExtendedFormShown([](kforms::frmDataFormEx &payment) {
                ui::testing::saveWindowArtifact(&payment, u"ShopDay-payment.png"_s);
                QWidget *ok = payment.impl().cmdOk;
                ui::testing::personClicks(ok, ok->rect().center());
            });
        }
        ui::testing::personClicks(confirm, confirm->rect().center());
        ui::testing::settle();
        if (form().isVisible() && form().header() && form().header()->RowOID().toString() != sold.toString()) {
            // The next sale, started at once: an empty one closes on "Annulla".
            QWidget *cancel = nullptr;
            for (auto *b : form().findChildren<vy::ctlVyCommand *>(u"cmdCancel"_s))
                if (b->isVisible()) cancel = b;
            if (cancel) ui::testing::personClicks(cancel, cancel->rect().center());
        }
        for (int i = 0; i < 100 && form().isVisible(); ++i) ui::testing::settle();
        EXPECT_FALSE(form().isVisible()) << type << " still open: " << asked().join(u'|').toStdString();
        return total;
    }
    /// The customer's payments in the archive: document and amount.
    QStringList payments()
    {
        QStringList out;
        auto p = complete(u"PagamentiCliente"_s, u"1=1"_s);
        for (bool more = p->RowFirst(); more; more = p->RowNext())
            out << p->GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s) + u' '
                       + p->ColValueStr(u"Documento"_s) + u' ' + p->FormattedColValue(u"Importo"_s);
        out.sort();
        return out;
    }
};

// A receipt of A1 and A2, 10,00 each: 20,00 + 22 % = 20,00 + 4,40 = 24,40.
// An invoice of A3: 10,00 + 2,20 = 12,20. The list shows the two sales,
// counts them, and its totals strip adds what its rows show: 30,00
// taxable, 6,60 VAT, 3 pieces. Each article leaves 100 - 1 = 99 in stock;
// the customer owes one payment per sale, of its total.
TEST_P(ShopDay, TheCountersSalesShowInTheListAndTheStockAsWorkedOutByHand)
{
    show(u"Vendite"_s);
    ui::testing::settle();
    // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ?
    const QString receipt =
        sell(1, Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A1"_s, u"A2"_s}, {ui::vbYes, ui::vbYes});
    const QString invoice =
        sell(2, Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s}, {ui::vbYes, ui::vbYes, ui::vbNo}, true);
    const QStringList invoiceAsked = asked();
    ui::testing::settle();
    ui::testing::saveWindowArtifact(window, u"ShopDay-list.png"_s);
    // What the status bar says before anything else reads the rows.
    const QString counted = status();

    EXPECT_EQ(receipt, u"24,40"_s);
    EXPECT_EQ(invoice, u"12,20"_s);
    QStringList rows = shown("ImportoTotale");
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"10"_s, u"20"_s}));
    EXPECT_EQ(counted, u"2 Elementi"_s);
    const QStringList strip = totals();
    for (const QString &t : {u"Totale (€)=30,00"_s, u"IVA (€)=6,60"_s, u"Totale (Q)=3"_s})
        EXPECT_TRUE(strip.contains(t)) << t.toStdString() << " in " << strip.join(u" | "_s).toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stockOf(i), u"99"_s) << "A" << i + 1;
    EXPECT_EQ(payments(), (QStringList{u"FATTURA 1 12,20"_s, u"SCONTRINO FISCALE 1 24,40"_s}))
        << invoiceAsked.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopDay, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
