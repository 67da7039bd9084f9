#pragma once

// The supplier delivery note and supplier order forms on the shop's
// archive, with the main window as their owner, on each engine: the
// supplier F1 and the articles A1, A2 bought at 5.00 and A3 at 2.50 (VAT
// 22 %), each with 100 in stock; "ACQUISTO" (goods received) the causale
// remembered for both forms. Menus chosen, lists and row dialogs answered
// by the test.

#include "SupplyFormFixture.h"

#include "quorvik/ui/documents/frmOrdiniFornitori.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "ui/controls/Timer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace qvtest {

class SupplierDocumentsWindow : public SupplyFormWindow {
protected:
    void SetUp() override
    {
        SupplyFormWindow::SetUp();
        if (HasFatalFailure()) return;
        const QString purchase =
            row(QStringLiteral("Causali"), QStringLiteral("Descrizione"), QStringLiteral("ACQUISTO"))->RowOID().toString();
        for (const char *section : {"TrasportiFornitori", "OrdiniFornitori"})
            quorvik::SettingsSection(quorvik::kProductName, QString::fromUtf8(section))
                .write(QStringLiteral("CausaleDefault"), purchase);
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmTrasportiFornitori, quorvik::frmOrdiniFornitori>();
        SupplyFormWindow::TearDown();
    }

    quorvik::frmTrasportiFornitori &noteForm() { return quorvik::frmTrasportiFornitori::instance(); }
    quorvik::frmOrdiniFornitori &orderForm() { return quorvik::frmOrdiniFornitori::instance(); }
    template <class T>
    T *in(QWidget &form, const char *name)
    {
        return ui::control<T>(&form, name);
    }

    /// "Nuovo..." of the supplier notes of the kind given: F1 from the
    /// supplier list, the document type `type` from its list (null: no list,
    /// as the one type of goods received from suppliers is taken without one).
    bool newNote(int16_t kind, const char *type = nullptr, std::vector<ListAnswer> more = {})
    {
        std::vector<ListAnswer> answers{{QStringLiteral("Codice"), QStringLiteral("F1")}};
        if (type) answers.push_back({QStringLiteral("Descrizione"), QString::fromUtf8(type)});
        answers.insert(answers.end(), more.begin(), more.end());
        answerLists(answers, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmTrasportiFornitori::Add_Trasporto(none, window, kind);
        ui::testing::settle();
        if (!opened) ADD_FAILURE() << "the note did not open: " << asked().join(u'|').toStdString();
        return opened;
    }
    /// "Nuovo ordine...": F1 from the supplier list.
    bool newOrder()
    {
        answerLists({{QStringLiteral("Codice"), QStringLiteral("F1")}}, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmOrdiniFornitori::Add_Ordine(none, window);
        ui::testing::settle();
        if (!opened) ADD_FAILURE() << "the order did not open: " << asked().join(u'|').toStdString();
        return opened;
    }
    /// Types a code and Enter into a form's code field, as a scanner does.
    void scanInto(QWidget &form, const QString &code)
    {
        QLineEdit *box = in<QLineEdit>(form, "txtCode_Articolo");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    void pressIn(QWidget &form, const char *button)
    {
        in<vy::ctlVyCommand>(form, button)->Click();
        ui::testing::settle();
    }
    /// Chooses a menu item of the form and lets its deferred command run.
    void choose(QWidget &form, const char *item)
    {
        QAction *action = form.findChild<QAction *>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        auto *timer = form.findChild<ui::TimerControl *>(QStringLiteral("tmFunc"));
        ASSERT_TRUE(timer->Enabled()) << "the command waits for the menu to close";
        emit timer->Timer();
        ui::testing::settle();
    }
    /// A person's import: a click on the form's import button, then on the
    /// menu's item; the command runs at the form's next tick, its lists and
    /// dialogs answered as the test arranged.
    void personImports(QWidget &form, const char *item)
    {
        QWidget *button = in<QWidget>(form, "cmdLoadFrom");
        auto *timer = form.findChild<ui::TimerControl *>(QStringLiteral("tmFunc"));
        QAction *action = form.findChild<QAction *>(QString::fromUtf8(item));
        ASSERT_TRUE(button && timer && action) << item;
        bool chosen = false;
        const QMetaObject::Connection choice = QObject::connect(action, &QAction::triggered, [&chosen] { chosen = true; });
        ui::testing::personClicks(button, button->rect().center());
        QMenu *menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000))
            << "no menu for " << item;
        ASSERT_TRUE(menu->actions().contains(action)) << item;
        ui::testing::personClicks(menu, menu->actionGeometry(action).center());
        // The command runs inside the tick that turns the timer off.
        const bool ran = QTest::qWaitFor([&] { return chosen && !timer->Enabled(); }, 10000);
        QObject::disconnect(choice);
        ASSERT_TRUE(ran) << item << (chosen ? " never ran" : " never chosen");
        ui::testing::settle();
    }
    /// The next row dialog answered: all rows (`all`) or none chosen.
    void answerRows(bool all = true, int *offered = nullptr)
    {
        kftest::whenShown<quorvik::frmSelect_Righe>([all, offered](quorvik::frmSelect_Righe &dialog) {
            if (offered) *offered = dialog.findChild<ui::DataGrid *>(QStringLiteral("dgArticoli"))->ApproxCount();
            if (all) dialog.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdOk"))->Click();
            else dialog.Unload();
        });
    }
    /// Code, quantity (of `quantity`) and reference text of each row of `rows`.
    QStringList lines(const std::shared_ptr<clsDataSource> &rows, const char *quantity, bool withReference = true)
    {
        QStringList out;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            QString line = rows->ColValueStr(QStringLiteral("Codice")) + u' ' + rows->ColValueStr(QString::fromUtf8(quantity));
            if (withReference && !rows->ColValueStr(QStringLiteral("Riferimento")).isEmpty())
                line += QStringLiteral(" [") + rows->ColValueStr(QStringLiteral("Riferimento")) + u']';
            out << line;
        }
        return out;
    }
    /// A confirmed document of F1 with warehouse rows: article index,
    /// quantity, unit price; a delivery note of the causale given.
    struct Row {
        int article;
        double quantity, price;
    };
    /// A free row: description, quantity, unit price.
    struct FreeLine {
        const char *description;
        double quantity, price;
    };
    com::Variant storedDocument(const char *table, const char *quantityColumn, std::initializer_list<Row> rows,
                        const char *reason = "ACQUISTO", const char *document = "",
                        std::initializer_list<FreeLine> free = {})
    {
        PurchaseSequence doc(cn, this->table(QString::fromUtf8(table)));
        doc.document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        doc.document().SetReference(QStringLiteral("Causale"), QString::fromUtf8(reason));
        if (QString::fromUtf8(table) == QStringLiteral("TrasportiFornitori")) {
            doc.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("Carico"));
            doc.document().setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        }
        for (const Row &r : rows) doc.add(articles[size_t(r.article)], quantityColumn, r.quantity, r.price);
        // As the forms add them: the free article named with the row's values.
        for (const FreeLine &f : free)
            doc.document().GetReference(QStringLiteral("DettagliLiberi"))
                ->AddRow({{QStringLiteral("Descrizione"), QString::fromUtf8(f.description)},
                          {QString::fromUtf8(quantityColumn), f.quantity},
                          {QStringLiteral("PrezzoUnitario"), f.price}});
        return doc.confirm();
    }
    QString columnOf(const char *table, const com::Variant &oid, const char *name)
    {
        return complete(QString::fromUtf8(table), QStringLiteral("OID=") + oid.toString())->ColValueStr(QString::fromUtf8(name));
    }
    std::shared_ptr<clsDataSource> storedRows(const char *table, const com::Variant &oid)
    {
        return complete(QString::fromUtf8(table), QStringLiteral("OID=") + oid.toString())
            ->GetReference(QStringLiteral("Dettagli"));
    }
};

} // namespace qvtest
