#pragma once

// The reading of e-invoice exchange messages: the elements of a message and
// the texts of their children.

#include "xml/XmlDom.h"

#include <QList>
#include <QString>

namespace modMailKitTools {

/// Every element of that name inside the node, in document order.
QList<xml::DomNode> FindAttachDocNodes(const xml::DomNode &node, const QString &elementName);
/// The text of the node's first element of that name; empty when missing.
QString GetAttachDocNodeValue(const xml::DomNode &node, const QString &childName);

} // namespace modMailKitTools
