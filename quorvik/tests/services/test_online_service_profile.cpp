// The on-line service's file: written as the settings window exports it,
// read back as its import takes it, headers anywhere in the file.

#include "quorvik/services/web/OnLineServiceProfile.h"

#include "com/ComError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace quorvik::web;

// Read in binary mode, so CR LF pairs and accented bytes reach the comparison unchanged. A file
// that does not open gives an empty array.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // WriteOnly by itself truncates, so a short case keeps no tail of a longer one written before
    // it to the same path.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

TEST(OnLineServiceProfileFile, ExportedAndImportedBackTheServiceComesBackWithItsScriptEndedByALineEnd)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(OnLineServiceProfileFileName(u"Prezzi più alti"_s));
    EXPECT_TRUE(path.endsWith(u"/OnLineService_Prezzi più alti.vbs"_s));
    EXPECT_EQ(OnLineServiceProfileFileName(QString()), u"OnLineService_.vbs"_s);

    WriteOnLineServiceProfile(path, {u"Prezzi più alti"_s, 1, true, u"' è così\r\nFunction ProcessPage(a, b, c)\r\nEnd Function"_s});
    // Each accented letter is one byte on disk (ù is F9, è is E8), where UTF-8 would take two. No
    // line end follows the script's last line.
    EXPECT_EQ(bytesOf(path), QByteArray("'#ServiceName=Prezzi pi\xF9 alti\r\n'#Type=1\r\n'#ScrollData=1\r\n"
                                        "' \xE8 cos\xEC\r\nFunction ProcessPage(a, b, c)\r\nEnd Function"));

    const ImportedOnLineServiceProfile read = ReadOnLineServiceProfile(path);
    EXPECT_EQ(read.name, u"Prezzi più alti"_s);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.scrollData, true);
    // The final CR LF is not in the file: the reading adds it, so a round trip changes a script
    // that lacked one.
    EXPECT_EQ(read.script, u"' è così\r\nFunction ProcessPage(a, b, c)\r\nEnd Function\r\n"_s);
}

TEST(OnLineServiceProfileFile, HeadersAreReadWhereverTheyStandAndTheirValuesAsTheImportTakesThem)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"OnLineService.vbs"_s);
    // An empty optional stands for a header that set nothing, which differs from a Type of 0. The
    // empty ServiceName is passed over and Uno wins over Due; an empty ScrollData is true. A line
    // that opens with '# and holds an = leaves the script even when its name is unknown or in the
    // wrong case; without the =, or after other text, it stays.
    const struct {
        const char *file;
        std::optional<QString> name;
        std::optional<int> type;
        std::optional<bool> scrollData;
        QString script;
    } cases[] = {
        {"'#ServiceName=\r\n'#ServiceName=Uno\r\n'#ServiceName=Due\r\n", u"Uno"_s, {}, {}, {}},
        // A lone LF ends no line: the header after it is part of the script.
        {"a\r'#Type=7x\r\nb\n'#Type=0\r\n'#Type=abc", {}, 0, {}, u"a\r\nb\n'#Type=0\r\n"_s},
        {"'#Type=7\r\n", {}, 7, {}, {}},
        {"'#ScrollData=\r\n", {}, {}, true, {}},
        {"'#ScrollData= No \r\n", {}, {}, false, {}},
        {"'#ScrollData=falso\r\n'#ScrollData=1\r\n", {}, {}, true, {}},
        {"x = 1 '#Nota=no\r\n'#Nota=altro\r\n'#a==b\r\n'# senza uguale\r\n", {}, {}, {},
         u"x = 1 '#Nota=no\r\n'# senza uguale\r\n"_s},
        {"'#servicename=minuscolo\r\n", {}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeBytes(path, QByteArray(c.file));
        const ImportedOnLineServiceProfile read = ReadOnLineServiceProfile(path);
        EXPECT_EQ(read.name, c.name);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.scrollData, c.scrollData);
        EXPECT_EQ(read.script, c.script);
    }
}

TEST(OnLineServiceProfileFile, AFileThatCannotBeReadOrWrittenRaisesItsError)
{
    QTemporaryDir folder;
    // Gives 0 when nothing is raised; an exception of another type passes through and fails the
    // test.
    const auto number = [](const std::function<void()> &attempt) {
        try {
            attempt();
        } catch (const com::ComError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { ReadOnLineServiceProfile(folder.filePath(u"assente.vbs"_s)); }), com::vbErrFileNotFound);
    // Here the folder "no" is what is absent, hence the path error and not the file one.
    EXPECT_EQ(number([&] { WriteOnLineServiceProfile(folder.filePath(u"no/qui.vbs"_s), {}); }), com::vbErrPathNotFound);
}

} // namespace
