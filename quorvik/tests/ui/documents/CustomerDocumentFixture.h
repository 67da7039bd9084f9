#pragma once

// A customer-side document form on the shop's archive, with the main
// window as its owner, on each engine: the customer C1, the articles A1,
// A2, A3 at 10.00 (VAT 22 %) with 100 in stock; "VENDITA" the causale
// remembered in the form's settings section, so that a new document asks
// only the customer. The order and delivery note fixtures name it for
// their form.

#include "SalesFormFixture.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Controls.h"

#include <QTest>

namespace qvtest {

/// `Form` the form's class; `table` its header table, `section` its
/// settings section and `quantity` its rows' quantity column.
template <class Form>
class CustomerDocumentWindow : public SalesFormWindow {
protected:
    CustomerDocumentWindow(const char *table, const char *section, const char *quantity)
        : m_table(table), m_section(section), m_quantity(quantity)
    {
    }
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        quorvik::SettingsSection(quorvik::kProductName, QString::fromUtf8(m_section))
            .write(QStringLiteral("CausaleDefault"), oidText("Causali", "VENDITA"));
    }
    void TearDown() override
    {
        if (Form *form = Form::existing()) {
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
    Form &documentForm() { return Form::instance(); }
    template <class T>
    T *documentControl(const char *name)
    {
        return ui::control<T>(&documentForm(), name);
    }
    QString documentText(const char *label) { return documentControl<QLabel>(label)->text(); }

    /// Types a code and Enter into the code box, as a scanner does.
    void scanCode(const QString &code)
    {
        QLineEdit *box = documentControl<QLineEdit>("txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    void press(const char *button)
    {
        documentControl<vy::ctlVyCommand>(button)->Click();
        ui::testing::settle();
    }
    /// The rows of a stored document: description "x" quantity.
    QStringList documentRows(const com::Variant &document, const char *reference = "Dettagli")
    {
        QStringList out;
        auto rows = complete(QString::fromUtf8(m_table), QStringLiteral("OID=") + document.toString())
                        ->GetReference(QString::fromUtf8(reference));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char('x')
                       + rows->ColValueStr(QString::fromUtf8(m_quantity));
        return out;
    }
    std::shared_ptr<clsDataSource> storedDocument(const com::Variant &oid) { return stored(m_table, oid); }
    int64_t count(const char *table) { return complete(QString::fromUtf8(table), QStringLiteral("1=1"))->RowCount(true); }
    int32_t transactions() { return quorvik::program().connection->TransStartedCount(); }

    std::vector<ListShown> shown;

private:
    const char *m_table;
    const char *m_section;
    const char *m_quantity;
};

} // namespace qvtest
