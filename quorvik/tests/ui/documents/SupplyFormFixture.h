#pragma once

// The supply form on the shop's archive, with the main window as its owner,
// on each engine: the supplier F1 and the articles A1, A2 bought at 5.00 and
// A3 at 2.50, each with 100 in stock; codes typed as a scanner types them,
// the lists and questions answered by the test.

#include "SalesFormFixture.h"

#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "../shell/ViewWindow.h"
#include "../../support/PurchaseSequence.h"

#include "kestrel_forms/dataform/frmDataForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"

namespace qvtest {

class SupplyFormWindow : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        supplier = add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"}});
        // A1 and A2 bought at 5.00, A3 at 2.50; each with 100 in stock.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto=5 WHERE Codice IN ('A1','A2')"));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto=2.5 WHERE Codice='A3'"));
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Forniture"))
            .write(QStringLiteral("CausaleDefault"), row(QStringLiteral("Causali"), QStringLiteral("Descrizione"), QStringLiteral("ACQUISTO"))->RowOID().toString());
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmForniture>();
        SalesFormWindow::TearDown();
    }

    quorvik::frmForniture &supplyForm() { return quorvik::frmForniture::instance(); }
    template <class T>
    T *supplyControl(const char *name)
    {
        return ui::control<T>(&supplyForm(), name);
    }
    QString supplyText(const char *label) { return supplyControl<QLabel>(label)->text(); }

    /// "Nuovo..." of the supplies: F1 chosen from the supplier list, the
    /// document type given from the type list; what the lists showed in `shown`.
    bool newSupply(const char *documentType = "FATTURA")
    {
        answerLists({{QStringLiteral("Codice"), QStringLiteral("F1")}, {QStringLiteral("Descrizione"), QString::fromUtf8(documentType)}}, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmForniture::Add_Fornitura(none, window, 0);
        ui::testing::settle();
        return opened;
    }
    /// Types a code and Enter into the code field, as a scanner does.
    void scanCode(const QString &code)
    {
        QLineEdit *box = supplyControl<QLineEdit>("txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    void press(const char *button)
    {
        supplyControl<vy::ctlVyCommand>(button)->Click();
        ui::testing::settle();
    }
    /// The open supply confirmed as a person confirms it: a click on
    /// "Conferma", the supplier's document number typed where the form asks
    /// for it, a click again; another supply declined, the payment's window
    /// confirmed. Whether the form closed.
    bool personConfirmsSupply(const QString &document)
    {
        QWidget *confirm = supplyControl<QWidget>("cmdConfirm");
        prompts->answerMsgBox(ui::vbOK);
        ui::testing::personClicks(confirm, confirm->rect().center());
        ui::testing::settle();
        ui::testing::personTypes(document);
        prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
        qvtest::whenDataFormShown([](kforms::frmDataForm &payment) {
            QWidget *ok = payment.impl().cmdOk;
            ui::testing::personClicks(ok, ok->rect().center());
        });
        ui::testing::personClicks(confirm, confirm->rect().center());
        return QTest::qWaitFor([this] { return !supplyForm().isLoaded(); }, 5000);
    }
    /// The rows of a stored supply: article code and loaded quantity.
    QStringList supplyRows(const com::Variant &supply)
    {
        QStringList out;
        auto rows = complete(QStringLiteral("Forniture"), QStringLiteral("OID=") + supply.toString())->GetReference(QStringLiteral("Dettagli"));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Codice")) + u'x' + rows->ColValueStr(QStringLiteral("QuantitàCarico"));
        return out;
    }
    int64_t count(const char *table)
    {
        return complete(QString::fromUtf8(table), QStringLiteral("1=1"))->RowCount(true);
    }

    com::Variant supplier;
    std::vector<ListShown> shown;
};

} // namespace qvtest
