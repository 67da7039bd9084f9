// Tool tips as a person reads them: a long plain one broken into lines that
// end within its window, from any control and from a tab; a short one, one
// already broken by its writer and a rich one as given.

#include "ui/controls/TabStrip.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/TextWrap.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kLong = QStringLiteral(
    "Effettua la copia di tutto l'archivio nell'indirizzario di appoggio specificato dal pannello di configurazione, "
    "con i movimenti e gli articoli");

class ToolTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<ui::Form>();
        form->resize(320, 200);
        button = new QPushButton(QStringLiteral("Avvia"), form.get());
        button->setGeometry(10, 10, 100, 30);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        QToolTip::hideText();
        form->Unload();
        form.reset();
        ui::testing::settle();
    }
    static QString hover(QWidget *w, const QPoint &at) { return ui::testing::personHovers(w, at); }
    static int widest(const QString &text)
    {
        const QFontMetrics metrics(QToolTip::font());
        int width = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    }

    std::unique_ptr<ui::Form> form;
    QPushButton *button = nullptr;
};

TEST_F(ToolTips, ALongPlainTipIsBrokenIntoLinesAsWideAsItsWindowAndTheOthersShowAsGiven)
{
    const struct Case {
        const char *what;
        QString tip;
        bool broken;
    } cases[] = {
        {"a long plain tip", kLong, true},
        {"a short tip", QStringLiteral("Uscita ([Esc])"), false},
        {"lines of the writer's own", QStringLiteral("Prima riga\nSeconda riga"), false},
        {"rich text", QStringLiteral("<b>Grassetto</b> ") + kLong, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        button->setToolTip(c.tip);

        const QString shown = hover(button, button->rect().center());

        EXPECT_EQ(shown.contains(QLatin1Char('\n')) && shown != c.tip, c.broken) << shown.toStdString();
        if (c.broken) {
            EXPECT_LE(widest(shown), form->width() - button->mapTo(form.get(), button->rect().center()).x());
            EXPECT_EQ(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), c.tip) << "every word kept, in order";
        } else {
            EXPECT_EQ(shown, c.tip);
        }
    }
}

TEST_F(ToolTips, ATabsLongTipIsBrokenToo)
{
    auto *strip = new ui::TabStrip(form.get());
    strip->setGeometry(10, 60, 300, 120);
    strip->show();
    const auto tab = strip->Tabs().Add({}, QStringLiteral("kArchivio"), QStringLiteral("Archivio"));
    tab->setToolTipText(kLong);
    ui::testing::settle();
    auto *bar = strip->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);

    const QString shown = hover(bar, bar->tabRect(0).center());

    EXPECT_TRUE(shown.contains(QLatin1Char('\n'))) << shown.toStdString();
    EXPECT_LE(widest(shown), form->width() - bar->mapTo(form.get(), bar->tabRect(0).center()).x());
}

TEST(TextWrap, WordsGoToTheNextLineOnlyWhenTheyWouldPassTheWidth)
{
    const QFontMetrics metrics(QApplication::font());
    const int word = metrics.horizontalAdvance(QStringLiteral("aaaa"));
    const int two = metrics.horizontalAdvance(QStringLiteral("aaaa aaaa"));
    const struct Case {
        const char *text;
        int width;
        const char *wrapped;
    } cases[] = {
        {"aaaa aaaa aaaa", two, "aaaa aaaa\naaaa"},
        {"aaaa aaaa aaaa", two - 1, "aaaa\naaaa\naaaa"},
        // A word wider than the line stands alone; the writer's breaks stay.
        {"aaaaaaaaaaaa aa", word, "aaaaaaaaaaaa\naa"},
        {"aaaa\naaaa aaaa", 10 * word, "aaaa\naaaa aaaa"},
        // The writer's blanks stay inside a line, and go where it breaks.
        {"aaaa   aaaa", word, "aaaa\naaaa"},
        {"aaaa  aaaa", 10 * word, "aaaa  aaaa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::wrapToWidth(QString::fromUtf8(c.text), metrics, c.width), QString::fromUtf8(c.wrapped));
    }
}

} // namespace
