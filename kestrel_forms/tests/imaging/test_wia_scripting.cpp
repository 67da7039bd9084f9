// Acquisition from SANE's software scanner: the default device and its
// dialog, the preferences, the transfer into each format with the pattern's
// pixels checked at known points, the pre-scan and the conversion of files;
// from the tests' own scanner: a cancelled and a failing scan, cameras, and
// how often the devices are listed.

#include "SaneTestDevices.h"

#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include "os/UserSettings.h"
#include "ui/controls/ProgressBar.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sane/sane.h>

using namespace modWIAScripting;
using imagingtest::SaneTestDevices;
using imagingtest::whenModal;
using imagingtest::storeWia;
using imagingtest::wiaSetting;

namespace {


// The test backend's colour pattern at 50 dpi: a grey ground with black,
// red, green and blue bands down the left edge.
const QByteArray kColourPattern = "mode Color\ntest-picture \"Color pattern\"\n";

void expectColourPattern(const QImage &img)
{
    ASSERT_EQ(img.size(), QSize(157, 196));
    EXPECT_EQ(QColor(img.pixel(3, 2)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(img.pixel(3, 6)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(3, 16)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(img.pixel(3, 26)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(img.pixel(10, 6)), QColor(85, 85, 85));
}

class WiaScripting : public kftest::UserScope {
protected:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WiaScripting, WithoutScannersNothingIsAcquiredAndTheUserIsTold)
{
    SaneTestDevices none({}, false);
    EXPECT_FALSE(WiaDevicesAvailable());
    EXPECT_FALSE(DefaultDeviceIsCamera());
    EXPECT_EQ(SelectDevice(true), nullptr);
    EXPECT_FALSE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), false, 85, false));
    EditPreferences();
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    for (const auto &box : prompts->msgBoxes()) {
        EXPECT_EQ(box.prompt, QStringLiteral("Nessun dispositivo di acquisizione immagini risulta connesso."));
        EXPECT_EQ(box.style, ui::vbInformation);
    }
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.png"))));
    EXPECT_EQ(wiaSetting("DefaultDeviceId"), QStringLiteral("<none>"));
}

TEST_F(WiaScripting, TheFirstUseAsksForTheDeviceAndRemembersIt)
{
    SaneTestDevices sane;
    EXPECT_TRUE(WiaDevicesAvailable());
    EXPECT_FALSE(DefaultDeviceIsCamera());

    QStringList listed;
    whenModal(QStringLiteral("frmWiaSelectDevice"), [&](QWidget &dlg) {
        auto *list = dlg.findChild<QListWidget *>(QStringLiteral("lstDevices"));
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        EXPECT_TRUE(ui::testing::layoutFaults(&dlg).isEmpty()) << ui::testing::layoutFaults(&dlg).join(u'\n').toStdString();
        ui::testing::saveWindowArtifact(&dlg, QStringLiteral("imaging_select_device.png"));
        kftest::press(dlg, Qt::Key_Down);
        kftest::press(dlg, Qt::Key_Return);
    });
    std::unique_ptr<WiaDevice> device = SelectDevice(false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceId(), QStringLiteral("test:1"));
    EXPECT_EQ(device->Type(), ScannerDeviceType);
    EXPECT_EQ(listed, QStringList({QStringLiteral("Scanner - Noname frontend-tester (test:0)"),
                                   QStringLiteral("Scanner - Noname frontend-tester (test:1)")}));
    EXPECT_EQ(wiaSetting("DefaultDeviceId"), QStringLiteral("test:1"));
    device.reset();

    // Known now: no dialog (one would stay open and fail the call's test).
    device = SelectDevice(false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceId(), QStringLiteral("test:1"));
    device.reset();

    // Asked again on purpose, and cancelled: the choice stays.
    whenModal(QStringLiteral("frmWiaSelectDevice"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Escape); });
    EXPECT_EQ(SelectDevice(true), nullptr);
    EXPECT_EQ(wiaSetting("DefaultDeviceId"), QStringLiteral("test:1"));
}

TEST_F(WiaScripting, AnUnpluggedDeviceAsksAgainAndACancelAcquiresNothing)
{
    SaneTestDevices sane;
    storeWia("DefaultDeviceId", QStringLiteral("test:7"));
    bool asked = false;
    whenModal(QStringLiteral("frmWiaSelectDevice"), [&](QWidget &dlg) {
        asked = true;
        kftest::press(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), false, 85, false));
    EXPECT_TRUE(asked);
    EXPECT_EQ(wiaSetting("DefaultDeviceId"), QStringLiteral("test:7"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.png"))));
}

TEST_F(WiaScripting, TheScanIsWrittenInTheAskedFormatWithThePatternsPixels)
{
    SaneTestDevices sane(kColourPattern);
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    const struct {
        const QString &formatId;
        const char *name, *written;
    } cases[] = {
        {kFormatPng, "a.png", "png"},
        {kFormatBmp, "a.bmp", "bmp"},
        {kFormatTiff, "a.tif", "tiff"},
        // No format asked: the device's own, whatever the name says.
        {QString(), "b.jpg", "bmp"},
    };
    for (const auto &c : cases) {
        const QString path = file(QLatin1String(c.name));
        // The cache of a scanner is cleared silently: it keeps no pictures.
        ASSERT_TRUE(AcquireImage(c.formatId, path, false, 85, true)) << c.name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray(c.written)) << c.name;
        expectColourPattern(reader.read());
    }
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(WiaScripting, QualityCountsOnlyForJpeg)
{
    SaneTestDevices sane("mode Color\ntest-picture \"Grid\"\n");
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    ASSERT_TRUE(AcquireImage(kFormatJpeg, file(QStringLiteral("low.jpg")), false, 5, false));
    ASSERT_TRUE(AcquireImage(kFormatJpeg, file(QStringLiteral("high.jpg")), false, 95, false));
    EXPECT_EQ(QImageReader(file(QStringLiteral("low.jpg"))).format(), QByteArray("jpeg"));
    EXPECT_LT(QFileInfo(file(QStringLiteral("low.jpg"))).size(), QFileInfo(file(QStringLiteral("high.jpg"))).size());
    // The grid's first square is white, the next black, even at low quality.
    const QImage low(file(QStringLiteral("low.jpg")));
    EXPECT_GT(qGray(low.pixel(10, 10)), 200);
    EXPECT_LT(qGray(low.pixel(30, 10)), 55);
}

TEST_F(WiaScripting, StoredPreferencesReachTheScanUpToTheFirstTheDeviceLacks)
{
    SaneTestDevices sane(kColourPattern);
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    {
        auto device = SelectDevice(false);
        WiaItem item = device->Item(1);
        EXPECT_FALSE(ApplyPreferences(item));      // nothing stored
        EXPECT_EQ(item.Property(QStringLiteral("Data Type")), QStringLiteral("3"));
        storeWia("DataType", QStringLiteral("2"));
        EXPECT_TRUE(ApplyPreferences(item));       // the type alone
        EXPECT_EQ(item.Property(QStringLiteral("Data Type")), QStringLiteral("2"));
        EXPECT_EQ(item.Property(QStringLiteral("Horizontal Resolution")), QStringLiteral("50"));
    }
    // With the resolutions stored, the brightness this device lacks ends
    // the routine: grey and 100 dpi are already set and kept.
    storeWia("HorizontalResolution", QStringLiteral("100"));
    storeWia("VerticalResolution", QStringLiteral("100"));
    ASSERT_TRUE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), false, 85, false));
    const QImage img(file(QStringLiteral("a.png")));
    EXPECT_EQ(img.size(), QSize(314, 393));
    EXPECT_TRUE(img.isGrayscale());
}

TEST_F(WiaScripting, ThePropertiesDialogStoresWhatTheUserConfirms)
{
    SaneTestDevices sane;
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    storeWia("Brightness", QStringLiteral("7"));

    whenModal(QStringLiteral("frmWiaItemProperties"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Escape); });
    EditPreferences();
    EXPECT_EQ(wiaSetting("DataType"), QStringLiteral("<none>"));

    QStringList enabled;
    whenModal(QStringLiteral("frmWiaItemProperties"), [&](QWidget &dlg) {
        for (auto *box : dlg.findChildren<QLineEdit *>())
            if (box->isEnabled() && !box->objectName().startsWith(QLatin1String("qt_"))) enabled << box->objectName();
        EXPECT_TRUE(ui::testing::layoutFaults(&dlg).isEmpty()) << ui::testing::layoutFaults(&dlg).join(u'\n').toStdString();
        ui::testing::saveWindowArtifact(&dlg, QStringLiteral("imaging_item_properties.png"));
        auto *combo = dlg.findChild<QComboBox *>(QStringLiteral("cboDataType"));
        combo->setFocus();
        kftest::press(dlg, Qt::Key_End);            // "Colori"
        auto *h = dlg.findChild<QLineEdit *>(QStringLiteral("txtHRes"));
        h->setFocus();
        h->selectAll();
        QTest::keyClicks(h, QStringLiteral("abc"));
        kftest::press(dlg, Qt::Key_Return);         // refused by the device: stays open
        EXPECT_TRUE(dlg.isVisible());
        h->selectAll();
        QTest::keyClicks(h, QStringLiteral("120"));
        kftest::press(dlg, Qt::Key_Return);
    });
    EditPreferences();
    enabled.sort();
    // One resolution serves both directions on this device.
    EXPECT_EQ(enabled, QStringList({QStringLiteral("txtHRes")}));
    EXPECT_EQ(wiaSetting("DataType"), QStringLiteral("3"));
    EXPECT_EQ(wiaSetting("HorizontalResolution"), QStringLiteral("120"));
    EXPECT_EQ(wiaSetting("VerticalResolution"), QStringLiteral("120"));
    // Properties the device lacks leave their keys as they were.
    EXPECT_EQ(wiaSetting("Brightness"), QStringLiteral("7"));
    EXPECT_EQ(wiaSetting("Contrast"), QStringLiteral("<none>"));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
}

TEST_F(WiaScripting, ThePreScanShowsThePageAndAcquiresOnlyWhenConfirmed)
{
    SaneTestDevices sane(kColourPattern);
    storeWia("DefaultDeviceId", QStringLiteral("test:0"));
    // The stored preferences serve acquisitions without the pre-scan: the
    // item the user confirms is taken as it is (in colour, not grey).
    storeWia("DataType", QStringLiteral("2"));
    // The window is looked at once its preview scan has come.
    const auto previewed = [](QWidget &dlg) {
        return !dlg.findChild<QLabel *>(QStringLiteral("imgPreview"))->pixmap().isNull();
    };
    whenModal(
        QStringLiteral("frmWiaSelectItems"),
        [](QWidget &dlg) {
            ui::testing::saveWindowArtifact(&dlg, QStringLiteral("imaging_prescan.png"));
            kftest::press(dlg, Qt::Key_Escape);
        },
        previewed);
    EXPECT_FALSE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), true, 85, false));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.png"))));

    whenModal(QStringLiteral("frmWiaSelectItems"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Return); }, previewed);
    ASSERT_TRUE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), true, 85, false));
    // The preview's low resolution was put back for the acquisition.
    expectColourPattern(QImage(file(QStringLiteral("a.png"))));
}

TEST_F(WiaScripting, ACancelledTransferSavesNothing)
{
    // The page stops coming after twelve of its forty lines: only the
    // cancel ends the transfer, whose bar stands at 30 per cent.
    SaneTestDevices sane(SaneTestDevices::Scripted{"stall-after-lines 12\n"});
    storeWia("DefaultDeviceId", QStringLiteral("scripted:0"));
    whenModal(QStringLiteral("frmWiaTransfer"), [](QWidget &dlg) {
        auto *bar = dlg.findChild<ui::ProgressBar *>(QStringLiteral("pbProgress"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->Value(), 30, kftest::kShowLimitMs);
        ui::testing::saveWindowArtifact(&dlg, QStringLiteral("imaging_transfer.png"));
        kftest::press(dlg, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kftest::kShowLimitMs);
    });
    EXPECT_FALSE(AcquireImage(kFormatPng, file(QStringLiteral("a.png")), false, 85, false));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.png"))));
}

TEST_F(WiaScripting, ADeviceFailureReachesTheCallerAndWritesNoFile)
{
    // The page jams after twelve of its forty lines: the part that came is
    // not kept.
    SaneTestDevices sane(SaneTestDevices::Scripted{"jam-after-lines 12\n"});
    storeWia("DefaultDeviceId", QStringLiteral("scripted:0"));
    try {
        AcquireImage(kFormatPng, file(QStringLiteral("a.png")), false, 85, false);
        ADD_FAILURE() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Carta inceppata nel dispositivo"));
        EXPECT_EQ(uint32_t(e.number()), 0x80040000u + SANE_STATUS_JAMMED);
    }
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.png"))));
}

TEST_F(WiaScripting, ACameraIsAcquiredWithNothingToClear)
{
    // A SANE camera's one item is the frame it sees, no stored picture: the
    // cache clearing finds nothing, and says nothing.
    for (const char *type : {"still camera", "video camera"}) {
        SaneTestDevices sane(SaneTestDevices::Scripted{QByteArray("type ") + type + '\n'});
        storeWia("DefaultDeviceId", QStringLiteral("scripted:0"));
        EXPECT_TRUE(DefaultDeviceIsCamera()) << type;
        ASSERT_TRUE(AcquireImage(kFormatPng, file(QStringLiteral("c.png")), false, 85, true)) << type;
        const QImage img(file(QStringLiteral("c.png")));
        ASSERT_EQ(img.size(), QSize(16, 40)) << type;
        EXPECT_EQ(qGray(img.pixel(3, 0)), 0) << type;
        EXPECT_EQ(qGray(img.pixel(3, 39)), 234) << type;    // line 39: 6 x 39
    }
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(WiaScripting, OneListingOfTheDevicesServesTheChoiceAndTheConnection)
{
    SaneTestDevices sane(SaneTestDevices::Scripted{});
    whenModal(QStringLiteral("frmWiaSelectDevice"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Return); });
    std::unique_ptr<WiaDevice> device = SelectDevice(false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceId(), QStringLiteral("scripted:0"));
    EXPECT_EQ(SaneTestDevices::scriptedLog(), QByteArray("init\ndevices\n"));
    device.reset();

    // The remembered device connected, then the dialog asked for anyway.
    whenModal(QStringLiteral("frmWiaSelectDevice"), [](QWidget &dlg) { kftest::press(dlg, Qt::Key_Return); });
    device = SelectDevice(true);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(SaneTestDevices::scriptedLog(), QByteArray("init\ndevices\ninit\ndevices\n"));
}

TEST_F(WiaScripting, AFileIsConvertedIntoAnotherFormat)
{
    QImage source(40, 30, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 30));
    source.setPixel(5, 5, qRgb(255, 255, 255));
    ASSERT_TRUE(source.save(file(QStringLiteral("s.png"))));

    ConvertImageFile(file(QStringLiteral("s.png")), file(QStringLiteral("d.tmp")), kFormatTiff, 85);
    QImageReader tiff(file(QStringLiteral("d.tmp")));
    EXPECT_EQ(tiff.format(), QByteArray("tiff"));
    const QImage back = tiff.read();
    EXPECT_EQ(QColor(back.pixel(5, 5)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(back.pixel(20, 20)), QColor(10, 200, 30));

    // Asked for the format it already has: copied as it is.
    ConvertImageFile(file(QStringLiteral("s.png")), file(QStringLiteral("same.jpg")), kFormatPng, 85);
    EXPECT_EQ(QImageReader(file(QStringLiteral("same.jpg"))).format(), QByteArray("png"));

    QFile bad(file(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_THROW(ConvertImageFile(bad.fileName(), file(QStringLiteral("x.jpg")), kFormatJpeg, 85), com::ComError);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("x.jpg"))));
}

TEST(WiaFormats, EachFormatCodeHasItsIdentifier)
{
    EXPECT_EQ(FormatIdOfCode(1), kFormatJpeg);
    EXPECT_EQ(FormatIdOfCode(2), kFormatBmp);
    EXPECT_EQ(FormatIdOfCode(3), kFormatTiff);
    EXPECT_EQ(FormatIdOfCode(4), kFormatPng);
    EXPECT_EQ(FormatIdOfCode(5), kFormatTiff);
    EXPECT_EQ(FormatIdOfCode(0), kFormatJpeg);
}
