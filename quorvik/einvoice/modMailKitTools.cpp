/*
 * Wraps a late-bound COM object in typed functions, so that callers pass strings, numbers and
 * Variants without spelling out a dispatch call. The mail, attachment and document wrappers go
 * through call(), which fetches the shared object and invokes a member by name. Objects that come
 * back stay opaque Variants for the caller to hand to later functions, while Count and Item query
 * such an object directly. The two xml::DomNode overloads at the end do without the component.
 */
#include "quorvik/einvoice/modMailKitTools.h"
#include "quorvik/einvoice/einvoice_p.h"

namespace modMailKitTools {

using com::Variant;

namespace {
// The member is looked up by its text at run time, so a misspelt name or a wrong argument order
// still compiles. Arguments are positional and must stay in the order the component expects.
Variant call(const char *member, std::vector<Variant> args)
{
    return com::callMethod(GetMailKitTools(), QString::fromLatin1(member), std::move(args));
}
} // namespace

com::DispatchPtr GetMailKitTools()
{
    static com::DispatchPtr object;
    return quorvik::einvoice::ComponentObject(object, QString::fromLatin1(kProgId), QStringLiteral("MailKitTools"));
}

bool SMTPSend(const QString &recipient, const QString &subject, const QString &body, const QString &sender,
              const QString &senderText, const QString &server, const QString &user, const QString &password,
              const QString &attachmentPath, bool flag, const QString &text1, const QString &text2, int16_t port)
{
    return call("SMTPSend", {recipient, subject, body, sender, senderText, server, user, password, attachmentPath, flag,
                             text1, text2, port})
        .toBool();
}

Variant IMAPOpen(const QString &server, const QString &user, const QString &password, int16_t port)
{
    return call("IMAPOpen", {server, user, password, port});
}

void IMAPClose(const Variant &connection) { call("IMAPClose", {connection}); }

Variant IMAPSearchInbox(const Variant &since, const QString &sender, const QString &text1, const QString &text2,
                        const QString &server, const QString &user, const QString &password, int16_t port)
{
    return call("IMAPSearchInbox", {since, sender, text1, text2, server, user, password, port});
}

Variant GetMessageAttachments(const Variant &message, const QString &extension)
{
    return call("GetMessageAttachments", {message, extension});
}

Variant GetMessagePropertyValue(const Variant &message, const QString &name)
{
    return call("GetMessagePropertyValue", {message, name});
}

Variant GetAttachmentDocument(const Variant &attachment) { return call("GetAttachmentDocument", {attachment}); }

QString GetAttachmentDocumentFileName(const Variant &attachment)
{
    return call("GetAttachmentDocumentFileName", {attachment}).toString();
}

void SaveAttachmentDocument(const Variant &attachment, const QString &path)
{
    call("SaveAttachmentDocument", {attachment, path});
}

void SaveSignedFileDocument(const QString &signedPath, const QString &path)
{
    call("SaveSignedFileDocument", {signedPath, path});
}

Variant FindAttachDocNodes(const Variant &documentOrNode, const QString &elementName)
{
    return call("FindAttachDocNodes", {documentOrNode, elementName});
}

QString GetAttachDocNodeValue(const Variant &node, const QString &childName)
{
    return call("GetAttachDocNodeValue", {node, childName}).toString();
}

QString GetAttachDocNodeName(const Variant &node) { return call("GetAttachDocNodeName", {node}).toString(); }

// Asks the collection itself rather than the shared object, so the Variant must hold an object.
int32_t Count(const Variant &collection) { return com::getProperty(collection.toObject(), QStringLiteral("Count")).toLong(); }

Variant Item(const Variant &collection, int32_t index)
{
    std::vector<Variant> args{Variant(index)};
    // Item is read as a property that takes an argument, hence DispKind::Get together with an
    // argument list.
    return com::invoke(collection.toObject(), QStringLiteral("Item"), com::DispKind::Get, args);
}

// Chosen over the Variant version by the type of the first argument alone.
QList<xml::DomNode> FindAttachDocNodes(const xml::DomNode &node, const QString &elementName)
{
    return node.getElementsByTagName(elementName);
}

QString GetAttachDocNodeValue(const xml::DomNode &node, const QString &childName)
{
    const QList<xml::DomNode> found = node.getElementsByTagName(childName);
    // Only the first match counts. An absent element and an element without text both give an
    // empty string, so callers cannot tell them apart.
    return found.isEmpty() ? QString() : found.first().text();
}

} // namespace modMailKitTools
