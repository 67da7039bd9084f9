#include "net/MimeMessage.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace net {

namespace {

QString decodeCharset(const QByteArray &bytes, const QByteArray &charset)
{
    QStringDecoder decoder(charset.isEmpty() ? QByteArray("UTF-8").constData() : charset.constData());
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Latin1);
    return decoder.decode(bytes);
}

QByteArray decodeQuotedPrintable(const QByteArray &in, bool headerForm)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        if (ch == '=' ) {
            if (i + 1 < in.size() && (in[i + 1] == '\n' || in[i + 1] == '\r')) { // soft line break
                ++i;
                if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
                continue;
            }
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok && i + 2 < in.size()) {
                out += char(v);
                i += 2;
                continue;
            }
        }
        out += (headerForm && ch == '_') ? ' ' : ch;
    }
    return out;
}

// Splits the header block at its end; the body follows the first empty line.
void splitHead(const QByteArray &raw, QByteArray &head, QByteArray &body)
{
    qsizetype at = raw.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    const qsizetype lf = raw.indexOf("\n\n");
    if (lf >= 0 && (at < 0 || lf < at)) {
        at = lf;
        skip = 2;
    }
    if (raw.startsWith("\r\n") || raw.startsWith('\n')) { // no headers at all
        head.clear();
        body = raw.mid(raw.startsWith("\r\n") ? 2 : 1);
        return;
    }
    if (at < 0) {
        head = raw;
        body.clear();
        return;
    }
    head = raw.left(at);
    body = raw.mid(at + skip);
}

QByteArray attributeValue(const QByteArray &value, const QByteArray &name, bool &extended)
{
    // name="value", name=value, name*=charset''percent-encoded, or the
    // continuations name*0=..., name*1*=...
    extended = false;
    QByteArray joined;
    bool found = false;
    const QList<QByteArray> items = value.split(';');
    for (int i = 1; i < items.size(); ++i) {
        const QByteArray item = items[i].trimmed();
        const qsizetype eq = item.indexOf('=');
        if (eq <= 0) continue;
        QByteArray key = item.left(eq).trimmed().toLower();
        QByteArray v = item.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        bool star = key.endsWith('*');
        if (star) key.chop(1);
        const qsizetype section = key.indexOf('*');
        if (section >= 0) key = key.left(section);
        if (key != name) continue;
        found = true;
        extended = extended || star;
        joined += v;
    }
    return found ? joined : QByteArray();
}

} // namespace

QString decodeHeaderText(const QByteArray &value)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([bBqQ])\?([^?]*)\?=)"));
    const QString text = QString::fromLatin1(value);
    QString out;
    qsizetype last = 0;
    bool previousWasWord = false;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString between = text.mid(last, m.capturedStart() - last);
        // Blanks between two encoded words are not part of the text.
        if (!(previousWasWord && between.trimmed().isEmpty())) out += decodeCharset(between.toLatin1(), "UTF-8");
        const QByteArray charset = m.captured(1).toLatin1();
        const QByteArray payload = m.captured(3).toLatin1();
        const QByteArray bytes = m.captured(2).compare(u"b", Qt::CaseInsensitive) == 0
                                     ? QByteArray::fromBase64(payload)
                                     : decodeQuotedPrintable(payload, true);
        out += decodeCharset(bytes, charset);
        last = m.capturedEnd();
        previousWasWord = true;
    }
    out += decodeCharset(text.mid(last).toLatin1(), "UTF-8");
    return out;
}

MimeMessage MimeMessage::parse(const QByteArray &raw)
{
    MimeMessage m;
    QByteArray head, body;
    splitHead(raw, head, body);
    for (const QByteArray &line : head.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r')) l.chop(1);
        if (l.isEmpty()) continue;
        if ((l[0] == ' ' || l[0] == '\t') && !m.m_headers.empty()) {
            m.m_headers.back().second += ' ' + l.trimmed();
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0) continue;
        m.m_headers.emplace_back(l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed());
    }

    const QString type = m.contentType();
    if (type.startsWith(u"multipart/")) {
        const QByteArray boundary = m.parameter(QStringLiteral("content-type"), QStringLiteral("boundary")).toLatin1();
        if (!boundary.isEmpty()) {
            const QByteArray dash = "--" + boundary;
            qsizetype pos = body.indexOf(dash);
            while (pos >= 0) {
                qsizetype start = body.indexOf('\n', pos);
                if (start < 0 || body.mid(pos + dash.size(), 2) == "--") break;
                ++start;
                qsizetype next = body.indexOf("\n" + dash, start);
                if (next < 0) next = body.size();
                QByteArray part = body.mid(start, next - start);
                if (part.endsWith('\r')) part.chop(1);
                m.m_parts.push_back(parse(part));
                pos = next < body.size() ? next + 1 : -1;
            }
        }
        return m;
    }
    const QByteArray encoding = m.header(QStringLiteral("content-transfer-encoding")).trimmed().toLower().toLatin1();
    if (encoding == "base64") m.m_body = QByteArray::fromBase64(body);
    else if (encoding == "quoted-printable") m.m_body = decodeQuotedPrintable(body, false);
    else m.m_body = body;
    if (type == u"message/rfc822") m.m_parts.push_back(parse(m.m_body));
    return m;
}

QString MimeMessage::header(const QString &name) const
{
    const QByteArray key = name.toLower().toLatin1();
    for (const auto &[n, v] : m_headers)
        if (n == key) return decodeHeaderText(v);
    return {};
}

QDateTime MimeMessage::date() const
{
    QString text = header(QStringLiteral("date")).trimmed();
    // A comment after the zone, "(CET)", is not part of the date.
    const qsizetype comment = text.indexOf(u'(');
    if (comment > 0) text = text.left(comment).trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::RFC2822Date);
    return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

QString MimeMessage::contentType() const
{
    const QString value = header(QStringLiteral("content-type"));
    const QString type = value.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() ? QStringLiteral("text/plain") : type;
}

QString MimeMessage::parameter(const QString &headerName, const QString &name) const
{
    const QByteArray key = headerName.toLower().toLatin1();
    for (const auto &[n, v] : m_headers) {
        if (n != key) continue;
        bool extended = false;
        const QByteArray value = attributeValue(v, name.toLower().toLatin1(), extended);
        if (!extended) return decodeHeaderText(value);
        // charset'language'percent-encoded
        const qsizetype q1 = value.indexOf('\''), q2 = q1 >= 0 ? value.indexOf('\'', q1 + 1) : -1;
        if (q2 < 0) return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        return decodeCharset(QByteArray::fromPercentEncoding(value.mid(q2 + 1)), value.left(q1));
    }
    return {};
}

std::vector<MimeAttachment> MimeMessage::attachments() const
{
    std::vector<MimeAttachment> out;
    collect(out);
    return out;
}

void MimeMessage::collect(std::vector<MimeAttachment> &out) const
{
    if (!m_parts.empty()) {
        for (const MimeMessage &p : m_parts) p.collect(out);
        return;
    }
    QString name = parameter(QStringLiteral("content-disposition"), QStringLiteral("filename"));
    if (name.isEmpty()) name = parameter(QStringLiteral("content-type"), QStringLiteral("name"));
    if (name.isEmpty()) return;
    out.push_back({name, contentType(), m_body});
}

} // namespace net
