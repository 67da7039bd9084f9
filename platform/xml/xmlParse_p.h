#pragma once

// The one way this library reads an XML text into a libxml2 document, for
// the object model and for the schema and transform entry points alike.

#include <QByteArray>

namespace xml::detail {

/// The text as a libxml2 document (an `xmlDoc *`), or null when it is no
/// well-formed XML or its entities would swell it past libxml2's bound;
/// the reason is then libxml2's last error. Internal entities are
/// substituted as the text is read; entities from outside it are never
/// loaded, nor anything from the network. `encoding` null: the one the text
/// declares.
void *parseText(const QByteArray &text, const char *encoding = nullptr);

} // namespace xml::detail
