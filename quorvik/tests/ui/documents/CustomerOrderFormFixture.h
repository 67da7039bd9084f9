#pragma once

// The customer order form on the shop's archive, with the main window as
// its owner, on each engine: the customer C1, the articles A1, A2, A3 at
// 10.00 (VAT 22 %) with 100 in stock; "VENDITA" the causale remembered, so
// that a new document asks only the customer.

#include "SalesFormFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Controls.h"

namespace qvtest {

class CustomerOrderForm : public SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("OrdiniClienti"))
            .write(QStringLiteral("CausaleDefault"), oidText("Causali", "VENDITA"));
    }
    void TearDown() override
    {
        if (quorvik::frmOrdiniClienti *form = quorvik::frmOrdiniClienti::existing()) {
            form->Unload();
            delete form;
        }
        SalesFormWindow::TearDown();
    }

    QString oidText(const char *table, const char *description)
    {
        return row(QString::fromUtf8(table), QStringLiteral("Descrizione"), QString::fromUtf8(description))
            ->RowOID()
            .toString();
    }
    quorvik::frmOrdiniClienti &orderForm() { return quorvik::frmOrdiniClienti::instance(); }
    template <class T>
    T *orderControl(const char *name)
    {
        return ui::control<T>(&orderForm(), name);
    }
    QString orderText(const char *label) { return orderControl<QLabel>(label)->text(); }

    /// A new document of `kind` as the main window asks it: C1 chosen from
    /// the customer list, what the lists showed in `shown`.
    bool newOrder(int16_t kind = 0)
    {
        answerLists({{QStringLiteral("Codice"), QStringLiteral("C1")}}, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmOrdiniClienti::Add_Ordine(none, window, kind);
        ui::testing::settle();
        return opened;
    }
    /// Types a code and Enter into the code box, as a scanner does.
    void scanCode(const QString &code)
    {
        QLineEdit *box = orderControl<QLineEdit>("txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    void press(const char *button)
    {
        orderControl<vy::ctlVyCommand>(button)->Click();
        ui::testing::settle();
    }
    /// The rows of a stored document: description and ordered quantity.
    QStringList orderRows(const com::Variant &order, const char *reference = "Dettagli")
    {
        QStringList out;
        auto rows = complete(QStringLiteral("OrdiniClienti"), QStringLiteral("OID=") + order.toString())
                        ->GetReference(QString::fromUtf8(reference));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char('x')
                       + rows->ColValueStr(QStringLiteral("QuantitàOrdine"));
        return out;
    }
    std::shared_ptr<clsDataSource> storedOrder(const com::Variant &oid) { return stored("OrdiniClienti", oid); }
    int64_t count(const char *table) { return complete(QString::fromUtf8(table), QStringLiteral("1=1"))->RowCount(true); }
    int32_t transactions() { return quorvik::program().connection->TransStartedCount(); }

    std::vector<ListShown> shown;
};

} // namespace qvtest
