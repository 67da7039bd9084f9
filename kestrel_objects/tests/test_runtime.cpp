/*
 * Exercises the library's runtime helpers: clock and trace, text files, conversions of text and
 * numbers, locale data, keyed lookups and expression evaluation. Tests of the clock, the trace and
 * the evaluator run their body through onFreshThread, because that state belongs to a thread and
 * would otherwise carry over between tests. File tests share a fixture with a temporary folder and
 * the Italian locale. In the trace tests the order of the switches counts: the clock in force when
 * the trace file is set gives the start for elapsed times, and unsetting the file ends the trace
 * before the remaining object is destroyed.
 */
#include "database/clsKestrel.h"
#include "util/modGlobal_runtime.h"
#include "util/modLibTools.h"
#include "util/modLocale.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using com::Variant;

namespace {

// The two locales differ in decimal sign and currency, comma and € here against point and $ below,
// so a conversion that ignores the user's locale shows up.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

/// Runs `f` on a new thread, whose library state (clock, trace, errors) starts fresh.
void onFreshThread(const std::function<void()> &f)
{
    // The thread is joined before returning, so f may capture the caller's locals by reference. An
    // exception that escapes f would end the whole program, so expected errors must be caught
    // inside it. A failed ASSERT leaves only f, not the test.
    std::thread t(f);
    t.join();
}

// Takes the place of the user for message boxes: it stores the texts and answers OK at once, so a
// test doesn't wait. The handler holds a pointer to this object, which must therefore stay where
// it is until its destructor removes the handler.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &title) {
            prompts.append(prompt);
            titles.append(title);
            return int(modLibTools::vbOK);
        });
    }
    // Leaves an empty handler behind, not the one that was set before.
    ~MessageBoxRecorder() { modLibTools::SetMessageBoxHandler({}); }
    QStringList prompts;
    QStringList titles;
};

// A local type with a virtual destructor, traced like a library object. The trace lines must show
// its bare name, without the namespace around it.
class clsDataSource {
public:
    virtual ~clsDataSource() = default;
};

class RuntimeFiles : public ::testing::Test {
protected:
    // Without a valid folder the paths would lead elsewhere, so the test body isn't run at all.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    // Lasts as long as the fixture. It is the reason the trace writes elapsed times with a comma,
    // as in (0,1).
    com::ScopedUserLocale locale{kItalian};
};

} // namespace

TEST(LibraryClock, TestModeCountsTenthsAndFixesTheDate)
{
    onFreshThread([] {
        clsKestrel kestrel;
        kestrel.setLibraryDisableTimers(true);
        EXPECT_TRUE(kestrel.LibraryDisableTimers());

        // Each reading moves the test clock on by a tenth, so every call counts, including those
        // the library makes itself. The values are floats built up in steps, hence the tolerant
        // comparison.
        EXPECT_FLOAT_EQ(modOSWinUtil::GetTimer(), 0.1f);
        EXPECT_FLOAT_EQ(modOSWinUtil::GetTimer(), 0.2f);
        EXPECT_FLOAT_EQ(modOSWinUtil::GetTimer(), 0.3f);
        // Asking for the date doesn't move the clock: the next test reading, further down, is 0.4.
        EXPECT_EQ(modOSWinUtil::GetLibraryNow(), com::makeDate(2008, 1, 1));

        kestrel.setLibraryDisableTimers(false);
        const float real = modOSWinUtil::GetTimer();
        EXPECT_GE(real, 0.0f);
        // The real timer counts seconds within the day, and a day has 86400 of them.
        EXPECT_LT(real, 86400.0f);
        const double now = com::fromQDateTime(QDateTime::currentDateTime()).serial;
        // Serial dates count days, so 5.0 / 86400 allows five seconds between the two readings.
        EXPECT_NEAR(modOSWinUtil::GetLibraryNow().serial, now, 5.0 / 86400);

        kestrel.setLibraryDisableTimers(true);
        EXPECT_FLOAT_EQ(modOSWinUtil::GetTimer(), 0.4f) << "the test clock continues from its last value";
        kestrel.setLibraryDisableTimers(false);
    });
}

TEST(LibrarySwitches, DebugSwitchAndEmptyDebugInfo)
{
    onFreshThread([] {
        clsKestrel kestrel;
        EXPECT_FALSE(kestrel.EnableDebug());

        // Set through the object but read below through the module function as well, so both must
        // look at the same switch.
        kestrel.setEnableDebug(true);

        EXPECT_TRUE(modOSWinUtil::IsDebugMode());
        EXPECT_TRUE(kestrel.EnableDebug());
        EXPECT_TRUE(kestrel.DebugInfo().isEmpty());
    });
}

TEST_F(RuntimeFiles, TraceLinesNestCreationAndTermination)
{
    const QString file = path(QStringLiteral("trace.log"));
    // Leftover text that must not appear in the final comparison.
    writeFileBytes(file, "old content\r\n");
    // The trace prints each object's address as a decimal number. The addresses are saved as plain
    // numbers because the objects no longer exist when the expected lines are built.
    quintptr kestrelId = 0;
    quintptr dsId = 0;

    onFreshThread([&] {
        clsKestrel settings;
        // Switched before the trace file is set, so the trace starts at 0.1 on the test clock.
        // Each line then reads the clock once: the first at 0.2 shows 0,1 and the last at 0.6
        // shows 0,5.
        settings.setLibraryDisableTimers(true);
        settings.setLibraryTraceFile(file);  // reads the clock: 0.1
        EXPECT_TRUE(settings.LibraryTraceEnabled());
        EXPECT_EQ(settings.LibraryTraceFile(), file);
        EXPECT_FALSE(QFile::exists(file)) << "an old trace is deleted when tracing starts";
        {
            clsKestrel traced;  // "+", depth 1
            kestrelId = reinterpret_cast<quintptr>(&traced);
            // Its creation isn't traced, but its termination is, further down. That takes the
            // depth from 1 to 0, and the end of traced then takes it to -1.
            clsDataSource ds;
            dsId = reinterpret_cast<quintptr>(&ds);
            modLibTools::TraceClass(&ds, QStringLiteral("RaiseMessage: ciao"));   // plain line, depth kept
            modLibTools::TraceClass(nullptr, QStringLiteral("senza oggetto"), true); // no object: blank sign
            modLibTools::TraceClass(&ds, QStringLiteral("chiusura"), true);        // terminate with details: "-"
        }  // "-", depth -1
        // An empty path stops the trace. The settings object was created before tracing and is
        // destroyed after it, so it leaves no line.
        settings.setLibraryTraceFile(QString());
        EXPECT_FALSE(settings.LibraryTraceEnabled());
        settings.setLibraryDisableTimers(false);
    });

    const QString k = QString::number(kestrelId);
    const QString d = QString::number(dsId);
    // The brackets hold depth and address. A call without an object gives address 0, no class name
    // and an unchanged depth, even when it asks for a termination.
    const QStringList expected = {
        QStringLiteral("+ 01/01/2008 clsKestrel [1/%1]  (0,1) ").arg(k),
        QStringLiteral("  01/01/2008 clsDataSource [1/%1]  (0,2) RaiseMessage: ciao").arg(d),
        QStringLiteral("  01/01/2008 [1/0]  (0,3) senza oggetto"),
        QStringLiteral("- 01/01/2008 clsDataSource [0/%1]  (0,4) chiusura").arg(d),
        QStringLiteral("- 01/01/2008 clsKestrel [-1/%1]  (0,5) ").arg(k),
    };
    EXPECT_EQ(QString::fromLatin1(readFileBytes(file)), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(RuntimeFiles, TraceLineWithoutElapsedTime)
{
    const QString file = path(QStringLiteral("t.log"));

    onFreshThread([&] {
        clsKestrel kestrel;
        kestrel.setLibraryTraceFile(file);
        // The real timer cannot have advanced past a start that lies in the future.
        kestrel.setLibraryDisableTimers(true);  // the clock now reads 0.1, far below the real start
        kestrel.TraceClass(nullptr, QStringLiteral("riga"));
        kestrel.setLibraryDisableTimers(false);
        // Done while kestrel still exists, because its destructor would otherwise add a line to
        // the file.
        kestrel.setLibraryTraceFile(QString());
    });

    // The elapsed part is left out together with its extra blank, so only one blank stands before
    // the text.
    EXPECT_EQ(readFileBytes(file), QByteArray("  01/01/2008 [0/0] riga\r\n"));
}

TEST_F(RuntimeFiles, TraceWithoutFileRaisesTheWriteFailure)
{
    onFreshThread([] {
        clsKestrel kestrel;
        // A direct call writes even though tracing was never started, so the missing file name
        // comes out as an error and isn't ignored.
        EXPECT_THROW(kestrel.TraceClass(nullptr, QStringLiteral("x")), com::ComError);
    });
}

TEST_F(RuntimeFiles, TraceFileThatCannotBeDeletedTurnsTracingOff)
{
    // A folder of that name cannot be deleted as a file.
    const QString file = path(QStringLiteral("busy.log"));
    // The inner folder also keeps busy.log from being empty.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inner")));
    // Installed on this thread while the box is raised on another, so the handler isn't part of
    // the state that starts fresh with a thread.
    MessageBoxRecorder user;

    onFreshThread([&] {
        clsKestrel kestrel;
        kestrel.setLibraryTraceFile(file);
        EXPECT_FALSE(kestrel.LibraryTraceEnabled());
        EXPECT_EQ(kestrel.LibraryTraceFile(), file) << "the path stays stored";
    });

    // Exactly one box, and a check that must hold before the lists are indexed.
    ASSERT_EQ(user.titles.size(), 1);
    EXPECT_EQ(user.titles[0], QStringLiteral("TRACE: ") + file);
    EXPECT_FALSE(user.prompts[0].isEmpty());
}

TEST_F(RuntimeFiles, WriteTextFileReplacesExactlyAndAppendsLines)
{
    const QString file = path(QStringLiteral("out.txt"));
    writeFileBytes(file, "a much longer old content");

    // The new text is shorter than the old, so any leftover bytes would show. Replacing adds no
    // line end.
    modOSWinUtil::WriteTextFile(file, QStringLiteral("Perché €5"), false);
    // The bytes are those of Windows-1252, E9 for é and 80 for €. The literal is split before the
    // 5 because a hex escape would otherwise take that digit in.
    EXPECT_EQ(readFileBytes(file), QByteArray("Perch\xE9 \x80" "5"));

    // Appending puts the line end after the text, not before it, so riga joins the unfinished
    // line.
    modOSWinUtil::WriteTextFile(file, QStringLiteral("riga"), true);
    EXPECT_EQ(readFileBytes(file), QByteArray("Perch\xE9 \x80" "5riga\r\n"));
}

TEST_F(RuntimeFiles, WriteTextFileFailures)
{
    const QString missingFolder = path(QStringLiteral("no/such/file.txt"));

    // Appending into a missing folder fails.
    EXPECT_EQ(raisedError([&] { modOSWinUtil::WriteTextFile(missingFolder, QStringLiteral("x"), true); }).number(),
              com::vbErrPathNotFound);
    // Replace mode ignores a failed write that happens inside its retry second.
    EXPECT_NO_THROW(modOSWinUtil::WriteTextFile(missingFolder, QStringLiteral("x"), false));
    // Neither call may create the missing folders or the file.
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(RuntimeFiles, IsFileDifferent)
{
    const QString a = path(QStringLiteral("a.txt"));
    const QString b = path(QStringLiteral("b.txt"));
    // Two missing files count as equal; a single missing one, on either side, counts as different.
    EXPECT_FALSE(modOSWinUtil::IsFileDifferent(a, b)) << "both missing";

    writeFileBytes(a, "12345");
    EXPECT_TRUE(modOSWinUtil::IsFileDifferent(a, b)) << "target missing, source present";
    EXPECT_TRUE(modOSWinUtil::IsFileDifferent(b, a)) << "source missing";

    // QFile::copy doesn't overwrite, which works here because b doesn't exist yet.
    ASSERT_TRUE(QFile::copy(a, b));
    // Both files get the very same time, so the comparison doesn't depend on how fast the copy was
    // made.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-60);
    for (const QString &p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(modOSWinUtil::IsFileDifferent(a, b));

    {
        // The block closes the file before the comparison; the size stays at five bytes, so only
        // the time can make the difference.
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(10), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(modOSWinUtil::IsFileDifferent(a, b)) << "same size, other time";

    writeFileBytes(b, "123456");
    EXPECT_TRUE(modOSWinUtil::IsFileDifferent(a, b)) << "other size";
}

TEST_F(RuntimeFiles, FileExistsWithAttributeMask)
{
    const QString file = path(QStringLiteral("f.txt"));
    writeFileBytes(file, "x");

    EXPECT_TRUE(modOSWinUtil::FileExists(file));
    EXPECT_TRUE(modOSWinUtil::FileExists(dir.path()));
    // With the mask 16 a folder passes and an ordinary file doesn't. Without a mask both count as
    // existing.
    EXPECT_TRUE(modOSWinUtil::FileExists(dir.path(), 16));
    EXPECT_FALSE(modOSWinUtil::FileExists(file, 16));
    EXPECT_FALSE(modOSWinUtil::FileExists(path(QStringLiteral("none"))));
    EXPECT_FALSE(modOSWinUtil::FileExists(QString()));
}

TEST(RuntimeUtilities, ValInvariantReadsTheLeadingNumber)
{
    struct Case { const char *text; double value; };
    // Reads as far as the text makes a number, whatever the locale. Either sign can be the decimal
    // one but only the first counts, so 1.234,56 stops at 1.234. Blanks, tabs and line ends are
    // skipped, so " 1 2" gives 12. D works like E as an exponent, and an exponent without digits
    // is dropped. &HFFFF is read as a signed 16-bit number and gives -1.
    const Case cases[] = {
        {"3,75", 3.75}, {"12,5", 12.5}, {"1.234,56", 1.234}, {"abc", 0}, {" 1 2", 12}, {"", 0},
        {"-1.5E2", -150}, {"2D3", 2000}, {"1e", 1}, {".5", 0.5}, {"+.5x", 0.5}, {"\t7\n8 kg", 78},
        {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15}, {"&Hxyz", 0}, {"-", 0},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(modOSWinUtil::ValInvariant(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RuntimeUtilities, IsNumericValueByTypeAndText)
{
    com::ScopedUserLocale italian(kItalian);
    struct Case { Variant value; bool numeric; };
    // The type decides first: a Boolean or a date is not numeric, although either could be
    // converted to a number. Texts are judged by whether they read as a number in the Italian
    // locale, as 1,5 does.
    const Case cases[] = {
        {Variant(), false}, {Variant::null(), false}, {Variant::missing(), false},
        {Variant("12"), true}, {Variant("1,5"), true}, {Variant("abc"), false}, {Variant(""), false},
        {Variant(int16_t(3)), true}, {Variant(int32_t(3)), true}, {Variant(1.5f), true}, {Variant(2.5), true},
        {Variant(com::Currency::fromScaled(12345)), true}, {Variant(uint8_t(7)), true},
        {Variant(true), false}, {Variant(com::makeDate(2024, 1, 31)), false}, {Variant::nothing(), false},
    };
    for (const Case &c : cases) EXPECT_EQ(modOSWinUtil::IsNumericValue(c.value), c.numeric) << ::testing::PrintToString(c.value);
}

TEST(RuntimeUtilities, AmountsAndBytesAreNumbersInEveryLocale)
{
    // Their texts carry the locale's decimal sign; as values they are numbers
    // whatever the sign, the size or the fraction.
    const Variant values[] = {
        Variant(com::Currency::fromScaled(-12345)), Variant(com::Currency::fromScaled(5)),
        Variant(com::Currency::fromScaled(INT64_MAX)), Variant(com::Currency::fromScaled(INT64_MIN + 1)),
        Variant(com::Currency{}), Variant(uint8_t(0)), Variant(uint8_t(255)),
    };
    for (const QLocale &locale : {kItalian, kEnglish}) {
        // Created inside the loop, so each locale is withdrawn before the next one is set.
        com::ScopedUserLocale scoped(locale);
        for (const Variant &value : values) {
            double parsed = 0;
            // The value's own text must be readable again under the same locale; the check below
            // then tests the value without going through text.
            EXPECT_TRUE(com::parseNumberText(value.toString(), parsed)) << ::testing::PrintToString(value);
            EXPECT_TRUE(modOSWinUtil::IsNumericValue(value)) << ::testing::PrintToString(value);
        }
    }
}

TEST(RuntimeUtilities, TextToBoolean)
{
    com::ScopedUserLocale italian(kItalian);
    struct Case { const char *text; bool value; };
    // Blanks at the ends and letter case are ignored, accented Ì included. Any number other than
    // zero is true, so 0,5 counts although its whole part is 0. Words not recognised, such as abc,
    // are false and raise no error.
    const Case cases[] = {
        {" si ", true}, {"SÌ", true}, {"sì", true}, {"Vero", true}, {"yes", true}, {"ok", true}, {"On", true},
        {"TRUE", true}, {"2", true}, {"-1", true}, {"0,5", true},
        {"0", false}, {"", false}, {"   ", false}, {"abc", false}, {"Falso", false}, {"no", false},
        {"NULL", false}, {"off", false},
    };
    for (const Case &c : cases) EXPECT_EQ(modOSWinUtil::TextToBoolean(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RuntimeUtilities, TruncateDecimalsCutsTowardsZero)
{
    EXPECT_DOUBLE_EQ(modOSWinUtil::TruncateDecimals(1.239, 2), 1.23);
    // Rounding down would give -1.24 here.
    EXPECT_DOUBLE_EQ(modOSWinUtil::TruncateDecimals(-1.239, 2), -1.23);
    // A text is converted before the cut, and a null below counts as 0.
    EXPECT_DOUBLE_EQ(modOSWinUtil::TruncateDecimals(Variant("7,99"), 0), 7);
    EXPECT_DOUBLE_EQ(modOSWinUtil::TruncateDecimals(Variant::null(), 2), 0);
}

TEST(RuntimeUtilities, TruncateDecimalsCutsByTheExactPowerOfTenForAnyCountOfDecimals)
{
    // A row signature's time of day is cut to 11 decimals: every count,
    // negative and past the exact powers too, cuts as the computed power does.
    for (const double value : {0.123456789012345, 45123.987654321098, -3.5e-7, 1234567.0, 0.5}) {
        // A negative count cuts whole digits: with -3, 45123.98 becomes 45000. Powers of ten are
        // exact in a double up to 22, so 25 goes beyond them.
        for (int16_t decimals = -3; decimals <= 25; ++decimals) {
            const double power = std::pow(10.0, decimals);
            // Compared for exact equality, so another order of multiplying, cutting and dividing
            // would fail on the last bit.
            EXPECT_EQ(modOSWinUtil::TruncateDecimals(Variant(value), decimals), std::trunc(value * power) / power)
                << value << " " << decimals;
        }
    }
}

TEST(RuntimeUtilities, PathsAndNames)
{
    // Both kinds of slash separate, and the cut is at the last one of either kind. A bare name has
    // no folder and gives an empty text.
    EXPECT_EQ(modOSWinUtil::ExtractFilePath(QStringLiteral("a/b\\c")), QStringLiteral("a/b"));
    EXPECT_EQ(modOSWinUtil::ExtractFilePath(QStringLiteral("/home/u/x.sqlite")), QStringLiteral("/home/u"));
    EXPECT_EQ(modOSWinUtil::ExtractFilePath(QStringLiteral("name.txt")), QString());

    const QString module = modOSWinUtil::GetModuleFilePath();
    // The path is that of the library itself, not of the test program that loads it.
    EXPECT_TRUE(module.endsWith(QStringLiteral("libKestrelObjects.so"))) << module.toStdString();
    EXPECT_TRUE(QFile::exists(module));

    clsKestrel kestrel;
    // The names depend on the machine, so the test can ask only that they aren't empty.
    EXPECT_FALSE(kestrel.GetWindowsUserName().isEmpty());
    EXPECT_FALSE(kestrel.GetWindowsComputerName().isEmpty());
}

TEST(RuntimeUtilities, LocaleCurrencyAndDigits)
{
    {
        // The inner block ends the Italian locale before the English one is set.
        com::ScopedUserLocale italian(kItalian);
        EXPECT_EQ(modLocale::GetLocaleCurrencySymbol(), QStringLiteral("€"));
        EXPECT_EQ(modLocale::GetLocaleDigits(), 2);
        EXPECT_EQ(modLocale::GetLocaleText(modLocale::LOCALE_SDECIMAL), QStringLiteral(","));
    }
    com::ScopedUserLocale english(kEnglish);
    EXPECT_EQ(modLocale::GetLocaleCurrencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(modLocale::GetLocaleText(modLocale::LOCALE_SDECIMAL), QStringLiteral("."));
    // A number that stands for no known item gives an empty text instead of an error.
    EXPECT_EQ(modLocale::GetLocaleText(9999), QString());
}

TEST(RuntimeUtilities, ProcessPendingMessagesRunsQueuedHandlers)
{
    bool ran = false;
    // A queued call only waits in the event queue, so ran can become true only if the pending
    // events are processed below. The lambda refers to a local, so it must run before the test
    // ends.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);

    modGlobal::ProcessPendingMessages();

    EXPECT_TRUE(ran);
}

namespace {

// A collection that throws on a missing key, as ADO's Fields does. Having no dispatch interface,
// it shows that the lookup also works on a plain type with an Item method.
struct Fields {
    QMap<QString, Variant> values;
    Variant Item(const Variant &key) const
    {
        const auto it = values.find(key.toString());
        if (it == values.end()) throw com::ComError(3265, "ADODB.Fields", "Item not found");
        return *it;
    }
};

// The late-bound counterpart of Fields: its one member, Item, is found by name and called by
// number, and an unknown key raises error 5.
class Bag final : public com::IDispatchable {
public:
    QString typeName() const override { return QStringLiteral("Bag"); }
    com::DispId idOfName(const QString &name) const override
    {
        return name.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0 ? 1 : com::kDispIdUnknown;
    }
    Variant invoke(com::DispId id, com::DispKind, std::span<Variant> args) override
    {
        if (id != 1 || args.size() != 1) com::raiseError(com::vbErrNoSuchMember);
        const QString key = args[0].toString();
        // Hands out itself as an object. This needs a Bag owned by a shared_ptr, which is why the
        // test creates it with make_shared.
        if (key == QLatin1String("self")) return Variant(std::static_pointer_cast<com::IDispatchable>(shared_from_this()));
        if (key == QLatin1String("n")) return Variant(int32_t(4));
        throw com::ComError(5, "Bag", "missing");
    }
};

} // namespace

TEST(KeyedLookups, ValuesAndObjectsWithoutFailing)
{
    // Errors are pending per thread, so one left by an earlier test would spoil the isSet checks
    // below.
    com::Err().clear();
    Fields fields{{{QStringLiteral("Prezzo"), Variant(2.5)}}};
    Variant value;

    EXPECT_TRUE(modGlobal::TryGetCollectionValue(fields, Variant("Prezzo"), value));
    EXPECT_EQ(value, Variant(2.5));
    EXPECT_FALSE(modGlobal::TryGetCollectionValue(fields, Variant("Manca"), value));
    EXPECT_FALSE(com::Err().isSet());

    const com::DispatchPtr bag = std::make_shared<Bag>();
    EXPECT_TRUE(modGlobal::TryGetCollectionValue(bag, Variant("n"), value));
    EXPECT_EQ(value, Variant(int32_t(4)));

    com::DispatchPtr item;
    EXPECT_TRUE(modGlobal::TryGetCollectionObject(bag, Variant("self"), item));
    EXPECT_EQ(item, bag);
    EXPECT_FALSE(modGlobal::TryGetCollectionObject(bag, Variant("x"), item));
    EXPECT_FALSE(com::Err().isSet()) << "the failure is discarded by default";

    // The last argument turns off the discarding: the call still returns false instead of
    // throwing, but the error stays to be examined.
    EXPECT_FALSE(modGlobal::TryGetCollectionObject(bag, Variant("x"), item, false));
    EXPECT_EQ(com::Err().number, 5) << "kept pending on request";
    // Cleared by hand, so that the error kept on purpose doesn't reach the next test on this
    // thread.
    com::Err().clear();
}

TEST(ExpressionEvaluation, ArithmeticTextsAndTheirFailures)
{
    com::ScopedUserLocale italian(kItalian);
    struct Case { const char *expression; double value; bool fails; };
    // The power comes before Mod, so 1024 Mod 1000 gives 24. Text in quotes is converted where
    // arithmetic needs a number, True counts as -1 and a false comparison as 0. A failing
    // expression returns 0 as well, so the caller can tell the two apart only by the error text.
    const Case cases[] = {
        {"2*3+1", 7, false},
        {"(10 - 4) / 4", 1.5, false},
        {"2 ^ 10 Mod 1000", 24, false},
        {"\"12\" * 2", 24, false},
        {"True", -1, false},
        {"1 = 2", 0, false},
        {"2*", 0, true},
        {"\"abc\"", 0, true},
        {"Null", 0, true},
        {"1 / 0", 0, true},
        {"NonEsiste(3)", 0, true},
    };
    onFreshThread([&] {
        for (const Case &c : cases) {
            // A marker instead of an empty text, to prove that success leaves the caller's
            // variable alone and doesn't even clear it.
            QString error = QStringLiteral("untouched");
            EXPECT_DOUBLE_EQ(modOSWinUtil::EvalExpression(QString::fromUtf8(c.expression), error), c.value) << c.expression;
            if (c.fails) EXPECT_NE(error, QStringLiteral("untouched")) << c.expression;
            else EXPECT_EQ(error, QStringLiteral("untouched")) << c.expression;
        }
        QString error;
        modOSWinUtil::EvalExpression(QStringLiteral("\"abc\""), error);
        EXPECT_EQ(error, com::errorText(com::vbErrTypeMismatch)) << "a word is no number";
        error.clear();
        modOSWinUtil::EvalExpression(QStringLiteral("Null"), error);
        EXPECT_EQ(error, com::errorText(com::vbErrInvalidNull));
        error.clear();
        modOSWinUtil::EvalExpression(QStringLiteral("2*"), error);
        EXPECT_EQ(error, QStringLiteral("Prevista espressione")) << "the script's own syntax error";
    });
}

TEST(ExpressionEvaluation, ReachesNoObjectsFilesOrStatements)
{
    com::ScopedUserLocale italian(kItalian);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("creato.txt"));
    // If objects could be created, evaluating this would leave a file at the given path and return
    // the length of its name.
    const QString fileExpression = QStringLiteral("Len(CreateObject(\"Scripting.FileSystemObject\").CreateTextFile(\"%1\").Name)").arg(path);
    const QString denied = com::errorText(com::vbErrPermissionDenied);

    onFreshThread([&] {
        QString error;
        EXPECT_EQ(modOSWinUtil::EvalExpression(fileExpression, error), 0);
        // Only the beginning is compared, so further detail may follow the standard text.
        EXPECT_TRUE(error.startsWith(denied)) << error.toStdString();
        error.clear();
        // The doubled quotes put one script inside another. If it ran, n would be 5 and the next
        // expression would give 6.
        modOSWinUtil::EvalExpression(QStringLiteral("Eval(\"ExecuteGlobal(\"\"Dim n : n = 5\"\")\")"), error);
        EXPECT_TRUE(error.startsWith(denied)) << error.toStdString();
        error.clear();
        // An undeclared name counts as empty, which is 0 in a sum, so 1 shows that n was never
        // set.
        EXPECT_EQ(modOSWinUtil::EvalExpression(QStringLiteral("n + 1"), error), 1) << "no state survives a call";
        EXPECT_TRUE(error.isEmpty());
    });

    // Looks at the disk itself, since the returned 0 and the error text alone wouldn't prove that
    // no file was made.
    EXPECT_FALSE(QFile::exists(path));
}
