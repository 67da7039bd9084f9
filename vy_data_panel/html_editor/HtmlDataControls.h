#pragma once

// The data-control placeholders of a page as the engine turns them into live
// controls and back: each is a kept DIV element whose HTML changes (the
// OBJECT of the live control inserted first, the picture and the parameters
// hidden), while the view lays the control itself over the DIV's place.

#include <QString>

#include <map>
#include <vector>

class QTextDocument;

namespace vy::html {

class HtmlBrowser;
class HtmlPage;

/// The kept element of the placeholder DIV of identifier `id` (letter case
/// ignored) that stands in the page, or -1.
int placeholderIndex(const HtmlBrowser &view, const QString &id);
/// Where kept element `index` stands in the text, or -1.
int keptPosition(const QTextDocument *doc, int index);
/// Where each of the kept elements `indices` stands in the text (-1 for one
/// the page no longer holds), found in one walk of the text.
std::map<int, int> keptPositions(const QTextDocument *doc, const std::vector<int> &indices);
/// Whether kept element `index` holds an element of identifier `id`.
bool keptHolds(const HtmlPage &page, int index, const QString &id);
/// An attribute of the element `id` inside kept element `index`.
QString keptAttribute(const HtmlPage &page, int index, const QString &id, const char *name);
/// `html` put first inside kept element `index`.
void insertFirstChild(HtmlBrowser &view, int index, const QString &html);
/// The element `id` inside kept element `index` removed with its content.
void removeKeptChild(HtmlBrowser &view, int index, const QString &id);
/// Every element of identifier `id` that the page keeps hidden (display
/// none) or shown again (display the empty text).
void setKeptDisplay(HtmlBrowser &view, const QString &id, bool hidden);

} // namespace vy::html
