#pragma once

// The customer delivery note form on the shop's archive, with the main
// window as its owner, on each engine: the customer C1, the articles A1,
// A2, A3 at 10.00 (VAT 22 %) with 100 in stock; "VENDITA" the causale
// remembered, so that a new note of goods delivered asks only the customer.

#include "SalesFormFixture.h"

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Controls.h"

namespace qvtest {

class DeliveryNoteForm : public SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("TrasportiClienti"))
            .write(QStringLiteral("CausaleDefault"), oidText("Causali", "VENDITA"));
    }
    void TearDown() override
    {
        if (quorvik::frmTrasportiClienti *form = quorvik::frmTrasportiClienti::existing()) {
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
    quorvik::frmTrasportiClienti &noteForm() { return quorvik::frmTrasportiClienti::instance(); }
    template <class T>
    T *noteControl(const char *name)
    {
        return ui::control<T>(&noteForm(), name);
    }
    QString noteText(const char *label) { return noteControl<QLabel>(label)->text(); }

    /// "Nuovo..." of the delivery notes: C1 chosen from the customer list;
    /// what the lists showed in `shown`.
    bool newNote(int16_t kind = 2, std::vector<ListAnswer> more = {})
    {
        std::vector<ListAnswer> answers{{QStringLiteral("Codice"), QStringLiteral("C1")}};
        answers.insert(answers.end(), more.begin(), more.end());
        answerLists(answers, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmTrasportiClienti::Add_Trasporto(none, window, kind);
        ui::testing::settle();
        return opened;
    }
    /// Types a code and Enter into the code field, as a scanner does.
    void scanCode(const QString &code)
    {
        QLineEdit *box = noteControl<QLineEdit>("txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    void press(const char *button)
    {
        noteControl<vy::ctlVyCommand>(button)->Click();
        ui::testing::settle();
    }
    /// The rows of a stored note: article code and quantity.
    QStringList noteRows(const com::Variant &note, const char *reference = "Dettagli")
    {
        QStringList out;
        auto rows = complete(QStringLiteral("TrasportiClienti"), QStringLiteral("OID=") + note.toString())
                        ->GetReference(QString::fromUtf8(reference));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char('x')
                       + rows->ColValueStr(QStringLiteral("QuantitàTrasporto"));
        return out;
    }
    std::shared_ptr<clsDataSource> storedNote(const com::Variant &oid) { return stored("TrasportiClienti", oid); }
    int64_t count(const char *table) { return complete(QString::fromUtf8(table), QStringLiteral("1=1"))->RowCount(true); }
    int32_t transactions() { return quorvik::program().connection->TransStartedCount(); }

    std::vector<ListShown> shown;
};

} // namespace qvtest
