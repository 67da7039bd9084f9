#pragma once

// Reading a mail message (RFC 5322 with MIME) through GMime: its headers,
// its parts and the files attached, also those of a message carried inside
// it (message/rfc822, as a certified-mail envelope carries the original)
// and of signed parts (multipart/signed). Bodies are decoded from their
// transfer encodings; header texts and file names from their encoded forms
// (RFC 2047, RFC 2231). The message is read whole into values: nothing of
// the parser outlives parse().
//
//     net::MimeMessage m = net::MimeMessage::parse(raw);
//     QDateTime when = m.date();
//     for (const net::MimeAttachment &a : m.attachments())
//         if (a.fileName.endsWith(u".xml"_s)) use(a.data);

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace net {

/// A file attached to a message.
struct MimeAttachment {
    QString fileName;
    QString contentType; ///< lower case, without parameters
    QByteArray data;     ///< decoded
};

/// One entity of a message: headers and either a decoded body or parts.
class MimeMessage {
public:
    static MimeMessage parse(const QByteArray &raw);

    /// The decoded text of the first header of that name (any case).
    QString header(const QString &name) const;
    /// The Date header as a local date and time (invalid when missing or
    /// not a date).
    QDateTime date() const { return m_date; }
    /// Lower-case type and subtype, "text/plain" when not given.
    QString contentType() const;
    /// A parameter of the Content-Type or Content-Disposition header.
    QString parameter(const QString &headerName, const QString &name) const;
    const QByteArray &body() const { return m_body; }
    const std::vector<MimeMessage> &parts() const { return m_parts; }
    /// Every attached file, depth first, inside carried messages too.
    std::vector<MimeAttachment> attachments() const;

private:
    class Reader;
    struct Parameter {
        QString header, name, value; // header and name in lower case
    };
    void collect(std::vector<MimeAttachment> &out) const;

    std::vector<std::pair<QString, QString>> m_headers; // name in lower case, decoded value
    std::vector<Parameter> m_parameters;
    QString m_contentType;
    QString m_fileName;
    QDateTime m_date;
    QByteArray m_body;
    std::vector<MimeMessage> m_parts;
};

/// RFC 2047 encoded words of a header value decoded; 8-bit text is read as
/// UTF-8, else Latin-1.
QString decodeHeaderText(const QByteArray &value);

} // namespace net
