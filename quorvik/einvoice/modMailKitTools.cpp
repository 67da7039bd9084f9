#include "quorvik/einvoice/modMailKitTools.h"

namespace modMailKitTools {

QList<xml::DomNode> FindAttachDocNodes(const xml::DomNode &node, const QString &elementName)
{
    return node.getElementsByTagName(elementName);
}

QString GetAttachDocNodeValue(const xml::DomNode &node, const QString &childName)
{
    const QList<xml::DomNode> found = node.getElementsByTagName(childName);
    return found.isEmpty() ? QString() : found.first().text();
}

} // namespace modMailKitTools
