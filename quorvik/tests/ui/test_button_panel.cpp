// The panel of one button per row, over departments of a real archive on
// each engine: columns, pages, the empty panel, pictures.

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "ui/controls/Tag.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"

#include "com/ComError.h"
#include "testing/ErrorNumber.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include "../support/ProgramArchive.h"
#include "ui/testing/UiTestSupport.h"

namespace {

using qvtest::ProgramArchive;

// Keys of 1500 x 900 twips, 150 apart across and 105 down; a panel of
// 5010 x 2400 holds two columns of two.
constexpr double kWidth = 1500, kHeight = 900, kAcross = 150, kDown = 105;

// Fixture run once per engine. The panel, the model key and the paging state outlive a single
// fill, so a test can fill several times and see what the later call keeps from the earlier one.
// The panel is not shown unless a test does it.
class ButtonPanel : public ProgramArchive {
protected:
    void SetUp() override
    {
        ProgramArchive::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // panel would be built on an archive that is not ready.
        if (HasFatalFailure()) return;
        ui::setTwipsGeometry(&panel, {0, 0, 5010, 2400});
        auto *model = new ui::CommandButton(&panel);
        model->setObjectName(QStringLiteral("cmdTouchKeys"));
        model->setStyle(ui::vbButtonGraphical);
        ui::setTwipsGeometry(model, {0, 0, kWidth, kHeight});
        // The model becomes index 0 of the array. Its size and graphical style are what the tests
        // expect on the loaded keys, and the panel owns it as its Qt parent.
        keys = std::make_unique<ui::ControlArray<ui::CommandButton>>(QStringLiteral("cmdTouchKeys"), model);
    }

    // Both `first` and `pageSize` go in as the page wanted and come back changed, so the next call
    // continues from them. An empty column name means no pictures or, for the tips, the caption
    // instead.
    void fill(const QString &pictureColumn = QStringLiteral("Immagine"), const QString &tooltipColumn = {})
    {
        modZentoFormUtility::FillDataButtonPanel(allReparti(), QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                                 pictureColumn, tooltipColumn, &panel, *keys, 0, 0, 0, 0, kAcross,
                                                 kDown, first, pageSize);
    }
    // Codes are padded to two digits (R01, R02) and so sort as text in number order up to 99; the
    // captions carry the plain number.
    void addRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            addReparto(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Reparto %1").arg(i));
    }
    /// The loaded keys (not the model), in index order.
    std::vector<ui::CommandButton *> shownKeys() const
    {
        std::vector<ui::CommandButton *> out;
        for (int i : keys->indexes())
            if (i != 0) out.push_back((*keys)(i));
        return out;
    }
    QStringList captions() const
    {
        QStringList out;
        for (ui::CommandButton *b : shownKeys()) out << b->Caption();
        return out;
    }
    QString writePicture(const QString &name) const
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Declared before `keys` and therefore destroyed after it: the array goes while the panel and
    // its child buttons still exist.
    QWidget panel;
    std::unique_ptr<ui::ControlArray<ui::CommandButton>> keys;
    // Number of rows skipped before the page: 0 opens at the first row, 3 at the fourth.
    int32_t first = 0;
    int16_t pageSize = 0;
};

} // namespace

TEST_P(ButtonPanel, AnEmptyDataSourceShowsTheModelAsEmpty)
{
    fill();

    EXPECT_EQ(keys->Count(), 1);
    ui::CommandButton *model = (*keys)(0);
    // The panel is not shown here, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the key would appear with its panel.
    EXPECT_TRUE(model->isVisibleTo(&panel));
    EXPECT_EQ(model->Caption(), QStringLiteral("[ VUOTO ]"));
    // SetUp left the model at 0, 0, so these two values show that the filling moved it to the
    // first key's place.
    EXPECT_EQ(ui::twipsGeometry(model).left, kAcross);
    EXPECT_EQ(ui::twipsGeometry(model).top, kDown);
    EXPECT_EQ(pageSize, 0);
}

TEST_P(ButtonPanel, RowsBecomeKeysDownAColumnWithTheirCaptionTagAndTip)
{
    addRows(3);
    // Three keys in one column need 105 + 3 x 1005 = 3120 twips, more than the 2400 of the panel;
    // four times the height keeps them in one column and the page open.
    panel.resize(panel.width() * 4, panel.height() * 4);

    fill();

    ASSERT_EQ(captions(), (QStringList{"Reparto 1", "Reparto 2", "Reparto 3"}));
    EXPECT_FALSE((*keys)(0)->isVisibleTo(&panel)) << "the model stays hidden";
    // Each key starts one height and one gap below the last: 105, 1110, 2115.
    const std::vector<double> tops = {kDown, kDown + kHeight + kDown, kDown + 2 * (kHeight + kDown)};
    for (size_t i = 0; i < 3; ++i) {
        ui::CommandButton *key = shownKeys()[i];
        EXPECT_TRUE(key->isVisibleTo(&panel));
        EXPECT_EQ(ui::Tag(key), QStringLiteral("R0%1").arg(i + 1));
        EXPECT_EQ(key->toolTip(), key->Caption()) << "no tooltip column: the caption";
        const ui::TwipsRect place = ui::twipsGeometry(key);
        EXPECT_EQ(place.left, kAcross);
        EXPECT_EQ(place.top, tops[i]);
        EXPECT_EQ(place.width, kWidth);
        EXPECT_EQ(place.height, kHeight);
        EXPECT_EQ(key->Style(), ui::vbButtonGraphical) << "made like the model";
    }
    // The panel did not fill up, so all three rows count, unlike on a full page.
    EXPECT_EQ(pageSize, 3);

    fill(QString(), QStringLiteral("Codice"));
    EXPECT_EQ(shownKeys().size(), 3u) << "the last filling's keys are gone";
    EXPECT_EQ(shownKeys()[1]->toolTip(), QStringLiteral("R02"));
}

TEST_P(ButtonPanel, AFullPanelEndsThePageAndTheKeyThatFilledItOpensTheNext)
{
    addRows(6);

    fill();

    // Two columns of two; the fourth key fills the panel and is not counted.
    ASSERT_EQ(captions(), (QStringList{"Reparto 1", "Reparto 2", "Reparto 3", "Reparto 4"}));
    // The third key does not fit below the second: it would run from 2115 to 3015 in a panel 2400
    // high. It starts the second column, at 150 + 1500 + 150 = 1800.
    EXPECT_EQ(ui::twipsGeometry(shownKeys()[2]).left, kAcross + kWidth + kAcross);
    EXPECT_EQ(ui::twipsGeometry(shownKeys()[2]).top, kDown);
    EXPECT_EQ(pageSize, 3);

    // 0 + 3 skips three rows, so the page opens at the fourth. Its key was already shown at the
    // end of the last page, and the overlap means no row is lost between pages.
    first += pageSize;
    fill();
    EXPECT_EQ(captions(), (QStringList{"Reparto 4", "Reparto 5", "Reparto 6"}));
    EXPECT_EQ(pageSize, 3) << "the largest page so far";

    // Six rows exist, so skipping 6 leaves none; the filling takes the page size off, 6 - 3 = 3,
    // and writes the result back to `first`.
    first = 6;  // past the last row: one page back
    fill();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(captions().first(), QStringLiteral("Reparto 4"));

    first = 9;
    pageSize = 0;  // without a page size: back to the start
    fill();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(captions().first(), QStringLiteral("Reparto 1"));
}

TEST_P(ButtonPanel, ARowWithoutCaptionHasNoKeyButCountsAsARow)
{
    addReparto(QStringLiteral("R01"), QStringLiteral("Alimentari"));
    addReparto(QStringLiteral("R02"), QString());
    addReparto(QStringLiteral("R03"), QStringLiteral("Casalinghi"));

    fill();

    EXPECT_EQ(captions(), (QStringList{"Alimentari", "Casalinghi"}));
    EXPECT_EQ(ui::twipsGeometry(shownKeys()[1]).top, kDown + kHeight + kDown) << "no gap where the row had no key";
    // The page size counts rows, not keys, because it is added to `first`. With 2 instead of 3 the
    // next page would open at Casalinghi again.
    EXPECT_EQ(pageSize, 3);
}

TEST_P(ButtonPanel, PicturesFromTheRowsFilesAndPatterns)
{
    const QString picture = writePicture(QStringLiteral("pane.png"));
    writePicture(QStringLiteral("rep_b.png"));
    writePicture(QStringLiteral("rep_a.png"));
    addReparto(QStringLiteral("R01"), QStringLiteral("Pane"), picture);
    addReparto(QStringLiteral("R02"), QStringLiteral("Reparti"), folder.filePath(QStringLiteral("rep_*.png")));
    addReparto(QStringLiteral("R03"), QStringLiteral("Nessuna"), folder.filePath(QStringLiteral("none_*.png")));
    addReparto(QStringLiteral("R04"), QStringLiteral("Senza"));
    panel.resize(panel.width() * 4, panel.height() * 4);

    fill();

    const auto shown = shownKeys();
    // Fatal, since the lines below index four keys; the checks on the first two pictures are fatal
    // for the same reason, as the pictures are then dereferenced.
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_TRUE(shown[0]->Picture());
    EXPECT_EQ(shown[0]->Picture()->size(), QSize(32, 24));
    ASSERT_TRUE(shown[1]->Picture()) << "the first file that matches the pattern";
    EXPECT_FALSE(shown[1]->Picture()->isEmpty());
    // A null picture and an empty one both count as no picture.
    EXPECT_TRUE(!shown[2]->Picture() || shown[2]->Picture()->isEmpty()) << "nothing matches: no picture";
    EXPECT_TRUE(!shown[3]->Picture() || shown[3]->Picture()->isEmpty());
}

TEST_P(ButtonPanel, ACorruptPictureRaisesTheLoadingErrorAndKeepsThePanelWhole)
{
    const QString corrupt = folder.filePath(QStringLiteral("rotta.png"));
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes begin with the PNG signature but no image chunks follow, so the file looks like a
    // PNG and still cannot be decoded.
    file.write("\x89PNG\r\n\x1a\n this is no picture");
    // Closing flushes the buffered bytes to disk before the filling reads the file.
    file.close();
    addReparto(QStringLiteral("R01"), QStringLiteral("Buono"));
    addReparto(QStringLiteral("R02"), QStringLiteral("Rotto"), corrupt);
    addReparto(QStringLiteral("R03"), QStringLiteral("Dopo"));

    EXPECT_EQ(quorviktest::errorNumberOf([&] { fill(); }), 481);

    EXPECT_EQ(captions().first(), QStringLiteral("Buono")) << "the keys made before stay";
    addReparto(QStringLiteral("R00"), QStringLiteral("Primo"));
    // Without a picture column the corrupt file is not read, and 0 stands for no error raised. The
    // row added just before makes four, so the count below cannot come from keys left by the
    // failed filling.
    EXPECT_EQ(quorviktest::errorNumberOf([&] { fill(QString()); }), 0) << "the panel fills again";
    EXPECT_EQ(captions().size(), 4);
}

TEST_P(ButtonPanel, LooksFinished)
{
    addReparto(QStringLiteral("R01"), QStringLiteral("Alimentari"), writePicture(QStringLiteral("a.png")));
    addReparto(QStringLiteral("R02"), QStringLiteral("Casalinghi"));
    addReparto(QStringLiteral("R03"), QStringLiteral("Ortofrutta"), writePicture(QStringLiteral("o.png")));
    addReparto(QStringLiteral("R04"), QStringLiteral("Surgelati"));
    addReparto(QStringLiteral("R05"), QStringLiteral("Panetteria"));
    panel.setWindowTitle(QStringLiteral("Reparti"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // Filled after the panel is on screen: Qt keeps a child added to a visible parent hidden until
    // it is shown itself, which the isVisible() checks below would catch.
    fill();
    QTest::qWait(50);  // the new keys are painted on a real display

    EXPECT_TRUE(ui::testing::layoutFaults(&panel).isEmpty()) << ui::testing::layoutFaults(&panel).join(u'\n').toStdString();
    // The engine's name is part of the file name, so one engine's picture does not overwrite
    // another's.
    const QString picture = ui::testing::saveWindowArtifact(
        &panel, QStringLiteral("FillDataButtonPanel-%1.png").arg(QString::fromLatin1(GetParam().name)));
    EXPECT_TRUE(QFile::exists(picture));
    // Two columns of two: the fifth department waits for the next page;
    // the first and the third key carry their pictures.
    ASSERT_EQ(captions(), (QStringList{"Alimentari", "Casalinghi", "Ortofrutta", "Surgelati"}));
    // Down the first column, then the second: (150, 105), (150, 1110), (1800, 105), (1800, 1110).
    const std::pair<double, double> places[] = {
        {kAcross, kDown}, {kAcross, kDown + kHeight + kDown}, {kAcross + kWidth + kAcross, kDown},
        {kAcross + kWidth + kAcross, kDown + kHeight + kDown}};
    for (size_t i = 0; i < 4; ++i) {
        ui::CommandButton *key = shownKeys()[i];
        EXPECT_TRUE(key->isVisible()) << i;
        EXPECT_EQ(ui::twipsGeometry(key).left, places[i].first) << i;
        EXPECT_EQ(ui::twipsGeometry(key).top, places[i].second) << i;
        const bool pictured = i == 0 || i == 2;
        EXPECT_EQ(key->Picture() && !key->Picture()->isEmpty(), pictured) << i;
    }
    EXPECT_EQ(pageSize, 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, ButtonPanel, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
