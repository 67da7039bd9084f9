#pragma once

// The exchange system's messages about an invoice sent (its receipts and
// notices), as version 1.1 of its messages writes them, and their check
// against that version's schema.

#include "FatturaPA.h"

#include "xml/XmlDom.h"
#include "xml/XmlSchema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qvtest {

/// A message: the root, its elements, and the signature (of the schema's
/// shape, not a real one) that ends it.
inline QByteArray sdiMessage(const char *root, const QString &elements)
{
    return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<types:%1 xmlns:types="http://www.fatturapa.gov.it/sdi/messaggi/v1.0" xmlns:ds="http://www.w3.org/2000/09/xmldsig#" versione="1.0">)")
                .arg(QString::fromLatin1(root))
            + elements
            + QStringLiteral(R"(<ds:Signature><ds:SignedInfo><ds:CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
<ds:SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/><ds:Reference URI="">
<ds:DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><ds:DigestValue>AAAA</ds:DigestValue></ds:Reference>
</ds:SignedInfo><ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature></types:)")
            + QString::fromLatin1(root) + u'>')
        .toUtf8();
}

/// What the messages' schema finds wrong in `message`; empty when it takes it.
inline QString sdiMessageProblems(const QByteArray &message)
{
    xml::XmlSchema schema;
    if (!schema.load(fatturaPAFolder() + QStringLiteral("/schema/MessaggiTypes_v1.1.xsd"))) return schema.loadError();
    xml::DomDocument document;
    if (!document.loadXML(QString::fromUtf8(message))) return QStringLiteral("not well formed");
    return schema.validate(document).join(u'\n');
}

} // namespace qvtest
