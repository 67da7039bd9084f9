#include "quorvik/services/ConfigurationFile.h"

#include "quorvik/services/ProgramState.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kSettingsSection = u"Configuration"_s;

/// The runtime's error of a file operation that failed, described by the system's text.
[[noreturn]] void fileError(const QFile &f, int number)
{
    throw com::ComError(number, u"ConfigurationFile"_s, f.errorString() + u" ["_s + f.fileName() + u"]"_s);
}

/// The file's lines, each without its CR, LF or CR LF.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << line;
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

} // namespace

void WriteConfigurationFile(const QString &file)
{
    const auto pairs = vb::GetAllSettings(kProductName, kSettingsSection);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) fileError(out, com::vbErrPermissionDenied);
    if (pairs.empty()) com::raiseError(com::vbErrSubscript);
    QString text;
    for (const auto &[key, value] : pairs) text += key + u'=' + value + u"\r\n"_s;
    // The system's own code page, as every text file the program exchanges.
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(text);
    if (out.write(bytes) != bytes.size() || !out.flush()) fileError(out, com::vbErrDiskFull);
}

void ReadConfigurationFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) fileError(in, com::vbErrFileNotFound);
    QStringDecoder decode(QStringConverter::System);
    const QString text = decode(in.readAll());
    in.close();
    for (const QString &line : linesOf(text)) {
        const qsizetype p = line.indexOf(u'=');
        if (line.isEmpty() || p == line.size() - 1) continue;
        // A line without "=" is no setting, nor is one whose key is empty.
        if (p <= 0) com::raiseError(com::vbErrInvalidCall);
        const QString value = line.mid(p + 1);
        if (value.contains(u'='))
            throw com::ComError(com::vbErrInvalidCall, u"ReadFileConfiguration"_s,
                                u"Una variabile contiene il carattere =, non è possibile continuare"_s);
        vb::SaveSetting(kProductName, kSettingsSection, line.left(p), value);
    }
}

} // namespace quorvik
