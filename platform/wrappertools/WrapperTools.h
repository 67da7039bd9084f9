#pragma once

// The mail and e-invoice tools component, reached by programmatic
// identifier and late-bound calls only:
//
//     wrappertools::registerFactories();                     // once, at start
//     com::DispatchPtr mail = com::CreateObject(u"ZentoCOMWrapperTools.MailKitTools"_s);
//     bool sent = com::callMethod(mail, u"SMTPSend"_s, {to, subject, body, from, fromName, server,
//                                 user, password, attachment, false, {}, {}, int16_t(465)}).toBool();
//
// "ZentoCOMWrapperTools.MailKitTools": SMTPSend, IMAPOpen, IMAPClose,
// IMAPSearchInbox, GetMessageAttachments, GetMessagePropertyValue,
// GetAttachmentDocument, GetAttachmentDocumentFileName,
// SaveAttachmentDocument, FindAttachDocNodes, GetAttachDocNodeValue,
// GetAttachDocNodeName.
// "ZentoCOMWrapperTools.ElectronicEnvoiceTools": GetQRCodeData,
// SaveDataToQRCode, SerializeQRCodeJSonString, TansformXML.
//
// Collections answer Count and a default member by index (0 .. Count - 1).
// Mail goes over platform/net (TLS always verified; the trusted CAs are
// net::SetTrustedCAFile's). Errors of the servers, of a file or of an
// attachment that is not an XML document raise com::ComError.

namespace wrappertools {

/// Registers both identifiers with the factory registry (once per run).
void registerFactories();

} // namespace wrappertools
