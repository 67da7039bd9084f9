#pragma once

// A shopkeeper's day on the sales list of the shop's archive, worked as a
// person works it: sales rung up with their keys and the codes typed, rows
// typed into the row forms from their sections, each confirmed with a
// click; what the list, its status and its totals show, and the customer's
// payments, read back.

#include "SalesFormFixture.h"
#include "../shell/ViewWindow.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "quorvik/services/Clock.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataCombo.h"
#include "ui/data/FlexGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace qvtest {

using namespace Qt::StringLiterals;

class ShopDayWindow : public SalesFormWindow {
protected:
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
    /// A new document of `Form` from its section's list, as a person starts
    /// it: the section shown, Ctrl+I ("Nuovo"), the lists it asks answered
    /// by `acts` in order (their captions and rows appended to `seen`, the
    /// first kept as `picture`).
    template <class Form>
    Form *opensFromSection(const QString &section, std::vector<ListAct> acts, std::vector<ListSeen> &seen,
                           const QString &picture)
    {
        show(section);
        ui::testing::settle();
        personAnswersLists(u"Descrizione"_s, std::move(acts), seen, picture);
        return personOpens<Form>(Qt::Key_I, Qt::ControlModifier, section);
    }
    /// On a list: a click on the row whose `column` reads `value`, then on
    /// "Seleziona"; a list still open afterwards is closed.
    static ListAct choosing(const QString &column, const QString &value)
    {
        return [column, value](kforms::frmDataGrid &list) {
            auto *grid = list.findChild<ui::DataGrid *>(u"dgView"_s);
            auto *table = grid->findChild<QTableView *>();
            // The list reads its rows after it shows: a person waits for
            // them before choosing one.
            QStringList rows;
            QTest::qWaitFor([&] {
                rows = qvtest::gridRows(*grid, {column}, false).split(u'\n', Qt::SkipEmptyParts);
                return rows.contains(value + u'|');
            }, 5000);
            const int at = int(rows.indexOf(value + u'|'));
            if (at < 0) ADD_FAILURE() << value.toStdString() << " not listed: " << rows.join(u' ').toStdString();
            const QRect cell = table->visualRect(table->model()->index(std::max(at, 0), 1));
            ui::testing::personClicks(table->viewport(), cell.center());
            QWidget *select = list.findChild<QWidget *>(u"cmdSelect"_s);
            ui::testing::personClicks(select, select->rect().center());
            QPointer<kforms::frmDataGrid> shown(&list);
            if (!QTest::qWaitFor([&shown] { return !shown || !shown->isVisible(); }, 5000)) {
                ADD_FAILURE() << "the list stayed open";
                shown->Unload();
            }
        };
    }
    /// On a list: a click on the row whose `column` reads `value`, then on
    /// "Seleziona", and at once what `then` adds to `hand`, sent without
    /// waiting for the list to close or for what it opens (`starting` runs
    /// right before the hand sets off); the list is waited for until it
    /// closes, and `hand.go` waits for the rest.
    static ListAct choosingAndGoingOn(const QString &column, const QString &value, ui::testing::PersonHand &hand,
                                      std::function<void(ui::testing::PersonHand &)> then,
                                      std::function<void()> starting = {})
    {
        return [column, value, &hand, then, starting](kforms::frmDataGrid &list) {
            auto *grid = list.findChild<ui::DataGrid *>(u"dgView"_s);
            auto *table = grid->findChild<QTableView *>();
            const QStringList rows = qvtest::gridRows(*grid, {column}, false).split(u'\n', Qt::SkipEmptyParts);
            const QRect cell = table->visualRect(table->model()->index(std::max(int(rows.indexOf(value + u'|')), 0), 1));
            QWidget *select = list.findChild<QWidget *>(u"cmdSelect"_s);
            hand.clicks(table->viewport(), cell.center()).clicks(select, select->rect().center());
            then(hand);
            if (starting) starting();
            hand.start();
            QPointer<kforms::frmDataGrid> shown(&list);
            if (!QTest::qWaitFor([&shown] { return !shown || !shown->isVisible(); }, 5000))
                ADD_FAILURE() << "the list stayed open after the hand's click on Seleziona";
        };
    }
    /// In the sale's window, as a hand that does not wait for the screen:
    /// a click into the discount box, its text replaced by `discount`, a
    /// click into the code box and, `gap` ms later, `code` and Enter.
    /// Whether the sale then holds `rows` rows.
    bool personDiscountsAndTypesAtOnce(const QString &discount, const QString &code, int gap, int rows)
    {
        auto *box = control<QWidget>("txtSconto");
        QLineEdit *codeBox = control<QLineEdit>("txtCode_Articolo");
        ui::testing::personClicks(box, QPoint(6, box->height() / 2));
        ui::testing::personPresses(Qt::Key_End);
        ui::testing::personPresses(Qt::Key_Home, Qt::ShiftModifier);
        return ui::testing::PersonHand()
            .types(discount)
            .clicks(codeBox, QPoint(6, codeBox->height() / 2))
            .pause(gap)
            .types(code)
            .presses(Qt::Key_Return)
            .go([&] { return form().header()->GetReference(u"Dettagli"_s)->RowCount(false) == rows; });
    }
    /// A combo of a dialog given its text as a person types it: a click
    /// into it (again while the caret is not there: a window manager may
    /// still be placing the dialog), the text, Tab.
    static void personTypesInto(ui::DataCombo *combo, const QString &text)
    {
        const auto focused = [combo] {
            QWidget *now = QApplication::focusWidget();
            return now && (now == combo || combo->isAncestorOf(now));
        };
        for (int i = 0; i < 5 && !focused(); ++i) {
            qvtest::waitUntilClickable(combo);
            ui::testing::personClicks(combo, QPoint(6, combo->height() / 2));
            QTest::qWaitFor(focused, 1000);
        }
        if (!focused()) ADD_FAILURE() << "the combo never took the caret";
        ui::testing::personPresses(Qt::Key_End);
        ui::testing::personPresses(Qt::Key_Home, Qt::ShiftModifier);
        ui::testing::personTypes(text);
        ui::testing::personPresses(Qt::Key_Tab);
        if (!QTest::qWaitFor([&] { return combo->Text() == text; }, 2000))
            ADD_FAILURE() << "the combo holds " << combo->Text().toStdString() << ", not " << text.toStdString();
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
    /// A row added from its section as a person adds it: Ctrl+I ("Nuovo")
    /// on the list, the fields typed into the row form in their order, a
    /// click on "Conferma"; the questions answered in order. Whether the
    /// row form closed.
    bool addInRowForm(const QString &section, std::vector<std::pair<const char *, QString>> fields,
                      std::vector<ui::VbMsgBoxResult> answers = {})
    {
        show(section);
        // The archive's folder of documents and pictures, as the program's opening sets it.
        view().m_objCurDataSource->setRelativeBaseFilePath(documents.path());
        prompts->clear();
        bool closed = false;
        whenExtendedFormShown([&](kforms::frmDataFormEx &row) {
            for (const auto &[field, typed] : fields) personRetypes(row, field, typed);
            ui::testing::saveWindowArtifact(&row, u"ShopDay-"_s + section + u".png"_s);
            for (ui::VbMsgBoxResult a : answers) prompts->answerMsgBox(a);
            QWidget *ok = row.impl().cmdOk;
            ui::testing::personClicks(ok, ok->rect().center());
            QDeadlineTimer limit(5000);
            while (row.isVisible() && !limit.hasExpired()) ui::testing::settle();
            closed = !row.isVisible();
            if (!closed) {
                prompts->answerMsgBox(ui::vbYes);  // Annullare le modifiche ?
                row.impl().cmdCancel_Click();
            }
        });
        window->activateWindow();
        if (!ui::testing::waitUntilActive(window)) ADD_FAILURE() << "the main window is not active";
        ui::testing::personPresses(Qt::Key_I, Qt::ControlModifier);
        ui::testing::settle();
        if (!closed) ADD_FAILURE() << section.toStdString() << " still open: " << asked().join(u'|').toStdString();
        return closed;
    }
    /// The subject (customer or supplier) of that name, current.
    std::shared_ptr<clsDataSource> subject(const QString &table, const QString &name)
    {
        auto ds = complete(table, u"1=1"_s);
        EXPECT_TRUE(ds->FindRowColValue(u"RagioneSociale"_s, name)) << table.toStdString() << " " << name.toStdString();
        return ds;
    }

    QTemporaryDir documents;
};

} // namespace qvtest
