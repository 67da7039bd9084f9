#pragma once

// The clipboard as the old runtime's Clipboard object has it, over Qt's
// clipboard, plus the HTML form that word processors paste as a table.
// Setting one form keeps the others (as the old object did), so callers that
// want only the new text call Clear first.

#include <QString>

#include <cstdint>

namespace ui {

enum ClipBoardConstants : int32_t {
    vbCFText = 1,
    vbCFRTF = 0xBF01,
};

class Clipboard {
public:
    /// Empties the clipboard of every form.
    static void Clear();
    /// Puts `text` on the clipboard in `format` (vbCFText or vbCFRTF; any
    /// other raises 5).
    static void SetText(const QString &text, int32_t format = vbCFText);
    /// The text in `format`; empty when the clipboard holds none.
    static QString GetText(int32_t format = vbCFText);
    /// Whether the clipboard holds data in `format`.
    static bool GetFormat(int32_t format);
    /// Puts an HTML fragment on the clipboard, with `text` as the plain form
    /// for programs that do not read HTML.
    static void SetHtml(const QString &html, const QString &text);
    static QString GetHtml();
    /// Makes this clipboard the one the libraries without a GUI write to
    /// (com::systemClipboard); the program's start calls it once.
    static void InstallAsSystemClipboard();
};

} // namespace ui
