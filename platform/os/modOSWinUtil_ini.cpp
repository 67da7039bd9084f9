#include "os/modOSWinUtil_ini.h"

#include "os/modOSWinUtil.h"

#include "com/Runtime.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace modOSWinUtil {

namespace {

constexpr qsizetype kMaxValueLength = 32767;

/// The lines of an INI file and where its sections and keys are.
class IniLines {
public:
    explicit IniLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return;
        const QString text = vb::fromAnsi(file.readAll());
        m_crlf = text.contains(QLatin1String("\r\n"));
        m_lines = text.split(QLatin1Char('\n'));
        for (QString &line : m_lines) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        }
        // A final line break leaves one empty piece behind; it is not a line.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    }

    /// The index of the section's header line.
    std::optional<qsizetype> section(const QString &name) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString header = sectionName(m_lines.at(i));
            if (!header.isNull() && header.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
        }
        return std::nullopt;
    }

    /// The index past the section's last line.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < m_lines.size() && sectionName(m_lines.at(i)).isNull()) ++i;
        return i;
    }

    /// The index of the key's line inside the section.
    std::optional<qsizetype> key(qsizetype header, const QString &name) const
    {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            QString lineKey;
            if (splitKey(m_lines.at(i), lineKey, nullptr) && lineKey.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }

    /// The keys of the section by case-folded name with their values; the
    /// first line of a key wins, as the lookup of a single key finds it.
    QHash<QString, QString> entries(qsizetype header) const
    {
        QHash<QString, QString> out;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            QString lineKey, value;
            if (!splitKey(m_lines.at(i), lineKey, &value)) continue;
            const QString folded = lineKey.toCaseFolded();
            if (!out.contains(folded)) out.insert(folded, value.left(kMaxValueLength));
        }
        return out;
    }

    QString value(qsizetype line) const
    {
        QString lineKey, value;
        splitKey(m_lines.at(line), lineKey, &value);
        return value;
    }

    QStringList &lines() { return m_lines; }

    bool save(const QString &path) const
    {
        const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString text;
        for (const QString &line : m_lines) text += line + eol;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        const QByteArray bytes = vb::toAnsi(text);
        if (file.write(bytes) != bytes.size()) return false;
        return file.commit();
    }

private:
    /// The name of a "[section]" line; a null text for any other line.
    static QString sectionName(const QString &line)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('['))) return {};
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) return {};
        return t.mid(1, close - 1).trimmed();
    }

    /// A "key=value" line; comments (";") and lines without "=" are not keys.
    static bool splitKey(const QString &line, QString &key, QString *value)
    {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return false;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq < 0) return false;
        key = t.left(eq).trimmed();
        if (value) {
            QString v = t.mid(eq + 1).trimmed();
            if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
                && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            *value = v;
        }
        return true;
    }

    QStringList m_lines;
    bool m_crlf = false;
};

/// A file name without a folder names a file of the system's configuration
/// folder, never one of the working folder.
QString iniPath(const QString &file)
{
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))) return file;
    return GetConfigurationFolder() + QLatin1Char('/') + file;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

/// A section or key name that would be read as something else: a line break
/// starts a new line, "]" ends a section name early, "=" ends a key name, and
/// a key that starts as a comment or a section header is no key.
bool unwritableName(const QString &section, const QString &key)
{
    const QString k = key.trimmed();
    return hasLineBreak(section) || section.contains(QLatin1Char(']')) || hasLineBreak(key)
        || k.isEmpty() || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';'))
        || k.startsWith(QLatin1Char('['));
}

/// The value as the line holds it: reading trims blanks and takes off one
/// pair of enclosing quotes, so a value that would lose either is enclosed
/// in double quotes itself.
QString storedValue(const QString &value)
{
    const bool blanks = value != value.trimmed();
    const bool enclosed = value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front();
    return blanks || enclosed ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    IniLines ini(iniPath(file));
    const auto header = ini.section(section);
    if (!header) return defaultValue.left(kMaxValueLength);
    const auto line = ini.key(*header, key);
    if (!line) return defaultValue.left(kMaxValueLength);
    return ini.value(*line).left(kMaxValueLength);
}

QString IniSection::value(const QString &key, const QString &defaultValue) const
{
    const auto it = m_values.constFind(key.trimmed().toCaseFolded());
    return it == m_values.constEnd() ? defaultValue.left(kMaxValueLength) : *it;
}

IniSection ReadIniSection(const QString &file, const QString &section)
{
    IniSection read;
    IniLines ini(iniPath(file));
    if (const auto header = ini.section(section)) read.m_values = ini.entries(*header);
    return read;
}

bool WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (file.isEmpty() || section.trimmed().isEmpty()) return false;
    // What is written must read back as the same single value: names and
    // values that would make other lines are refused.
    if (!key.isEmpty() && (unwritableName(section, key) || hasLineBreak(value))) return false;
    if (key.isEmpty() && unwritableName(section, QStringLiteral("-"))) return false;
    const QString path = iniPath(file);
    IniLines ini(path);
    QStringList &lines = ini.lines();
    const auto header = ini.section(section);

    if (key.isEmpty()) {
        if (!header) return true;
        lines.erase(lines.begin() + *header, lines.begin() + ini.sectionEnd(*header));
        return ini.save(path);
    }

    const QString entry = key.trimmed() + QLatin1Char('=') + storedValue(value);
    if (!header) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(entry);
    } else if (const auto line = ini.key(*header, key)) {
        // The same line again: the file is left alone (no rewrite, no flush
        // to disk), as a start that records its settings every time expects.
        if (lines.at(*line) == entry) return true;
        lines[*line] = entry;
    } else {
        // After the section's last key, before the blank lines that separate it from the next.
        qsizetype at = ini.sectionEnd(*header);
        while (at > *header + 1 && lines.at(at - 1).trimmed().isEmpty()) --at;
        lines.insert(at, entry);
    }
    return ini.save(path);
}

} // namespace modOSWinUtil
