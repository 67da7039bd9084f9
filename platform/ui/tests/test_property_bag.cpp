/*
 * Checks a bag of named values that is written to text or a file and read back. Values go in
 * through WriteProperty, pass through toText and fromText or their file counterparts, and come out
 * through ReadProperty or the typed readers, which take a default. Loading is forgiving: a bad
 * line is reported in the problems list and left out, and a value of the wrong kind yields the
 * reader's default. Writing is stricter, since an object that is neither font nor picture raises
 * error 13.
 */
#include "ui/runtime/PropertyBag.h"

#include "com/ComError.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ui;
using com::Variant;

// Any scriptable object that is neither a font nor a picture.
class OtherObject final : public com::Dispatchable<OtherObject> {
public:
    static const com::DispatchTable<OtherObject> &dispatchTable()
    {
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid. It has no members, as the bag has to refuse the object for its kind.
        static const auto t = com::DispatchTable<OtherObject>(QStringLiteral("OtherObject"));
        return t;
    }
};

TEST(PropertyBag, EveryKindOfValueSurvivesTheTextForm)
{
    PropertyBag bag;
    auto font = std::make_shared<StdFont>(QStringLiteral("Times New Roman"), 9, true);
    font->setItalic(true);
    font->setCharset(0);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    // Holds one value of each kind under test, including the three kinds of nothing: empty, Null
    // and an object reference set to Nothing. The half in the date is noon, so the time of day
    // must survive as well. The caption mixes quotes, a backslash, an accented letter, a line
    // break and a tab, which have to be escaped in a format read line by line.
    const std::pair<const char *, Variant> values[] = {
        {"Stretch", Variant(int16_t(1))},
        {"Color", Variant(int32_t(16777215))},
        {"Ratio", Variant(0.1)},
        {"Scale", Variant(1.5f)},
        {"Price", Variant(com::Currency::fromScaled(-12345))},
        {"When", Variant(com::Date{45321.5})},
        {"Enabled", Variant(true)},
        {"Level", Variant(uint8_t(200))},
        {"Caption", Variant(QStringLiteral("&Conferma \"ok\" \\ à\nriga\t2"))},
        {"Empty", Variant()},
        {"Nul", Variant::null()},
        {"NoPicture", Variant::nothing()},
        {"Font", Variant(font)},
        {"Picture", Variant(std::make_shared<Picture>(img))},
    };
    for (const auto &[name, value] : values) bag.WriteProperty(QString::fromLatin1(name), value);

    QStringList problems;
    const PropertyBag back = PropertyBag::fromText(bag.toText(), &problems);

    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back.names(), bag.names());
    for (const auto &[name, value] : values) {
        // The font and the picture come back as new objects, so they are compared by content
        // further down. Nothing has no object behind it and is compared here.
        if (value.isObject() && !value.isNothing()) continue;
        EXPECT_EQ(back.ReadProperty(QString::fromLatin1(name)), value) << name;
    }
    const StdFontPtr f = back.readFont(QStringLiteral("Font"), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(*f, *font);
    const PicturePtr p = back.readPicture(QStringLiteral("Picture"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->image().pixelColor(1, 1), QColor(0, 0, 255));
}

// The third argument of WriteProperty is the default, and a value equal to it is not kept.
TEST(PropertyBag, DefaultsAreNotStoredAndFillWhatIsMissing)
{
    PropertyBag bag;

    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("x"), QStringLiteral("x"));
    bag.WriteProperty(QStringLiteral("Color"), int32_t(5), int32_t(16777215));
    // Color was stored as 5 just before. Writing the default under another casing removes that
    // entry, so the bag ends up empty.
    bag.WriteProperty(QStringLiteral("COLOR"), int32_t(16777215), int32_t(16777215)); // back to the default

    EXPECT_TRUE(bag.isEmpty());
    // The default given when reading counts, not the one given when writing: "x" was written but
    // "def" comes back.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("def")), Variant(QStringLiteral("def")));
    EXPECT_EQ(bag.readLong(QStringLiteral("Color"), 42), 42);
}

TEST(PropertyBag, NamesKeepTheirFirstOrderAndCompareWithoutCase)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("B"), int32_t(1));
    bag.WriteProperty(QStringLiteral("a"), int32_t(2));
    // Replaces the value of B but keeps its place and its first spelling, so the names stay B, a
    // and B now reads 3.
    bag.WriteProperty(QStringLiteral("b"), int32_t(3));

    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("B"), QStringLiteral("a")}));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("B")), Variant(int32_t(3)));
}

// Of the thirteen lines three load and eight are problems; the blank line and the comment are
// neither. The eight are a line without an equals sign, a number above the 16-bit limit of 32767,
// an unclosed text, a negative font size, a picture that is not base64, a month 13, junk after a
// value and a name starting with a digit.
TEST(PropertyBag, BadLinesAreSkippedAndTheRestLoads)
{
    const QString text = QStringLiteral(
        "Caption = \"Salva\"\n"
        "Color = 255&\n"
        "garbage line without equals\n"
        "Stretch = 70000%\n"             // does not fit an Integer
        "Unclosed = \"abc\n"
        "Font = Font(\"Arial\", -3, 400, False, False, False, 0)\n"
        "Picture = Picture(\"!!!notbase64\")\n"
        "When = #2024-13-45 00:00:00#\n"
        "Trailing = 5& junk\n"
        "9Bad = 1\n"
        "\n"
        "' a comment\n"
        "Enabled = False\n");
    QStringList problems;

    const PropertyBag bag = PropertyBag::fromText(text, &problems);

    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("Caption"), QStringLiteral("Color"), QStringLiteral("Enabled")}));
    EXPECT_EQ(problems.size(), 8);
    EXPECT_EQ(bag.readString(QStringLiteral("Caption"), {}), QStringLiteral("Salva"));
    // The default is the opposite of the stored value, so the result can come from nowhere but the
    // loaded line.
    EXPECT_FALSE(bag.readBool(QStringLiteral("Enabled"), true));
    EXPECT_TRUE(bag.readBool(QStringLiteral("Stretch"), true));
    EXPECT_EQ(bag.readPicture(QStringLiteral("Picture")), nullptr);
}

// The text itself is well formed and loads; the mismatch shows up when a value is asked for as
// another type.
TEST(PropertyBag, TypedReadsFallBackToTheDefaultOnValuesOfTheWrongKind)
{
    const PropertyBag bag = PropertyBag::fromText(QStringLiteral(
        "Color = \"white\"\nStretch = 2%\nBorder = \"abc\"\nBig = 1e12\nFont = 12&\nPicture = \"x\"\nNul = Null\n"));

    EXPECT_EQ(bag.readLong(QStringLiteral("Color"), 7), 7);
    EXPECT_TRUE(bag.readBool(QStringLiteral("Stretch"), false)); // any non-zero number is true
    // Text that is not a number cannot become a Boolean, so the default is returned.
    EXPECT_TRUE(bag.readBool(QStringLiteral("Border"), true));
    // 1e12 is a number but does not fit 16 bits, so the reader returns 3 instead of a cut-off
    // value.
    EXPECT_EQ(bag.readInteger(QStringLiteral("Big"), 3), 3);     // overflow
    EXPECT_EQ(bag.readFont(QStringLiteral("Font"), nullptr), nullptr);
    EXPECT_EQ(bag.readPicture(QStringLiteral("Picture")), nullptr);
    // A stored Null counts as no value here, for text as for numbers.
    EXPECT_EQ(bag.readString(QStringLiteral("Nul"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(bag.readLong(QStringLiteral("Nul"), 9), 9);
}

TEST(PropertyBag, OnlyFontsAndPicturesAreStoredObjects)
{
    PropertyBag bag;

    try {
        // This write must succeed: it shows that the error comes from the kind of object and not
        // from storing objects as such.
        bag.WriteProperty(QStringLiteral("Bag"), Variant(std::make_shared<StdFont>()));
        bag.WriteProperty(QStringLiteral("Other"), Variant(std::make_shared<OtherObject>()));
        FAIL() << "an object that cannot be stored was accepted";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    // The refused write left no entry behind, and the one before it stayed.
    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("Bag")}));
}

// Later changes to the caller's font do not reach the bag: it was stored at size 10, the original
// then went to 20, and 10 is read back.
TEST(PropertyBag, AStoredFontIsACopyOfTheValuesAtThatMoment)
{
    PropertyBag bag;
    auto font = std::make_shared<StdFont>(QStringLiteral("Arial"), 10);

    bag.WriteProperty(QStringLiteral("Font"), Variant(font));
    font->setSize(20);

    EXPECT_EQ(bag.readFont(QStringLiteral("Font"), nullptr)->Size(), 10.0);
}

TEST(PropertyBag, FilesSurviveARestartAndMissingFilesGiveAnEmptyBag)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frmTest.properties"));
    PropertyBag bag;
    // The accented letter checks that saving and loading agree on the text encoding.
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Quantità"));

    ASSERT_TRUE(bag.saveToFile(path));
    const PropertyBag back = PropertyBag::loadFromFile(path);
    const PropertyBag none = PropertyBag::loadFromFile(dir.filePath(QStringLiteral("nowhere")));

    EXPECT_EQ(back.readString(QStringLiteral("Caption"), {}), QStringLiteral("Quantità"));
    EXPECT_TRUE(none.isEmpty());
    // Missing folders are not created; the save reports false.
    EXPECT_FALSE(bag.saveToFile(dir.filePath(QStringLiteral("no/such/folder/x"))));
}

} // namespace
