/*
 * Writes an on-line service to a script file and reads it back, with the settings held in comment
 * lines ahead of the script. The reader judges each line by itself, so a header line is recognised
 * wherever it stands, and lines of other kinds are gathered as script. A file that cannot be
 * opened raises an error that tells a missing path or file from a refused one.
 */
#include "quorvik/services/web/OnLineServiceProfile.h"

#include "quorvik/services/Configuration.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace quorvik::web {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The number at the start of a text ("12abc" 12), 0 when it starts with none.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    // The sign is accepted so that the -1 written for "no type chosen" reads back as -1. A sign
    // without digits, or a number too large for an int, fails in toInt and gives 0.
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
    while (end < t.size() && t[end].isDigit()) ++end;
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString OnLineServiceProfileFileName(const QString &serviceName)
{
    return QStringLiteral("OnLineService_") + serviceName + QStringLiteral(".vbs");
}

void WriteOnLineServiceProfile(const QString &path, const OnLineServiceProfile &profile)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        com::raiseError(QFileInfo(path).dir().exists() ? com::vbErrPermissionDenied : com::vbErrPathNotFound);
    // The script follows the headers as it is, with no line end added. The reader ends each line
    // with CR LF, so a script whose last line lacked one comes back with it.
    const QString text = QStringLiteral("'#ServiceName=") + profile.name + kCrLf + QStringLiteral("'#Type=")
                         + QString::number(profile.type) + kCrLf + QStringLiteral("'#ScrollData=")
                         + (profile.scrollData ? QStringLiteral("1") : QStringLiteral("0")) + kCrLf + profile.script;
    if (file.write(vb::toAnsi(text)) < 0) com::raiseError(com::vbErrPermissionDenied);
}

ImportedOnLineServiceProfile ReadOnLineServiceProfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        com::raiseError(QFileInfo::exists(path) ? com::vbErrPermissionDenied : com::vbErrFileNotFound);
    const QString text = vb::fromAnsi(file.readAll());
    ImportedOnLineServiceProfile read;
    // CR LF or a lone CR ends a line (a lone LF stays in it); a last line
    // without an end counts too.
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf(u'\r', at);
        const QString line = end < 0 ? text.mid(at) : text.mid(at, end - at);
        at = end < 0 ? text.size() : end + 1;
        // The LF of a CR LF pair is skipped here; otherwise "a\r\nb" would give a second line
        // starting with LF, and a header there would go unrecognised.
        if (end >= 0 && at < text.size() && text[at] == u'\n') ++at;

        const qsizetype equals = line.indexOf(u'=');
        if (!line.startsWith(QLatin1String("'#")) || equals < 0) {
            read.script += line + kCrLf;
            continue;
        }
        // For "'#Type=3" the equals sign is at 6, so the key is the 4 characters from 2, "Type",
        // and the value is "3". Further equals signs stay in the value. A header with another key
        // is dropped: it reaches neither the result nor the script.
        const QString key = line.mid(2, equals - 2), value = line.mid(equals + 1);
        if (key == QLatin1String("ServiceName")) {
            if (!read.name || read.name->isEmpty()) read.name = value;
        } else if (key == QLatin1String("Type")) {
            read.type = leadingNumber(value);
        } else if (key == QLatin1String("ScrollData")) {
            read.scrollData = SettingToBoolean(value);
        }
    }
    return read;
}

} // namespace quorvik::web
