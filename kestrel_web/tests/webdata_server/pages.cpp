/*
 * Answers one web data request at a time: Pages::answer inflates the body if needed, decodes it
 * from ANSI, splits it into parameters and data, and picks a method of Impl by page name. Reads go
 * from the archive through a recordset's XML to ansiSafeXml. Writes and deletes turn the posted
 * XML into RowValues, which the archive takes row by row. The file and message pages work on the
 * options' folder instead. The page methods let com::ComError through, because answer turns it
 * into an "ERR:" text.
 */
#include "pages.h"

#include "ado/Recordset.h"
#include "ado/Stream.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "xml/XmlDom.h"
#include "xml/XmlDomObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <zlib.h>

namespace webdata {

namespace {

// `ok` is true only if the stream's end was reached. On a truncated, damaged or empty body it is
// false, and what was inflated so far is still returned.
QByteArray inflateBody(const QByteArray &in, bool &ok)
{
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    QByteArray out;
    char buffer[16384];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        // Z_OK means there may be more to do. Once the input runs out before the stream's end, a
        // call that makes no progress returns Z_BUF_ERROR, so a truncated body also ends the loop.
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&zs);
    ok = rc == Z_STREAM_END;
    return out;
}

// The request's parameters, and its data after "|#|".
struct Request {
    QMap<QString, QString> params;
    QString data;
    // parse stores the names in lower case, so the lookup lowers its name too. A missing parameter
    // reads as an empty string, the same as one sent without a value.
    QString param(const char *name) const { return params.value(QString::fromLatin1(name).toLower()); }
    // Only "True", in any case, sets a flag; "1" does not.
    bool flag(const char *name) const { return param(name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }
};

// "Table=Items&#Query=a=b|#|<xml/>" gives table = "Items", query = "a=b" and the data "<xml/>".
// Only the first "|#|" separates, so the data may contain further ones.
Request parse(const QString &text)
{
    Request r;
    const qsizetype separator = text.indexOf(QLatin1String("|#|"));
    const QString params = separator < 0 ? text : text.left(separator);
    if (separator >= 0) r.data = text.mid(separator + 3);
    for (const QString &pair : params.split(QStringLiteral("&#"))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Splitting at the first '=' keeps later ones in the value. Pairs without '=' or without a
        // name are dropped, and a repeated name keeps its last value.
        if (eq > 0) r.params.insert(pair.left(eq).toLower(), pair.mid(eq + 1));
    }
    return r;
}

PageReply text(const QString &t) { return PageReply{.body = vb::toAnsi(t)}; }

QByteArray withoutDeclaration(QByteArray xml)
{
    // The declaration goes first and the line breaks after it next, so that the result starts at
    // the root element.
    if (xml.startsWith("<?xml")) xml.remove(0, xml.indexOf("?>") + 2);
    qsizetype breaks = 0;
    while (breaks < xml.size() && (xml[breaks] == '\n' || xml[breaks] == '\r')) ++breaks;
    return xml.mid(breaks);
}

// A value of a row document without schema, typed as the archive's column.
com::Variant typed(const QString &value, int adoType)
{
    // A column the archive does not know arrives here as type 0 and falls to the default, which
    // keeps the text.
    switch (adoType) {
    case ado::adBoolean: return com::Variant(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1") || value == QLatin1String("-1"));
    case ado::adDate:
    case ado::adDBTimeStamp: {
        com::Date d;
        QString iso = value;
        // The 'T' between date and time becomes a space for parseIsoDate: "2024-05-01T10:00:00" is
        // read as "2024-05-01 10:00:00". A value that cannot be parsed is passed on as text.
        iso.replace(QLatin1Char('T'), QLatin1Char(' '));
        if (com::parseIsoDate(iso, d)) return com::Variant(d);
        return com::Variant(value);
    }
    case ado::adCurrency: return com::Variant(com::Currency::fromDouble(value.toDouble()));
    case ado::adDouble:
    case ado::adSingle:
    case ado::adNumeric:
    case ado::adDecimal: return com::Variant(value.toDouble());
    // Integers travel as doubles too. Text that is no number, an empty value included, becomes 0.
    case ado::adInteger:
    case ado::adSmallInt:
    case ado::adTinyInt:
    case ado::adBigInt: return com::Variant(value.toDouble());
    default: return com::Variant(value);
    }
}

// A recordset's persisted XML in UTF-8 as the data access objects write it
// (a document object would parse it and write it out again, the same rows).
QByteArray persistedXml(ado::Recordset &rs)
{
    auto stream = ado::Stream::create();
    stream->setType(ado::adTypeBinary);
    stream->Open();
    rs.Save(com::Variant(com::DispatchPtr(stream)), ado::adPersistXML);
    // Read starts at the current position, so the stream is rewound to return the document from
    // its first byte.
    stream->setPosition(0);
    return stream->Read().rawArray()->bytes();
}

} // namespace

// Expects well-formed UTF-8, since the sequences are decoded by hand without validation. Markup is
// copied as it is; nothing is escaped except characters without an ANSI byte.
QByteArray ansiSafeXml(QByteArrayView utf8)
{
    // Most documents are ASCII: they go as they are. The rest is decoded and
    // encoded in one pass, without a text in between.
    qsizetype i = 0;
    while (i < utf8.size() && uint8_t(utf8[i]) < 0x80) ++i;
    if (i == utf8.size()) return utf8.toByteArray();
    QByteArray out;
    out.reserve(utf8.size() + 16);
    out.append(utf8.first(i));
    while (i < utf8.size()) {
        const uint8_t lead = uint8_t(utf8[i]);
        if (lead < 0x80) {
            out += char(lead);
            ++i;
            continue;
        }
        // The lead byte tells the sequence's length, and the mask below keeps its payload bits.
        // For "é" (C3 A9) the length is 2 and the mask 0x1F, so C3 gives 3, and (3 << 6) | 0x29 is
        // 0xE9.
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = lead & (0x7F >> length);
        // The bound on i + k stops a sequence cut off by the end of the input from reading past
        // it.
        for (int k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += length;
        // A code above 0xFFFF does not fit one QChar, so it goes straight to a reference: U+1F600
        // becomes "&#128512;".
        const int byte = code < 0x10000 ? vb::ansiByte(QChar(char16_t(code))) : -1;
        if (byte >= 0) out += char(byte);
        else out += "&#" + QByteArray::number(uint(code)) + ';';
    }
    return out;
}

// Holds what the constructor of Pages hands over and keeps nothing else between requests. The data
// pages dereference `archive` without a check, so it must not be null.
class Pages::Impl {
public:
    std::unique_ptr<Archive> archive;
    PageOptions options;

    PageReply validateService(const Request &r, bool aspx)
    {
        // Releasing a session is answered before the login is looked at, so it needs no user or
        // password.
        if (r.flag("ReleaseSession")) return text({});
        const bool probe = r.flag("WithoutAccess");
        // An empty text means acceptance; a refusal is a message. "WithoutAccess" skips the
        // comparison, which is otherwise exact in case for both user and password.
        if (!probe && !options.user.isEmpty()
            && (r.param("UserID") != options.user || r.param("Password") != options.password))
            return text(QStringLiteral("Utente o password non validi per l'archivio"));
        return text(aspx && options.netFormat ? QStringLiteral("Supported_ADONet=Complete") : QString());
    }

    PageReply getRecordset(const Request &r, bool aspx)
    {
        ado::RecordsetPtr rs = archive->query(r.param("Query"));
        // The table name matters only to the ADO.NET form below, where "*" is replaced by the name
        // "Table".
        const QString table = r.param("Table") == QLatin1String("*") ? QStringLiteral("Table") : r.param("Table");
        if (aspx && r.flag("NETFormat")) {
            std::vector<com::Variant> args{com::Variant(com::DispatchPtr(rs)), com::Variant(table), com::Variant(true)};
            const QString xml = com::invoke(com::CreateObject(QStringLiteral("Marrowick.ADOtoNet")),
                                            QStringLiteral("GetADONetRecordsetXML"), com::DispKind::Method, args)
                                    .toString();
            // The converter returns a QString, while ansiSafeXml reads UTF-8, hence the step in
            // between.
            return PageReply{.body = ansiSafeXml(xml.toUtf8())};
        }
        QByteArray xml = withoutDeclaration(persistedXml(*rs));
        if (aspx && r.flag("ExcludeXSLInfo")) {
            // Keeps only the rs:data element and drops the schema before it. The 10 is the length
            // of "</rs:data>": with `from` 500 and `to` 900, 410 bytes are taken, up to and
            // including the closing tag.
            const qsizetype from = xml.indexOf("<rs:data");
            const qsizetype to = xml.lastIndexOf("</rs:data>");
            xml = "<xml>" + xml.mid(from, to + 10 - from) + "</xml>";
        }
        return PageReply{.body = ansiSafeXml(xml)};
    }

    // The rows of a write or delete, in whichever form the pages were sent.
    QList<RowValues> rowsOf(const QString &table, const QString &document)
    {
        QList<RowValues> rows;
        ado::RecordsetPtr rs;
        // Three forms are told apart: an ADO.NET data set with its schema, a persisted recordset
        // with an "s:Schema", and bare "z:row" elements. The first two become a recordset and
        // share the loop at the end; the last returns its rows directly.
        if (document.startsWith(QLatin1String("<NewDataSet>"))) {
            // `end` is the position after the schema, whose closing tag has 12 characters, as has
            // "<NewDataSet>". If that tag starts at 300, `end` is 312 and the schema is the 300
            // characters from 12 on. The rest loses its last 13, "</NewDataSet>", so the document
            // must end exactly there, without a trailing line break.
            const qsizetype end = document.indexOf(QLatin1String("</xs:schema>")) + 12;
            std::vector<com::Variant> args{com::Variant(document.mid(12, end - 12)),
                                           com::Variant(QStringLiteral("<DocumentElement>") + document.mid(end).chopped(13)
                                                        + QStringLiteral("</DocumentElement>")),
                                           com::Variant(com::DispatchPtr(ado::Recordset::create()))};
            com::invoke(com::CreateObject(QStringLiteral("Marrowick.ADOtoNet")), QStringLiteral("GetADODBRstFromADONetXML"),
                        com::DispKind::Method, args);
            // The recordset is taken back from the argument list after the call, because the
            // converter delivers its result through that argument.
            rs = std::dynamic_pointer_cast<ado::Recordset>(args[2].toObject());
        } else {
            xml::DomDocument dom;
            // The error reaches the client as an "ERR:" text through answer.
            if (!dom.loadXML(document)) throw com::ComError(5, QStringLiteral("Pagina"), QStringLiteral("XML non valido: ") + dom.parseError());
            if (!dom.getElementsByTagName(QStringLiteral("s:Schema")).isEmpty()) {
                auto doc = com::CreateObject(QStringLiteral("MSXML.DOMDocument"));
                com::callMethod(doc, QStringLiteral("loadXML"), {com::Variant(document)});
                rs = ado::Recordset::create();
                rs->Open(com::Variant(doc));
            } else {
                // Without a schema: the attributes of each row, typed by the archive.
                const QMap<QString, int> types = archive->columnTypes(table);
                for (const xml::DomNode &row : dom.getElementsByTagName(QStringLiteral("z:row"))) {
                    // "rs:original" holds a changed row's values from before the change. Taken as
                    // a row, they would be written as well.
                    if (row.parentNode().nodeName() == QLatin1String("rs:original")) continue;
                    RowValues values;
                    for (const QString &name : row.attributeNames()) {
                        // Namespace declarations are listed among the attributes but are no
                        // columns.
                        if (name.startsWith(QLatin1String("xmlns"))) continue;
                        // Names are lowered both for the row and for the type lookup, which relies
                        // on columnTypes using lower-case keys.
                        values.insert(name.toLower(), typed(row.getAttribute(name), types.value(name.toLower())));
                    }
                    rows << values;
                }
                return rows;
            }
        }
        // An empty recordset has no first row to move to, so it returns before MoveFirst.
        if (rs->RecordCount() == 0) return rows;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            RowValues values;
            for (int i = 0; i < rs->Fields()->Count(); ++i)
                values.insert(rs->Fields()->Item(i)->Name().toLower(), rs->Fields()->Item(i)->Value());
            rows << values;
        }
        return rows;
    }

    PageReply setRecordset(const Request &r, const QString &table)
    {
        // Empty entries are skipped, so "Id,,Year" gives two keys. The names keep the case they
        // were sent in, while those in RowValues are lower case.
        const QStringList keys = r.param("IndexFields").split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The whole document is converted before the first write, so unreadable XML changes no
        // row.
        const QList<RowValues> rows = rowsOf(table, r.data);
        int inserted = 0, updated = 0;
        qint64 lastOid = 0;
        for (const RowValues &row : rows) {
            const qint64 oid = archive->write(table, keys, row);
            // A positive result of write counts as an insertion and is the new row's id; anything
            // else counts as an update.
            if (oid > 0) {
                ++inserted;
                lastOid = oid;
            } else {
                ++updated;
            }
        }
        // The reply's form depends on the number of rows sent. One row answers its new id, or
        // nothing if it was updated. Any other number answers "inserted,updated": two new rows and
        // one changed give "2,1", no rows give "0,0".
        if (rows.size() == 1) return text(lastOid > 0 ? QString::number(lastOid) : QString());
        return text(QStringLiteral("%1,%2").arg(inserted).arg(updated));
    }

    PageReply delRecordset(const Request &r, const QString &table)
    {
        const QStringList keys = r.param("IndexFields").split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Accepts the same document forms as a write; the keys say which values of each row
        // identify what to remove.
        for (const RowValues &row : rowsOf(table, r.data)) archive->remove(table, keys, row);
        return text({});
    }

    // ---- files and messages

    // A remote path below the pages' folder; ".." never leaves it.
    QString local(const QString &kind, const QString &remote, bool &valid)
    {
        // "a\b//c.txt" of kind "files" becomes "files/a/b/c.txt" below the folder; empty parts
        // vanish, and a leading slash with them. A path comes back even when `valid` is false, so
        // callers must test `valid` before they touch the disk.
        QString relative = remote;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        valid = !parts.contains(QStringLiteral(".."));
        return QDir(options.folder).filePath(kind + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    }

    PageReply setEmbeddedFile(const Request &r)
    {
        bool valid = true;
        // Any value of "AppTextInfoFile" selects the messages instead of the files. "Append" adds
        // to the message; other values replace it.
        const QString mode = r.param("AppTextInfoFile");
        const bool message = !mode.isEmpty();
        const QString path = local(message ? QStringLiteral("messages") : QStringLiteral("files"), r.param("FilePath"), valid);
        if (!valid) return text(QStringLiteral("ERR:Percorso non valido"));
        QDir().mkpath(QFileInfo(path).path());
        // A file sent without data is a deletion, and one that does not exist is no error. A
        // message without data is still written, as an empty one.
        if (!message && r.data.isEmpty()) {
            QFile::remove(path);
            return text({});
        }
        QFile file(path);
        const bool append = mode.compare(QLatin1String("Append"), Qt::CaseInsensitive) == 0;
        if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
            return text(QStringLiteral("ERR:Impossibile scrivere ") + r.param("FilePath"));
        // answer decoded the whole body from ANSI, so toAnsi turns the data back into bytes.
        // Binary files depend on the two conversions being exact inverses.
        file.write(vb::toAnsi(r.data));
        return text({});
    }

    PageReply getEmbeddedFile(const Request &r)
    {
        bool valid = true;
        if (!r.param("AppTextInfoFile").isEmpty()) {
            QFile file(local(QStringLiteral("messages"), r.param("FilePath"), valid));
            if (!valid) return text(QStringLiteral("ERR:Percorso non valido"));
            // A message that cannot be opened reads as empty rather than as an error, unlike a
            // file below.
            return text(file.open(QIODevice::ReadOnly) ? vb::fromAnsi(file.readAll()) : QString());
        }
        const QString path = local(QStringLiteral("files"), r.param("FilePath"), valid);
        if (!valid) return text(QStringLiteral("ERR:Percorso non valido"));
        if (r.flag("OnlyInfo")) {
            const auto line = [](const QFileInfo &f, bool withName) {
                // A single file gives "INF:1234,05/03/2024 14:07:09"; in a listing ",name"
                // follows.
                return QStringLiteral("INF:%1,%2").arg(f.size()).arg(f.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                       + (withName ? QLatin1Char(',') + f.fileName() : QString());
            };
            const QFileInfo info(path);
            if (info.isFile()) return text(line(info, false));
            QStringList lines;
            const QDir folder = info.isDir() ? QDir(path) : info.dir();
            const QStringList filter = info.isDir() ? QStringList{} : QStringList{info.fileName()};
            for (const QFileInfo &f : folder.entryInfoList(filter, QDir::Files, QDir::Name)) lines << line(f, true);
            // Nothing there is the end of the listing, as a size of 0 tells
            // the stub: the library asks this of a file it is about to store.
            if (lines.isEmpty()) return text(QStringLiteral("INF:0,0"));
            return text(lines.join(QStringLiteral("\r\n")));
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return PageReply{.contentType = "text/html", .body = vb::toAnsi(QStringLiteral("ERR:File [") + r.param("FilePath") + QStringLiteral("] non trovato"))};
        }
        // The bytes go out as stored, without text conversion.
        return PageReply{.contentType = "application/octet-stream", .body = file.readAll()};
    }

    PageReply moveEmbeddedFile(const Request &r)
    {
        bool fromValid = true, toValid = true;
        const QString from = local(QStringLiteral("files"), r.param("FilePath"), fromValid);
        const QString to = local(QStringLiteral("files"), r.param("DestinationPath"), toValid);
        if (!fromValid || !toValid) return text(QStringLiteral("ERR:Percorso non valido"));
        QDir().mkpath(QFileInfo(to).path());
        // QFile::rename does not replace an existing file, so the destination has to be gone
        // first.
        QFile::remove(to);
        if (!QFile::rename(from, to)) return text(QStringLiteral("ERR:Impossibile spostare ") + r.param("FilePath"));
        return text({});
    }
};

Pages::Pages(std::unique_ptr<Archive> archive, PageOptions options) : d(std::make_unique<Impl>())
{
    d->archive = std::move(archive);
    d->options = std::move(options);
}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
Pages::~Pages() = default;

// `compressed` and `decoded` are set before the first return, so the caller has them for refused
// requests too. After a failed inflation `decoded` holds the part that could be read.
PageReply Pages::answer(const QString &page, const QString &extension, const QByteArray &body, QString &decoded,
                        bool &compressed)
{
    const bool aspx = extension.compare(QLatin1String(".ASPX"), Qt::CaseInsensitive) == 0;
    // A body in clear begins with its first parameter; any other is deflated.
    compressed = !body.startsWith("AppName=");
    bool ok = true;
    decoded = vb::fromAnsi(compressed ? inflateBody(body, ok) : body);
    if (aspx && !d->options.aspxPages)
        return PageReply{.status = 404, .contentType = "text/html", .body = "<html><body>404 - Pagina non trovata</body></html>"};
    if (!ok) return text(QStringLiteral("Richiesta non leggibile (compressione non valida)"));
    const Request r = parse(decoded);
    PageReply reply;
    try {
        // The lowered name only selects the page. The "set_" and "del_" pages take their table
        // from `page` itself to keep its case: "Set_Items" writes to "Items".
        const QString name = page.toLower();
        if (name == QLatin1String("validateservice")) reply = d->validateService(r, aspx);
        else if (name == QLatin1String("getrecordset")) reply = d->getRecordset(r, aspx);
        else if (name == QLatin1String("setrecordset")) reply = d->setRecordset(r, r.param("Table"));
        else if (name.startsWith(QLatin1String("set_"))) reply = d->setRecordset(r, page.mid(4));
        else if (name == QLatin1String("delrecordset")) reply = d->delRecordset(r, r.param("Table"));
        else if (name.startsWith(QLatin1String("del_"))) reply = d->delRecordset(r, page.mid(4));
        else if (name == QLatin1String("tablecheckupdate")) {
            d->archive->checkTable(r.param("Table"), r.param("Fields"), r.param("Indexes"));
            reply = text({});
        } else if (name == QLatin1String("setembeddedfile")) reply = d->setEmbeddedFile(r);
        else if (name == QLatin1String("getembeddedfile")) reply = d->getEmbeddedFile(r);
        else if (name == QLatin1String("moveembeddedfile")) reply = d->moveEmbeddedFile(r);
        else reply = PageReply{.status = 404, .contentType = "text/html", .body = "<html><body>404</body></html>"};
    } catch (const com::ComError &e) {
        // A page's failure is its text, as a server page writes its error.
        reply = text(QStringLiteral("ERR:") + e.description());
    }
    // Only replies that get this far are marked for deflating; the two early returns above go out
    // in clear.
    reply.compress = compressed;
    return reply;
}

} // namespace webdata
