#pragma once

// The sales form on the shop's archive, with the main window as its owner,
// on each engine: codes typed into the form as a cashier types them, the
// questions answered by recorded prompts, and what the form left read back
// from the archive.

#include "../shell/dataview/DataViewFixture.h"

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/services/SettingsValues.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace qvtest {

class SalesFormWindow : public DataViewWindow {
protected:
    void TearDown() override
    {
        if (quorvik::frmVendite *form = quorvik::frmVendite::existing()) {
            // A document left open is cancelled by the unload.
            form->Unload();
            delete form;
        }
        DataViewWindow::TearDown();
    }

    quorvik::frmVendite &form() { return quorvik::frmVendite::instance(); }
    template <class T>
    T *control(const char *name)
    {
        return ui::control<T>(&form(), name);
    }
    QString text(const char *label) { return control<QLabel>(label)->text(); }

    /// The shop's defaults for a new sale: the customer, the document type
    /// and the causale named, so that no list is shown.
    void defaults(const char *customer, const char *type, const char *reason)
    {
        const quorvik::SettingsSection sales(quorvik::kProductName, QStringLiteral("Vendite"));
        const auto oid = [this](const char *table, const char *column, const char *value) {
            return value ? row(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(value))
                               ->RowOID()
                               .toString()
                         : QString();
        };
        sales.write(QStringLiteral("ClienteDefault"), oid("Clienti", "Codice", customer));
        sales.write(QStringLiteral("TipoDocDefault"), oid("TipiDocumento", "Descrizione", type));
        sales.write(QStringLiteral("CausaleDefault"), oid("Causali", "Descrizione", reason));
    }
    /// A new sale of the kind given in the form, owned by the main window.
    bool newSale(int16_t kind = 2)
    {
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmVendite::Add_Vendita(none, window, kind);
        ui::testing::settle();
        return opened;
    }
    /// Types a code and Enter into the code field, as a scanner does.
    void scan(const QString &code)
    {
        QLineEdit *box = control<QLineEdit>("txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    /// What the prompts asked since the last clear.
    QStringList asked()
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt;
        return out;
    }
    /// The rows of a stored sale: article code (or free description) and quantity.
    QStringList rowsOf(const com::Variant &sale, const char *reference = "Dettagli")
    {
        QStringList out;
        auto header = complete(QStringLiteral("Vendite"), QStringLiteral("OID=") + sale.toString());
        auto rows = header->GetReference(QString::fromUtf8(reference));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char('x')
                       + rows->ColValueStr(QStringLiteral("QuantitàScarico"));
        return out;
    }
};

} // namespace qvtest
