#include "ui/runtime/Appearance.h"
#include "ui/runtime/StdFont.h"
#include "ui/runtime/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Every widget test relies on this screen: if the platform's configuration
// was not read, sizes in twips and rendered pixels would silently differ.
TEST(UiTestEnvironment, ScreenIs1024x768At96DpiWith15TwipsPerPixel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(screen->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_DOUBLE_EQ(screen->logicalDotsPerInchX(), 96.0);
    EXPECT_DOUBLE_EQ(screen->logicalDotsPerInchY(), 96.0);
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), 1.0);
    EXPECT_DOUBLE_EQ(ui::screenTwipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(ui::screenTwipsPerPixelY(), 15.0);
    EXPECT_EQ(ui::twipsToPixelsX(1560), 104);
}

TEST(UiTestEnvironment, OldFontNamesResolveToMetricCompatibleFonts)
{
    struct FontCase { const char *asked; const char *resolved; };
    const FontCase cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"}, // no free twin: Arial's widths, not the wider fallback
        {"ms sans serif", "Liberation Sans"},
        {"Webdings", "DejaVu Sans"},          // its captions become symbols that face holds
    };
    for (const auto &c : cases) {
        const QString asked = QString::fromLatin1(c.asked);
        EXPECT_EQ(QFontInfo(QFont(asked, 9)).family(), QString::fromLatin1(c.resolved)) << c.asked;
        // The font objects of controls and hosts reach the same face.
        EXPECT_EQ(QFontInfo(ui::StdFont(asked, 9).toQFont()).family(), QString::fromLatin1(c.resolved)) << c.asked;
        EXPECT_EQ(ui::substituteFamily(asked), QString::fromLatin1(c.resolved)) << c.asked;
    }
    EXPECT_EQ(QFontInfo(ui::StdFont().toQFont()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    // 9 pt at 96 dpi is 12 px: the font engine uses the screen's resolution.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"), 9)).pixelSize(), 12);
}

// Qt's own texts speak the program's language: a text box's context menu
// and the standard buttons of Qt's dialogs, whatever the desktop's language.
TEST(UiTestEnvironment, QtsOwnTextsAreItalian)
{
    QLineEdit box(QStringLiteral("testo"));
    box.selectAll();
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList shown;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator()) shown << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Annulla"), QStringLiteral("Rifai"), QStringLiteral("Taglia"),
                                  QStringLiteral("Copia"), QStringLiteral("Incolla"), QStringLiteral("Elimina"),
                                  QStringLiteral("Seleziona tutto")}));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annulla"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sì"));
}

} // namespace
