#pragma once

// Texts broken into lines that fit a width, for what Qt shows on one line
// however long it is: a plain tool tip, a push button's caption.
//
//     button->setText(ui::wrapToWidth(caption, button->fontMetrics(), button->width() - 8));
//
// Every widget's plain tool tip that would reach past its window's right
// edge, or past eighty average characters, shows broken into such lines
// (installed by ui::startUp).

#include <QString>

class QFontMetrics;

namespace ui {

/// `text` with line breaks ("\n") between words so that no line is wider
/// than `width` pixels in `metrics`; a word wider than that stands alone on
/// its line. The text's own line breaks and its blanks inside a line stay;
/// the blanks where a line breaks go.
QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int width);

} // namespace ui
