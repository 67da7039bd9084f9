#pragma once

// The sixteen block formats of the page (paragraph, headings, lists...): the
// tag of each and its display names in English and Italian, the tag a
// paragraph of the text document stands for, and changing it.

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextCursor;

namespace vy::html {

/// 32 texts: pairs of an upper-case tag and its display name, in the
/// selector's order.
QStringList blockFormatListEN();
QStringList blockFormatListIT();

/// The tag of the innermost listed element around the paragraph: "OL" or
/// "UL" in a list, "H1".."H6", "PRE", its own tag, else "BODY" (a paragraph
/// of the body's text reads as the body, as a page's loose text does).
QString blockTagOf(const QTextBlock &block);
/// The English display name of a tag of the list ("Normal" when unknown).
QString englishBlockName(const QString &tag);
/// Gives the paragraphs of the selection the format named by a display name
/// (either language), a tag ("H1") or a tag written as "<h1>". False when the
/// name is none of these.
bool applyBlockFormat(QTextCursor cursor, const QString &format);

} // namespace vy::html
