// The mail object of the component: SMTP sending, the IMAP mailbox, the
// files attached to its messages and the XML nodes of those files.

#include "wrappertools/WrapperTools.h"
#include "wrappertools_p.h"

#include "net/Mail.h"
#include "net/MimeMessage.h"
#include "xml/XmlDomObject.h"

#include "com/TextValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/cms.h>

namespace wrappertools {

namespace {

using com::Variant;

[[noreturn]] void fail(const QString &text)
{
    throw com::ComError(int32_t(0x80040000u) + 1, QStringLiteral("MailKitTools"), text);
}

class MailMessage final : public com::Dispatchable<MailMessage> {
public:
    static const com::DispatchTable<MailMessage> &dispatchTable()
    {
        static const auto t = com::DispatchTable<MailMessage>(QStringLiteral("MailMessage"))
                                  .property(QStringLiteral("Subject"), &MailMessage::subject);
        return t;
    }
    explicit MailMessage(net::MimeMessage m) : message(std::move(m)) {}
    QString subject() const { return message.header(QStringLiteral("Subject")); }

    net::MimeMessage message;
};

/// The content a signed envelope (CMS, in DER) carries; null when the
/// bytes are no such envelope.
QByteArray signedContent(const QByteArray &der)
{
    BIO *in = BIO_new_mem_buf(der.constData(), int(der.size()));
    CMS_ContentInfo *cms = d2i_CMS_bio(in, nullptr);
    BIO_free(in);
    if (!cms) return {};
    QByteArray out;
    ASN1_OCTET_STRING **content = CMS_get0_content(cms);
    if (content && *content) out = QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*content)),
                                              ASN1_STRING_length(*content));
    CMS_ContentInfo_free(cms);
    return out;
}

/// A document's bytes as they are, when they begin as XML; else the content
/// of the signed envelope they are (in DER or in Base64), its signature not
/// checked; null when they are neither.
QByteArray documentOf(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
    if (data.mid(i, 1) == "<" || data.mid(i, 3) == "\xEF\xBB\xBF") return data;
    QByteArray der = data;
    if (data.isEmpty() || uint8_t(data[0]) != 0x30) der = QByteArray::fromBase64(data);
    return signedContent(der);
}

class MailAttachment final : public com::Dispatchable<MailAttachment> {
public:
    static const com::DispatchTable<MailAttachment> &dispatchTable()
    {
        static const auto t = com::DispatchTable<MailAttachment>(QStringLiteral("MailAttachment"))
                                  .property(QStringLiteral("FileName"), &MailAttachment::fileName);
        return t;
    }
    explicit MailAttachment(net::MimeAttachment a) : file(std::move(a)) {}
    QString fileName() const { return file.fileName; }

    /// The XML document itself: a signed envelope (CMS, in DER or in
    /// Base64) gives the content it carries; its signature is not checked.
    QByteArray documentBytes() const
    {
        QByteArray content = documentOf(file.data);
        if (content.isNull()) fail(QStringLiteral("L'allegato ") + file.fileName + QStringLiteral(" non è un documento XML"));
        return content;
    }

public:
    net::MimeAttachment file;
};

/// An open mailbox of IMAPOpen.
class ImapConnection final : public com::Dispatchable<ImapConnection> {
public:
    static const com::DispatchTable<ImapConnection> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ImapConnection>(QStringLiteral("IMAPConnection"));
        return t;
    }
    std::unique_ptr<net::ImapMailbox> box;
};

template <class T> std::shared_ptr<T> as(const Variant &v, const char *what)
{
    auto p = std::dynamic_pointer_cast<T>(v.toObject());
    if (!p) fail(QStringLiteral("Oggetto non valido: ") + QString::fromLatin1(what));
    return p;
}

xml::DomNode nodeOf(const Variant &v)
{
    const com::DispatchPtr o = v.toObject();
    if (auto doc = std::dynamic_pointer_cast<xml::DomDocumentObject>(o)) return doc->document().documentElement();
    if (auto node = std::dynamic_pointer_cast<xml::DomNodeObject>(o)) return node->node();
    fail(QStringLiteral("Oggetto non valido: nodo XML"));
}

Variant nodes(const QList<xml::DomNode> &list)
{
    std::vector<Variant> items;
    for (const xml::DomNode &n : list) items.emplace_back(com::DispatchPtr(std::make_shared<xml::DomNodeObject>(n)));
    return Variant(com::DispatchPtr(std::make_shared<Collection>(std::move(items))));
}

void save(const QByteArray &bytes, const QString &path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw com::ComError::runtime(75, QStringLiteral("MailKitTools"));
}

class MailKitTools final : public com::Dispatchable<MailKitTools> {
public:
    static const com::DispatchTable<MailKitTools> &dispatchTable()
    {
        static const auto t =
            com::DispatchTable<MailKitTools>(QStringLiteral("MailKitTools"))
                .method(QStringLiteral("SMTPSend"), &MailKitTools::SMTPSend)
                .method(QStringLiteral("IMAPOpen"), &MailKitTools::IMAPOpen)
                .method(QStringLiteral("IMAPClose"), &MailKitTools::IMAPClose)
                .method(QStringLiteral("IMAPSearchInbox"), &MailKitTools::IMAPSearchInbox)
                .method(QStringLiteral("GetMessageAttachments"), &MailKitTools::GetMessageAttachments)
                .method(QStringLiteral("GetMessagePropertyValue"), &MailKitTools::GetMessagePropertyValue)
                .method(QStringLiteral("GetAttachmentDocument"), &MailKitTools::GetAttachmentDocument)
                .method(QStringLiteral("GetAttachmentDocumentFileName"), &MailKitTools::GetAttachmentDocumentFileName)
                .method(QStringLiteral("SaveAttachmentDocument"), &MailKitTools::SaveAttachmentDocument)
                .method(QStringLiteral("SaveSignedFileDocument"), &MailKitTools::SaveSignedFileDocument)
                .method(QStringLiteral("FindAttachDocNodes"), &MailKitTools::FindAttachDocNodes)
                .method(QStringLiteral("GetAttachDocNodeValue"), &MailKitTools::GetAttachDocNodeValue)
                .method(QStringLiteral("GetAttachDocNodeName"), &MailKitTools::GetAttachDocNodeName);
        return t;
    }

    // The second sender text is the sender's name when it is not the
    // address again; the flag and the two trailing texts have no role.
    bool SMTPSend(QString recipient, QString subject, QString body, QString sender, QString senderName,
                  QString server, QString user, QString password, QString attachment, bool, QString, QString,
                  int16_t port)
    {
        net::OutgoingMail mail{sender, senderName.compare(sender, Qt::CaseInsensitive) == 0 ? QString() : senderName,
                               recipient, subject, body, {}};
        if (!attachment.isEmpty()) mail.attachments << attachment;
        net::sendMail({server, port, user, password}, mail);
        return true;
    }

    /// Nothing when the server cannot be reached or refuses the login. A
    /// server that speaks the other TLS mode raises: the way to write its
    /// host is the one thing the caller needs to know.
    Variant IMAPOpen(QString server, QString user, QString password, int16_t port)
    {
        auto connection = std::make_shared<ImapConnection>();
        try {
            connection->box = std::make_unique<net::ImapMailbox>(net::MailServer{server, port, user, password});
        } catch (const com::ComError &e) {
            if (e.number() == net::kMailServerWantsTls || e.number() == net::kMailServerWantsClear) throw;
            return Variant::nothing();
        }
        return Variant(com::DispatchPtr(connection));
    }

    void IMAPClose(Variant connection)
    {
        if (auto c = std::dynamic_pointer_cast<ImapConnection>(connection.toObject())) c->box.reset();
    }

    // The two texts have no role: the search keeps the day and the sender.
    Variant IMAPSearchInbox(com::Date since, QString sender, QString, QString, QString server, QString user,
                            QString password, int16_t port)
    {
        net::ImapMailbox box({server, port, user, password});
        std::vector<Variant> items;
        for (qint64 uid : box.search(com::toQDateTime(since).date(), sender.trimmed()))
            items.emplace_back(com::DispatchPtr(std::make_shared<MailMessage>(net::MimeMessage::parse(box.fetch(uid)))));
        return Variant(com::DispatchPtr(std::make_shared<Collection>(std::move(items))));
    }

    /// The files whose name ends with the extension, or with it and ".p7m"
    /// (a signed file), without regard to case.
    Variant GetMessageAttachments(Variant message, QString extension)
    {
        std::vector<Variant> items;
        for (net::MimeAttachment &a : as<MailMessage>(message, "messaggio")->message.attachments()) {
            const QString name = a.fileName;
            if (extension.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive)
                || name.endsWith(extension + QStringLiteral(".p7m"), Qt::CaseInsensitive))
                items.emplace_back(com::DispatchPtr(std::make_shared<MailAttachment>(std::move(a))));
        }
        return Variant(com::DispatchPtr(std::make_shared<Collection>(std::move(items))));
    }

    /// "Date" as a date (Empty when missing), any other header as its text.
    Variant GetMessagePropertyValue(Variant message, QString name)
    {
        const net::MimeMessage &m = as<MailMessage>(message, "messaggio")->message;
        if (name.compare(u"Date", Qt::CaseInsensitive) == 0) {
            const QDateTime when = m.date();
            return when.isValid() ? Variant(com::fromQDateTime(when)) : Variant();
        }
        return Variant(m.header(name));
    }

    Variant GetAttachmentDocument(Variant attachment)
    {
        auto a = as<MailAttachment>(attachment, "allegato");
        auto doc = std::make_shared<xml::DomDocumentObject>();
        if (!doc->document().loadXML(QString::fromUtf8(a->documentBytes())))
            fail(QStringLiteral("L'allegato ") + a->file.fileName + QStringLiteral(" non è un documento XML valido: ")
                 + doc->parseError());
        return Variant(com::DispatchPtr(doc));
    }

    QString GetAttachmentDocumentFileName(Variant attachment) { return as<MailAttachment>(attachment, "allegato")->fileName(); }

    void SaveAttachmentDocument(Variant attachment, QString path)
    {
        save(as<MailAttachment>(attachment, "allegato")->documentBytes(), path);
    }

    /// The document a signed file on disk carries (or the file's own, when it
    /// is no envelope), written to `path`, as an attachment's is.
    void SaveSignedFileDocument(QString signedPath, QString path)
    {
        QFile in(signedPath);
        if (!in.open(QIODevice::ReadOnly)) throw com::ComError::runtime(53, QStringLiteral("MailKitTools"));
        const QByteArray content = documentOf(in.readAll());
        if (content.isNull())
            fail(QStringLiteral("Il file ") + QFileInfo(signedPath).fileName()
                 + QStringLiteral(" non è un documento XML né un documento firmato digitalmente (.p7m) leggibile"));
        save(content, path);
    }

    /// An empty name: the document's root, or the node's child elements;
    /// a name: every element of that name inside.
    Variant FindAttachDocNodes(Variant documentOrNode, QString name)
    {
        const com::DispatchPtr o = documentOrNode.toObject();
        if (name.isEmpty()) {
            if (auto doc = std::dynamic_pointer_cast<xml::DomDocumentObject>(o)) {
                const xml::DomNode root = doc->document().documentElement();
                return nodes(root.isNull() ? QList<xml::DomNode>() : QList<xml::DomNode>{root});
            }
            return nodes(nodeOf(documentOrNode).childElements());
        }
        return nodes(nodeOf(documentOrNode).getElementsByTagName(name));
    }

    QString GetAttachDocNodeValue(Variant node, QString childName)
    {
        const QList<xml::DomNode> found = nodeOf(node).getElementsByTagName(childName);
        return found.isEmpty() ? QString() : found.first().text();
    }

    /// The element's name without its namespace prefix, so that a prefixed
    /// invoice ("p:FatturaElettronica") is told by its name like another.
    QString GetAttachDocNodeName(Variant node) { return nodeOf(node).baseName(); }
};

} // namespace

const com::DispatchTable<Collection> &Collection::dispatchTable()
{
    static const auto t = com::DispatchTable<Collection>(QStringLiteral("Collection"))
                              .property(QStringLiteral("Count"), &Collection::Count)
                              .method(QStringLiteral("Item"), &Collection::Item)
                              .defaultMember(QStringLiteral("Item"));
    return t;
}

Variant Collection::Item(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_items.size()) com::raiseError(9); // subscript out of range
    return m_items[size_t(index)];
}

com::DispatchPtr newMailKitTools() { return std::make_shared<MailKitTools>(); }

} // namespace wrappertools
