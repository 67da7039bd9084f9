#pragma once

// The sales form on the shop's archive, with the main window as its owner,
// on each engine: codes typed into the form as a cashier types them, the
// questions answered by recorded prompts, and what the form left read back
// from the archive.

#include "../shell/dataview/DataViewFixture.h"
#include "../shell/ViewWindow.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/documents/frmVendite.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <vector>

namespace qvtest {

/// The fields of a grid's columns, in their order.
inline QStringList gridFields(ui::DataGrid &grid)
{
    QStringList out;
    for (int c = 0; c < grid.columns().Count(); ++c) out << grid.columns().Item(c).DataField();
    return out;
}

/// Every row of a grid as a clone of its rows reads them, a line each
/// (each beginning with a new line), the cells of `fields` in their order
/// ("?" for a field no column shows), each followed by "|"; the grid's
/// current row marked "> " where `markCurrent`. Nothing for a grid bound
/// to no rows.
inline QString gridRows(ui::DataGrid &grid, const QStringList &fields, bool markCurrent = true)
{
    QString out;
    const ado::RecordsetPtr rs = grid.DataSource();
    if (!rs) return out;
    const ui::Columns &columns = grid.columns();
    std::vector<int> at;
    for (const QString &field : fields) {
        int found = -1;
        for (int c = 0; c < columns.Count() && found < 0; ++c)
            if (columns.Item(c).DataField() == field) found = c;
        at.push_back(found);
    }
    auto clone = rs->Clone();
    for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext()) {
        out += u'\n';
        if (markCurrent && !grid.Bookmark().isNullish() && clone->Bookmark().toString() == grid.Bookmark().toString())
            out += QStringLiteral("> ");
        for (int c : at) out += (c < 0 ? QStringLiteral("?") : columns.Item(c).CellText(clone->Bookmark())) + u'|';
    }
    return out;
}

class SalesFormWindow : public DataViewWindow {
protected:
    void TearDown() override
    {
        unloadOpen<quorvik::frmVendite>();
        DataViewWindow::TearDown();
    }
    /// The document windows of these kinds still loaded, unloaded (a
    /// document left open is cancelled by the unload) and deleted.
    template <class... Forms>
    static void unloadOpen()
    {
        const auto unload = [](auto *form) {
            if (!form) return;
            form->Unload();
            delete form;
        };
        (unload(Forms::existing()), ...);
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
            // "gone": the OID of a row that is not there.
            if (value && !strcmp(value, "gone")) return QStringLiteral("999999");
            return value ? row(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(value))
                               ->RowOID()
                               .toString()
                         : QString();
        };
        sales.write(QStringLiteral("ClienteDefault"), oid("Clienti", "Codice", customer));
        sales.write(QStringLiteral("TipoDocDefault"), oid("TipiDocumento", "Descrizione", type));
        sales.write(QStringLiteral("CausaleDefault"), oid("Causali", "Descrizione", reason));
    }
    /// "VENDITA" the reason the forms of the settings sections given
    /// remember, so that their new documents ask none.
    void rememberSaleReason(std::initializer_list<const char *> sections)
    {
        const QString sale = row(QStringLiteral("Causali"), QStringLiteral("Descrizione"), QStringLiteral("VENDITA"))
                                 ->RowOID()
                                 .toString();
        for (const char *section : sections)
            quorvik::SettingsSection(quorvik::kProductName, QString::fromUtf8(section))
                .write(QStringLiteral("CausaleDefault"), sale);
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
    /// The document window of `Form` opened with the key given on the main
    /// window, as a person opens it: the window at the front, holding its
    /// document. None when it did not open.
    template <class Form>
    Form *personOpens(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &what)
    {
        window->activateWindow();
        if (!ui::testing::waitUntilActive(window)) ADD_FAILURE() << "the main window is not active";
        ui::testing::personPresses(key, modifiers);
        // The window of the document before stays loaded until the next opens.
        const auto opened = [] {
            Form *form = Form::existing();
            return form && form->isVisible() && form->header();
        };
        if (!QTest::qWaitFor(opened, 5000)) {
            ADD_FAILURE() << "no window for " << what.toStdString() << ": " << asked().join(u'|').toStdString();
            return nullptr;
        }
        Form &form = Form::instance();
        if (!ui::testing::waitUntilActive(&form)) ADD_FAILURE() << "the window of " << what.toStdString() << " is not active";
        return &form;
    }
    /// A sale started with the key given at the time of the day given, the codes
    /// typed one by one with Enter, confirmed with a click on "Conferma";
    /// the questions answered in order, the payment's window confirmed when
    /// it is `paymentShown`; the customer by its code; `beforeConfirm` done
    /// in the sale's window right before the click, once the answers are
    /// given. What the sale's own window showed as its total.
    QString sell(QTime at, Qt::Key key, Qt::KeyboardModifiers modifiers, const char *type, QStringList codes,
                 std::vector<ui::VbMsgBoxResult> answers, bool paymentShown = false, const char *customer = "C1",
                 const std::function<void()> &beforeConfirm = {}, const char *reason = "VENDITA")
    {
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), at));
        defaults(customer, type, reason);
        if (!personOpens<quorvik::frmVendite>(key, modifiers, QString::fromUtf8(type))) return {};
        for (const QString &code : codes) {
            ui::testing::personTypes(code);
            ui::testing::personPresses(Qt::Key_Return);
        }
        const QString total = text("lblTotale");
        ui::testing::saveWindowArtifact(&form(), QStringLiteral("ShopDay-") + QString::fromUtf8(type).replace(u' ', u'_') + QStringLiteral(".png"));
        prompts->clear();
        for (ui::VbMsgBoxResult a : answers) prompts->answerMsgBox(a);
        if (beforeConfirm) beforeConfirm();
        QWidget *confirm = nullptr;
        for (auto *b : form().findChildren<vy::ctlVyCommand *>(QStringLiteral("cmdConfirm")))
            if (b->isVisible()) confirm = b;
        if (!confirm) {
            ADD_FAILURE() << "no Conferma in the window of " << type;
            return total;
        }
        const com::Variant sold = form().header()->RowOID();
        if (paymentShown) {
            // An invoice's payment, in the row form: taken as proposed with "OK".
            qvtest::whenExtendedFormShown([](kforms::frmDataFormEx &payment) {
                ui::testing::saveWindowArtifact(&payment, QStringLiteral("ShopDay-payment.png"));
                QWidget *ok = payment.impl().cmdOk;
                ui::testing::personClicks(ok, ok->rect().center());
            });
        }
        ui::testing::personClicks(confirm, confirm->rect().center());
        ui::testing::settle();
        if (form().isVisible() && form().header() && form().header()->RowOID().toString() != sold.toString()) {
            // The next sale, started at once: an empty one closes on "Annulla".
            QWidget *cancel = nullptr;
            for (auto *b : form().findChildren<vy::ctlVyCommand *>(QStringLiteral("cmdCancel")))
                if (b->isVisible()) cancel = b;
            if (cancel) ui::testing::personClicks(cancel, cancel->rect().center());
        }
        for (int i = 0; i < 100 && form().isVisible(); ++i) ui::testing::settle();
        EXPECT_FALSE(form().isVisible()) << type << " still open: " << asked().join(u'|').toStdString();
        return total;
    }
    /// A list is acted on once it has come to the front, as a person sees
    /// it: its rows are bound to its grid at its first activation, which a
    /// window manager gives only after the list is on screen.
    static void waitForTheFront(kforms::frmDataGrid &list)
    {
        ASSERT_TRUE(QTest::qWaitFor([&list] { return list.isActiveWindow(); }, 5000))
            << "the list " << list.Caption().toStdString() << " never came to the front";
        ui::testing::settle();
    }
    /// One list the form will show: the row whose `column` reads `value`
    /// is chosen (an empty value closes the list without a choice).
    struct ListAnswer {
        QString column, value;
    };
    /// What a list showed: its caption and the `column` of its rows.
    struct ListShown {
        QString caption;
        QStringList rows;
    };
    /// Answers the next lists in order; what they showed is appended to `shown`.
    void answerLists(std::vector<ListAnswer> answers, std::vector<ListShown> &shown)
    {
        if (answers.empty()) return;
        kftest::whenShown<kforms::frmDataGrid>([this, answers, &shown](kforms::frmDataGrid &list) mutable {
            ASSERT_NO_FATAL_FAILURE(waitForTheFront(list));
            const ListAnswer a = answers.front();
            answers.erase(answers.begin());
            answerLists(answers, shown);
            ListShown seen{list.Caption(), {}};
            auto ds = list.DataSource();
            com::Variant mark;
            for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
                seen.rows << ds->ColValueStr(a.column);
                if (!a.value.isEmpty() && ds->ColValueStr(a.column) == a.value) mark = ds->Recordset()->Bookmark();
            }
            shown.push_back(seen);
            if (mark.isEmpty()) {
                list.Unload();
                return;
            }
            list.findChild<ui::DataGrid *>(QStringLiteral("dgView"))->setBookmark(mark);
            list.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdSelect"))->Click();
        });
    }
    /// What a list showed a person: its caption, and its rows' `column` in
    /// the order shown, the highlighted one marked "> ".
    struct ListSeen {
        QString caption;
        QStringList rows;
    };
    /// What a person does on a list.
    using ListAct = std::function<void(kforms::frmDataGrid &)>;
    /// Keys pressed on a list (Return takes the highlighted row, Esc closes it).
    static ListAct pressing(std::vector<Qt::Key> keys)
    {
        return [keys](kforms::frmDataGrid &) {
            for (Qt::Key key : keys) ui::testing::personPresses(key);
        };
    }
    /// A double click on the list's highlighted row.
    static ListAct doubleClickingTheHighlightedRow()
    {
        return [](kforms::frmDataGrid &list) {
            auto *grid = list.findChild<ui::DataGrid *>(QStringLiteral("dgView"));
            auto *view = grid->findChild<QTableView *>();
            const QRect cell = view->visualRect(view->currentIndex());
            ui::testing::personDoubleClicks(view->viewport(), cell.center());
            // The list takes the row once the button is up again.
            QPointer<kforms::frmDataGrid> shown(&list);
            QDeadlineTimer limit(2000);
            while (shown && shown->isVisible() && !limit.hasExpired()) QTest::qWait(10);
        };
    }
    /// The next lists, as a person answers them: what each shows is
    /// appended to `seen`, then the person acts on it. The first list is kept
    /// as a picture named `picture`, when given.
    void personAnswersLists(const QString &column, std::vector<ListAct> acts, std::vector<ListSeen> &seen,
                            const QString &picture = {})
    {
        if (acts.empty()) return;
        kftest::whenShown<kforms::frmDataGrid>([this, column, acts, &seen, picture](kforms::frmDataGrid &list) mutable {
            ASSERT_NO_FATAL_FAILURE(waitForTheFront(list));
            if (!picture.isEmpty()) ui::testing::saveWindowArtifact(&list, picture);
            auto *grid = list.findChild<ui::DataGrid *>(QStringLiteral("dgView"));
            ListSeen s{list.Caption(), gridRows(*grid, {column}).split(u'\n', Qt::SkipEmptyParts)};
            for (QString &row : s.rows) row.chop(1);  // the cell's "|"
            seen.push_back(s);
            const ListAct now = acts.front();
            acts.erase(acts.begin());
            now(list);
            // The next list shows once this one has closed.
            personAnswersLists(column, acts, seen);
        });
    }
    /// The delivery notes invoiced from the main window's menu: "Verranno
    /// generate le fatture / vendite ..." answered Yes, the first number
    /// `first`, the closing box OK; the invoices read back, the first current.
    std::shared_ptr<clsDataSource> invoiceTheNotes(const QString &first = QStringLiteral("1"))
    {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        prompts->answerInputBox(first);
        prompts->answerMsgBox(ui::vbOK);
        EXPECT_TRUE(window->frame().runCommand(QStringLiteral("mnuTool_FatturaTrasporti")));
        ui::testing::settle();
        return complete(QStringLiteral("Vendite"), QStringLiteral("1=1"));
    }
    /// What the prompts asked since the last clear.
    QStringList asked() { return qvtest::promptTexts(*prompts); }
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
