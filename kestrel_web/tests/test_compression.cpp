// The entry object's compression engines and switches, on the two engines
// as the library registers them: the streams they make are zlib's, and an
// engine taken out of the registry shows as missing.

#include "kestrel_web/clsKestrelWeb.h"
#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/modZLibTools_p.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Dispatchable.h"
#include "com/Runtime.h"
#include "net/InetControl.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

using namespace kweb;

namespace {

// The bytes a compressed text stands for, inflated by zlib itself.
QByteArray inflated(const QString &compressed)
{
    // The compressed text holds one character for each byte of the stream, so converting it to
    // ANSI gives back the bytes zlib has to read.
    const QByteArray in = vb::toAnsi(compressed);
    // The braces set the whole struct to zero. inflateInit reads the allocator fields, where null
    // means zlib's own functions, and the input fields, so they must not hold leftovers.
    z_stream zs{};
    inflateInit(&zs);
    // The const_cast is there because next_in is declared as a pointer to writable bytes; inflate
    // only reads through it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    QByteArray out;
    char buffer[4096];
    int rc;
    // One round gives at most 4096 bytes. The 17920 bytes of the longest text need five: four full
    // buffers make 16384 and the fifth brings 1536 with the end of the stream. A stream cut short
    // runs out of input and leaves the loop with another code than Z_OK.
    do {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // avail_out is what remains free, so the difference is what this round wrote; the last
        // round usually fills just part of the buffer.
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&zs);
    // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(rc, Z_STREAM_END) << "not a whole zlib stream";
    return out;
}

// Each case runs on a thread of its own, whose engine objects and switch
// are its own: nothing kept by an earlier case hides a missing engine.
template <class F>
void onFreshThread(F &&f)
{
    // The join before returning is what lets the callers capture their locals by reference. An
    // exception leaving the function would end the process, so the cases catch ComError inside.
    std::thread t(std::forward<F>(f));
    t.join();
}

// The factory registry is shared by the whole process while the tests remove and replace entries
// in it. Registering again in TearDown repairs it even when a test stops early, and re-registering
// what is still there does no harm to the next one.
class Engines : public ::testing::Test {
protected:
    void TearDown() override
    {
        engines::registerCompressionEngines();
        engines::registerADOtoNet();
    }
};

} // namespace

TEST_F(Engines, BothEnginesWriteTheTextsZlibStreamOneCharacterPerByte)
{
    QString allBytes;
    // Converted one byte at a time, so the text has exactly 256 characters, one for each byte
    // value, also for bytes above 127 where char may be negative.
    for (int b = 0; b < 256; ++b) allBytes += vb::fromAnsi(QByteArray(1, char(b)));
    // The lengths sit around an input piece of 16384 characters. The fourth text has 16383 + 2 =
    // 16385, which puts the euro sign last in the first piece and leaves the c alone for the
    // second, so a piece lost or joined wrongly would show.
    const QString texts[] = {
        QString(),
        QStringLiteral("TEST"),
        QString(16384, QLatin1Char('a')),              // one input call, which also finishes
        QString(16383, QLatin1Char('b')) + QStringLiteral("€c"),  // a second input call of one character
        allBytes.repeated(70),                          // every byte, 0 and 128 to 255 included
        QStringLiteral("Prezzo: 12,50 € - caffè"),
    };
    for (bool maker : {true, false}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(testing::Message() << (maker ? "maker" : "Java") << " engine, " << text.size() << " characters");
            modZLibTools::SetUseNetCOMWrapper(maker);

            const QString compressed = modZLibTools::CompressText(text);

            // The comparison is with the ANSI bytes of the text and not with UTF-8, where the euro
            // sign and the accented letters would take more than one byte.
            EXPECT_EQ(inflated(compressed), vb::toAnsi(text));
            EXPECT_EQ(vb::fromAnsi(vb::toAnsi(compressed)), compressed) << "every character stands for one byte";
            // Just the look at the first character is skipped for the empty text. It must still
            // compress to a complete stream, because inflated() demands the stream's end for it as
            // well.
            if (!text.isEmpty()) {
                EXPECT_EQ(compressed.left(1), vb::fromAnsi("\x78")) << "a zlib header";
            }
        }
    }
}

TEST_F(Engines, AMissingEngineRaisesItsOwnErrorWithTheEnginesName)
{
    struct Case {
        bool maker;
        const char *progId;
        const char *suffix;
    };
    const Case cases[] = {
        {true, engines::kZLibObjProgId, " (COM Wrapper.Net - ZLib Compression)"},
        {false, engines::kJavaDeflater, " (Java Monikers - ZLib Compression)"},
    };
    for (const Case &c : cases) {
        // Taken out before the thread starts, so the engine is already gone when the new thread
        // first tries to make it.
        com::unregisterFactory(QString::fromLatin1(c.progId));
        onFreshThread([&] {
            // Set inside the thread, because the switch belongs to the thread and a value set
            // outside would not reach it.
            modZLibTools::SetUseNetCOMWrapper(c.maker);
            try {
                modZLibTools::CompressText(QStringLiteral("dati"));
                ADD_FAILURE() << "compressed without " << c.progId;
            } catch (const com::ComError &e) {
                EXPECT_EQ(e.number(), com::vbErrCantCreateObject);
                EXPECT_TRUE(e.description().endsWith(QString::fromLatin1(c.suffix))) << e.description().toStdString();
            }
        });
        // Put back at the end of each round, so that the second case lacks its own engine alone.
        engines::registerCompressionEngines();
    }
}

TEST_F(Engines, ThePresenceTestsAnswerWithoutRaisingAndAFailingEngineIsNoEngine)
{
    class FailingZLib final : public com::Dispatchable<FailingZLib> {
    public:
        static const com::DispatchTable<FailingZLib> &dispatchTable()
        {
            // A function-local static, so the table is built once, at the first call, and the
            // reference returned stays valid afterwards.
            static const auto t = com::DispatchTable<FailingZLib>("ZLibObj").method("CompressString", &FailingZLib::compress);
            return t;
        }
        QString compress(com::Variant &) { throw com::ComError(int32_t(0x80004005), QStringLiteral("ZLib"), QStringLiteral("guasto")); }
    };
    auto &web = clsKestrelWeb::Default();
    EXPECT_TRUE(web.TestNetCOMWrapperForCompression());
    EXPECT_TRUE(web.TestJavaMonikersForCompression());

    // Registering under the same ProgID puts this factory in the engine's place. The test answered
    // true on this thread a moment ago and must now answer false, so it cannot rely on that
    // earlier result.
    com::registerFactory(QString::fromLatin1(engines::kZLibObjProgId),
                         [] { return com::DispatchPtr(std::make_shared<FailingZLib>()); });
    EXPECT_FALSE(web.TestNetCOMWrapperForCompression()) << "installed, but it cannot compress";
    // The deflater is still registered at this point. The Java test fails all the same, so it
    // needs the date class too and not just the class that compresses.
    com::unregisterFactory(QString::fromLatin1(engines::kJavaDate));
    EXPECT_FALSE(web.TestJavaMonikersForCompression());
}

TEST_F(Engines, TheCompressionTypeSwitchesTheEngineAndANewEntryObjectTestsAgain)
{
    // The constructor picks the engine for the thread, so the test starts on a new one, where no
    // earlier case has set the switch.
    onFreshThread([] {
        clsKestrelWeb web;
        EXPECT_EQ(web.CompressionType(), krctNetCOMWrapperNet) << "the maker's engine works";

        web.setCompressionType(krctJavaMonikers);
        EXPECT_EQ(web.CompressionType(), krctJavaMonikers);
        EXPECT_FALSE(modZLibTools::UseNetCOMWrapper());
        web.TestNetCOMWrapperForCompression();
        EXPECT_EQ(web.CompressionType(), krctJavaMonikers) << "a test leaves the switch alone";

        // One refused value has a name in the enumeration and the other has none, so the setter
        // checks which engines it supports and not merely the range.
        for (int32_t refused : {int32_t(krctPHP), int32_t(7)}) {
            try {
                web.setCompressionType(refused);
                ADD_FAILURE() << "took " << refused;
            } catch (const com::ComError &e) {
                EXPECT_EQ(e.number(), int32_t(0x80040000) + 105);
                EXPECT_EQ(e.source(), QStringLiteral("KestrelWeb"));
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsKestrelWeb] - ")));
                EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\rMetodo di compressione non suppportato")));
            }
            // The check on the value has to come before the switch is written; otherwise the
            // refused value or a default would be read here.
            EXPECT_EQ(web.CompressionType(), krctJavaMonikers) << "unchanged by a refused value";
        }

        // Creating the second object is enough to change what the first reports: its constructor
        // tests the engines again and overwrites the Java choice made above.
        clsKestrelWeb second;
        EXPECT_EQ(web.CompressionType(), krctNetCOMWrapperNet) << "the switch is the thread's, tested again";
    });

    // The registry belongs to the process, unlike the switch, so removing the engine here is seen
    // by the thread started next.
    com::unregisterFactory(QString::fromLatin1(engines::kZLibObjProgId));
    onFreshThread([] {
        clsKestrelWeb web;
        EXPECT_EQ(web.CompressionType(), krctJavaMonikers) << "without the maker's engine";
        // The constructor tests the engines, the setter does not: it takes the maker's engine
        // although its factory is gone. A failure would come when something is compressed.
        web.setCompressionType(krctNetCOMWrapperNet);
        EXPECT_EQ(web.CompressionType(), krctNetCOMWrapperNet) << "written untested";
    });
}

TEST_F(Engines, TheEntryObjectIsMadeByItsNameAndKnowsItsOwnFile)
{
    // From here on the object is reached by names alone, as a late-bound caller would, so the test
    // also covers the names in its dispatch table.
    com::DispatchPtr made = com::CreateObject(QStringLiteral("KestrelWeb.clsKestrelWeb"));
    ASSERT_NE(dynamic_cast<itfWebLibrary *>(made.get()), nullptr) << "what the forms library asks for";
    com::letProperty(made, QStringLiteral("CompressionType"), com::Variant(int32_t(krctJavaMonikers)));
    EXPECT_EQ(com::getProperty(made, QStringLiteral("CompressionType")).toLong(), krctJavaMonikers);
    com::letProperty(made, QStringLiteral("DisableADOtoNet"), com::Variant(true));
    EXPECT_FALSE(com::callMethod(made, QStringLiteral("TestNetCOMWrapperForADOtoNet")).toBool())
        << "a converter switched off is not in use";
    // With the switch off again the converter's test answers true, so the false before it came
    // from the switch and not from a missing converter.
    com::letProperty(made, QStringLiteral("DisableADOtoNet"), com::Variant(false));
    EXPECT_TRUE(com::callMethod(made, QStringLiteral("TestNetCOMWrapperForADOtoNet")).toBool());

    // The name, the absolute path and the existence are checked apart, so a bare file name or a
    // path put together wrongly would each be caught.
    const QString file = com::callMethod(made, QStringLiteral("GetModuleFileName")).toString();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("libKestrelWeb.so"));
    EXPECT_TRUE(QFileInfo(file).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(TransferControls, WhatACallerGivesIsTurnedIntoItsControl)
{
    net::InetControl inet;
    QObject host;
    // A child of host, which owns and deletes it. The test finds it again through its parent, so
    // it needs no delete of its own.
    auto *hosted = new net::InetControl(&host);
    QObject nothingInside;

    // Addresses are compared, because the caller's events and settings are on that very object and
    // a copy or a new control would not do.
    EXPECT_EQ(&modWeb::GetTransferControl(&inet), &inet);
    EXPECT_EQ(&modWeb::GetTransferControl(&host), hosted) << "a host's wrapper answers through its control";
    struct Case {
        QObject *given;
        int32_t number;
    };
    // Two different failures: null is no object at all, while a plain QObject is an object with no
    // control inside, which is reported as a missing member.
    for (const Case c : {Case{nullptr, com::vbErrObjectNotSet}, Case{&nothingInside, com::vbErrNoSuchMember}}) {
        try {
            modWeb::GetTransferControl(c.given);
            ADD_FAILURE() << "a control out of nothing";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    EXPECT_NO_THROW(modWeb::CancelTransfer(&inet)) << "nothing to cancel is no failure";

    const auto own = modWeb::LibraryControl();
    EXPECT_EQ(modWeb::LibraryControl(), own) << "made once";
    EXPECT_EQ(own->objectName(), QStringLiteral("Inet"));
    modWeb::UnloadSupportForm();
    EXPECT_NE(modWeb::LibraryControl(), own) << "made again after the support object went";
}
