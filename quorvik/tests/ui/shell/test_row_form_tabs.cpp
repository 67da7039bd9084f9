// A field of a row form typed into and another group tab of the form
// clicked straight after, without Tab: the click hands in what was typed
// as Tab would, at once and after a pause, in the customers' and the
// articles' row forms. The field shows it again on its tab, Escape asks
// before giving the change up, and Conferma stores it.

#include "ViewWindow.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "ui/testing/UiTestSupport.h"

#include "ado/Recordset.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class RowFormTabs : public qvtest::DataViewWindow {
protected:
    /// The panel's group tab strip and the place of the tab captioned `caption` on it.
    static std::pair<QTabBar *, QPoint> tab(kforms::frmDataFormEx &form, const QString &caption)
    {
        for (QTabBar *bar : form.impl().cdpControls->findChildren<QTabBar *>())
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == caption && bar->isVisible()) return {bar, bar->tabRect(i).center()};
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return {nullptr, {}};
    }
    static QString selectedTab(kforms::frmDataFormEx &form)
    {
        for (QTabBar *bar : form.impl().cdpControls->findChildren<QTabBar *>())
            if (bar->isVisible()) return bar->tabText(bar->currentIndex());
        return {};
    }
    /// The tab captioned `caption` clicked, as a person clicks it once the
    /// panel shows it; the panel then composes that group.
    static void personClicksTab(kforms::frmDataFormEx &form, const QString &caption)
    {
        const auto [bar, at] = tab(form, caption);
        if (!bar) return;
        ui::testing::personClicks(bar, at);
        if (!QTest::qWaitFor([&] { return selectedTab(form) == caption; }, 5000))
            ADD_FAILURE() << "the tab " << caption.toStdString() << " was not chosen: " << selectedTab(form).toStdString();
        ui::testing::settle();
    }

    /// One field typed into its group's tab and another tab clicked, at once
    /// or `pauseMs` later; then its tab clicked again.
    struct Typed {
        QString shownAgain;   ///< the field's text back on its own tab
        QStringList asked;    ///< what Escape asked, answered No
        bool closed = false;  ///< whether Conferma closed the form
    };
    Typed typeThenClickAnotherTab(kforms::frmDataFormEx &form, const QString &fieldTab, const char *field,
                                  const QString &text, const QString &otherTab, int pauseMs, bool escapeAsks)
    {
        Typed out;
        if (selectedTab(form) != fieldTab) personClicksTab(form, fieldTab);
        QWidget *editor = qvtest::personReaches(form, field);
        const auto [bar, other] = tab(form, otherTab);
        if (!bar) return out;
        ui::testing::PersonHand hand;
        hand.clicks(editor, QPoint(4, editor->height() / 2)).presses(Qt::Key_End).presses(Qt::Key_Home, Qt::ShiftModifier);
        hand.types(text);
        if (pauseMs > 0) hand.pause(pauseMs);
        hand.clicks(bar, other);
        if (!hand.go([&] { return selectedTab(form) == otherTab; }))
            ADD_FAILURE() << "the tab " << otherTab.toStdString() << " was not chosen after " << field;
        ui::testing::settle();
        personClicksTab(form, fieldTab);
        auto *line = qobject_cast<QLineEdit *>(qvtest::personReaches(form, field));
        out.shownAgain = line ? line->text() : u"(no line editor)"_s;
        if (escapeAsks) {
            const qsizetype before = prompts->msgBoxes().size();
            prompts->answerMsgBox(ui::vbNo);
            ui::testing::personPresses(Qt::Key_Escape);
            ui::testing::settle();
            for (qsizetype i = before; i < prompts->msgBoxes().size(); ++i) out.asked << prompts->msgBoxes()[i].prompt;
        }
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
        QDeadlineTimer closing(5000);
        while (form.isVisible() && !closing.hasExpired()) ui::testing::settle();
        out.closed = !form.isVisible();
        if (!out.closed) {
            ADD_FAILURE() << "the form stayed open: " << qvtest::promptTexts(*prompts).join(u'|').toStdString();
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
        }
        return out;
    }
    QString stored(const char *tableName, const char *column, const char *code) const
    {
        return row(QString::fromLatin1(tableName), u"Codice"_s, QString::fromUtf8(code))->ColValueStr(QString::fromUtf8(column));
    }
};

constexpr int kPauses[] = {0, 600};

// A new customer's recipient code typed on "SD I/ PA", "Info" clicked:
// the customer is stored with the code typed, not with the placeholder
// that a customer without one gets.
TEST_P(RowFormTabs, ANewCustomersRecipientCodeTypedBeforeAnotherTabIsClickedIsStored)
{
    show(u"Clienti"_s);
    for (const int pause : kPauses) {
        SCOPED_TRACE(pause ? "after a pause" : "at once");
        const QString name = u"Neri Luca %1"_s.arg(pause);
        Typed typed;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            qvtest::personRetypes(form, "RagioneSociale", name);
            typed = typeThenClickAnotherTab(form, u"SD I/ PA"_s, "CodiceSDI", u"M5UXCR1"_s, u"Info"_s, pause, false);
        });
        ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
        ui::testing::settle();

        EXPECT_EQ(typed.shownAgain, u"M5UXCR1"_s);
        EXPECT_TRUE(typed.closed);
        EXPECT_EQ(texts(u"Clienti"_s, u"RagioneSociale"_s, u"OID"_s).last(), name);
        EXPECT_EQ(texts(u"Clienti"_s, u"CodiceSDI"_s, u"OID"_s).last(), u"M5UXCR1"_s);
    }
}

// An existing customer's note and an existing article's short description,
// each typed and another tab clicked: the form knows of the change (Escape
// asks before giving it up), and Conferma stores it.
TEST_P(RowFormTabs, AnExistingRowsFieldTypedBeforeAnotherTabIsClickedIsAChangeTheFormStores)
{
    struct Case {
        const char *section, *code, *fieldTab, *field, *otherTab;
    };
    const Case cases[] = {
        {"Clienti", "C1", "Info", "Note", "Totali"},
        {"Articoli", "A2", "GENERALE", "DescrizioneBreve", "Codici"},
    };
    for (const Case &c : cases) {
        show(QString::fromLatin1(c.section));
        // The article's picture is named under the archive's base folder:
        // set, so that the server's archive asks nothing about it.
        QTemporaryDir base;
        view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
        for (const int pause : kPauses) {
            SCOPED_TRACE(std::string(c.field) + (pause ? " after a pause" : " at once"));
            const QString text = u"Scritto %1"_s.arg(pause);
            auto ds = view().m_objCurDataSource;
            ASSERT_TRUE(ds->FindRowColValue(u"Codice"_s, QString::fromLatin1(c.code)));
            view().dgView->setBookmark(ds->Recordset()->Bookmark());
            ui::testing::settle();
            Typed typed;
            qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
                typed = typeThenClickAnotherTab(form, QString::fromUtf8(c.fieldTab), c.field, text,
                                                QString::fromUtf8(c.otherTab), pause, true);
            });
            emit view().dgView->DblClick();
            ui::testing::settle();

            EXPECT_EQ(typed.shownAgain, text);
            ASSERT_EQ(typed.asked.size(), 1) << typed.asked.join(u'|').toStdString();
            EXPECT_TRUE(typed.asked[0].startsWith(u"Annullare le modifiche ?"_s)) << typed.asked[0].toStdString();
            EXPECT_TRUE(typed.closed);
            EXPECT_EQ(stored(c.section, c.field, c.code), text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowFormTabs, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
