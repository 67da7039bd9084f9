#include "net/MimeMessage.h"

#include <QTimeZone>

// GLib names a member "signals", which Qt's headers define as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace net {

namespace {

void initGMime()
{
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

/// Owns a GObject reference (messages, streams, parsers).
template <class T> struct Ref {
    explicit Ref(T *o) : p(o) {}
    ~Ref()
    {
        if (p) g_object_unref(p);
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    T *p;
};

/// A text GLib allocated, released with g_free.
QString takeText(char *text)
{
    const QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

QByteArray written(GMimeObject *object)
{
    Ref<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, nullptr, mem.p);
    const GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.p));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content) return {};
    Ref<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, mem.p);
    const GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.p));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

QDateTime dateOf(const QString &text)
{
    if (text.isEmpty()) return {};
    GDateTime *when = g_mime_utils_header_decode_date(text.toUtf8().constData());
    if (!when) return {};
    const QDateTime out = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(when),
                                                        QTimeZone(int(g_date_time_get_utc_offset(when) / G_TIME_SPAN_SECOND)));
    g_date_time_unref(when);
    return out.toLocalTime();
}

} // namespace

/// Builds the value tree of the public class from GMime's objects, which
/// live only while the message is parsed.
class MimeMessage::Reader {
public:
    static void headers(GMimeObject *object, MimeMessage &m)
    {
        GMimeHeaderList *list = g_mime_object_get_header_list(object);
        for (int i = 0; i < g_mime_header_list_get_count(list); ++i) {
            GMimeHeader *h = g_mime_header_list_get_header_at(list, i);
            m.m_headers.emplace_back(QString::fromUtf8(g_mime_header_get_name(h)).toLower(),
                                     QString::fromUtf8(g_mime_header_get_value(h)));
        }
    }

    static void parameters(const char *header, GMimeParamList *list, MimeMessage &m)
    {
        for (int i = 0; list && i < g_mime_param_list_length(list); ++i) {
            GMimeParam *p = g_mime_param_list_get_parameter_at(list, i);
            m.m_parameters.push_back({QString::fromLatin1(header), QString::fromUtf8(g_mime_param_get_name(p)).toLower(),
                                      QString::fromUtf8(g_mime_param_get_value(p))});
        }
    }

    /// One entity: its headers are `headersOf`'s (a message's are all its
    /// own, its body's only the content headers), its content `object`'s.
    static MimeMessage entity(GMimeObject *headersOf, GMimeObject *object)
    {
        MimeMessage m;
        headers(headersOf, m);
        m.m_date = dateOf(m.header(QStringLiteral("date")));
        if (!object) return m;
        GMimeContentType *type = g_mime_object_get_content_type(object);
        m.m_contentType = takeText(g_mime_content_type_get_mime_type(type)).toLower();
        parameters("content-type", g_mime_content_type_get_parameters(type), m);
        if (GMimeContentDisposition *d = g_mime_object_get_content_disposition(object))
            parameters("content-disposition", g_mime_content_disposition_get_parameters(d), m);

        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
                GMimeObject *child = g_mime_multipart_get_part(multipart, i);
                m.m_parts.push_back(entity(child, child));
            }
        } else if (GMIME_IS_MESSAGE_PART(object)) {
            if (GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
                m.m_body = written(GMIME_OBJECT(inner));
                m.m_parts.push_back(message(inner));
            }
        } else if (GMIME_IS_PART(object)) {
            m.m_body = decodedContent(GMIME_PART(object));
            m.m_fileName = QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(object)));
        }
        return m;
    }

    static MimeMessage message(GMimeMessage *message)
    {
        return entity(GMIME_OBJECT(message), g_mime_message_get_mime_part(message));
    }
};

MimeMessage MimeMessage::parse(const QByteArray &raw)
{
    initGMime();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.p));
    Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.p, nullptr));
    if (!message.p) return {};
    return Reader::message(message.p);
}

QString MimeMessage::header(const QString &name) const
{
    const QString key = name.toLower();
    for (const auto &[n, v] : m_headers)
        if (n == key) return v;
    return {};
}

QString MimeMessage::contentType() const { return m_contentType.isEmpty() ? QStringLiteral("text/plain") : m_contentType; }

QString MimeMessage::parameter(const QString &headerName, const QString &name) const
{
    const QString header = headerName.toLower(), key = name.toLower();
    for (const Parameter &p : m_parameters)
        if (p.header == header && p.name == key) return p.value;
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
    if (!m_fileName.isEmpty()) out.push_back({m_fileName, contentType(), m_body});
}

QString decodeHeaderText(const QByteArray &value)
{
    initGMime();
    return takeText(g_mime_utils_header_decode_text(nullptr, value.constData()));
}

} // namespace net
