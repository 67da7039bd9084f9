#pragma once

// The cells of the first sheet of an .xlsx file, for the export tests: the
// file's zip entries read through zlib, the sheet's cells by reference
// ("A1") as "type:value" (s text, n number, b Boolean, d a number shown as
// a date).

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>

namespace kftest {

namespace detail {

inline uint32_t le32(const char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t le16(const char *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

/// The entry of a zip file, inflated; empty when it is not there.
inline QByteArray zipEntry(const QByteArray &zip, const QString &name)
{
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size()) return {};
    qsizetype at = qsizetype(le32(zip.constData() + end + 16));
    const int entries = le16(zip.constData() + end + 10);
    for (int i = 0; i < entries && at + 46 <= zip.size(); ++i) {
        const char *c = zip.constData() + at;
        const uint16_t method = le16(c + 10);
        const uint32_t packed = le32(c + 20);
        const uint32_t size = le32(c + 24);
        const uint16_t nameLength = le16(c + 28);
        const uint16_t extra = le16(c + 30);
        const uint16_t comment = le16(c + 32);
        const uint32_t local = le32(c + 42);
        const QString entryName = QString::fromUtf8(c + 46, nameLength);
        at += 46 + nameLength + extra + comment;
        if (entryName != name) continue;
        const char *l = zip.constData() + local;
        const char *data = l + 30 + le16(l + 26) + le16(l + 28);
        if (method == 0) return QByteArray(data, packed);
        QByteArray out(qsizetype(size), '\0');
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = packed;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = size;
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return out;
    }
    return {};
}

} // namespace detail

/// The first sheet's cells: "A1" -> "s:Codice", "B2" -> "n:12.5" ...
inline QHash<QString, QString> xlsxCells(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray zip = f.readAll();
    QStringList shared;
    QXmlStreamReader strings(detail::zipEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QHash<QString, QString> cells;
    QXmlStreamReader sheet(detail::zipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type, style;
    while (!sheet.atEnd()) {
        const auto token = sheet.readNext();
        if (token != QXmlStreamReader::StartElement) continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
            style = sheet.attributes().value(QLatin1String("s")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            if (type == QLatin1String("s")) cells.insert(ref, QStringLiteral("s:") + shared.value(v.toInt()));
            else if (type == QLatin1String("b")) cells.insert(ref, QStringLiteral("b:") + v);
            else cells.insert(ref, (style.isEmpty() ? QStringLiteral("n:") : QStringLiteral("d:")) + v);
        }
    }
    return cells;
}

/// The reference of a cell from 0-based row and column (up to column Z).
inline QString cellRef(int row, int column) { return QChar(u'A' + column) + QString::number(row + 1); }

} // namespace kftest
