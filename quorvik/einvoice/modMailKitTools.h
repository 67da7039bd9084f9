#pragma once

// The only road to the mail object of the mail and e-invoice tools
// component ("ZentoCOMWrapperTools.MailKitTools"): each routine calls the
// member of the same name with the same arguments and gives back its
// result. The object is created at the first call and kept; a creation that
// fails raises the error with "MailKitTools: accesso all'oggetto '...'
// fallito, errore: " before its text, and the next call tries again.
// Errors of the component reach the caller unchanged.
//
//     com::Variant box = modMailKitTools::IMAPSearchInbox(since, from, {}, {}, server, user, password, port);
//     for (int32_t i = 0; i < modMailKitTools::Count(box); ++i) {
//         com::Variant files = modMailKitTools::GetMessageAttachments(modMailKitTools::Item(box, i), u".xml"_s);
//         ...
//     }

#include "com/Dispatch.h"
#include "com/Variant.h"
#include "xml/XmlDom.h"

#include <QList>
#include <QString>

namespace modMailKitTools {

inline constexpr const char *kProgId = "ZentoCOMWrapperTools.MailKitTools";

com::DispatchPtr GetMailKitTools();

bool SMTPSend(const QString &recipient, const QString &subject, const QString &body, const QString &sender,
              const QString &senderText, const QString &server, const QString &user, const QString &password,
              const QString &attachmentPath, bool flag, const QString &text1, const QString &text2, int16_t port);
/// The open mailbox; Nothing when the access failed.
com::Variant IMAPOpen(const QString &server, const QString &user, const QString &password, int16_t port);
void IMAPClose(const com::Variant &connection);
com::Variant IMAPSearchInbox(const com::Variant &since, const QString &sender, const QString &text1,
                             const QString &text2, const QString &server, const QString &user,
                             const QString &password, int16_t port);
com::Variant GetMessageAttachments(const com::Variant &message, const QString &extension);
com::Variant GetMessagePropertyValue(const com::Variant &message, const QString &name);
com::Variant GetAttachmentDocument(const com::Variant &attachment);
QString GetAttachmentDocumentFileName(const com::Variant &attachment);
void SaveAttachmentDocument(const com::Variant &attachment, const QString &path);
/// The document a signed file (".p7m") carries, written to `path`.
void SaveSignedFileDocument(const QString &signedPath, const QString &path);
com::Variant FindAttachDocNodes(const com::Variant &documentOrNode, const QString &elementName);
QString GetAttachDocNodeValue(const com::Variant &node, const QString &childName);
QString GetAttachDocNodeName(const com::Variant &node);

/// A collection of the component: its Count, and its item by index from 0.
int32_t Count(const com::Variant &collection);
com::Variant Item(const com::Variant &collection, int32_t index);

/// The same two readings on a document's own node, for the notices read
/// from a file rather than from the mailbox.
QList<xml::DomNode> FindAttachDocNodes(const xml::DomNode &node, const QString &elementName);
QString GetAttachDocNodeValue(const xml::DomNode &node, const QString &childName);

} // namespace modMailKitTools
