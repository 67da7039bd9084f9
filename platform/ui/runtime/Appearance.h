#pragma once

// The program's look, set once when a program of the system starts: the
// program itself, every widget test and every benchmark call the same
// start-up, so that what the tests measure and render is what users see.
//
//     QApplication app(argc, argv);
//     ui::startUp();
//
// The forms are designed in the old platform's fonts. Those names are mapped
// to the free fonts with the same metrics (Liberation), so that a caption
// placed and sized in twips keeps its place and is not clipped; the symbol
// font "Webdings" has no free counterpart and its captions become symbols of
// Unicode (`symbolCaption`).

#include <QString>

namespace ui {

/// Sets the widget style, the application font ("MS Sans Serif" 8, the old
/// platform's default font of new forms) and the font substitutions, loads
/// Qt's own Italian texts, and installs the runtime's input handling. Needs a QApplication; running it
/// again changes nothing.
void startUp();

/// The family the runtime shows for a font name of the old platform:
/// "MS Sans Serif" and "Arial" are Liberation Sans, "Times New Roman"
/// Liberation Serif, "Courier New" and "Courier" Liberation Mono, "Webdings"
/// DejaVu Sans (for its symbols); other names are returned unchanged
/// (compared without regard to case).
QString substituteFamily(const QString &family);

/// Whether `family` is the old platform's symbol font of small captions.
bool isSymbolFont(const QString &family);

/// What a caption in `family` shows: in the symbol font each character the
/// forms use becomes its symbol ("3" and "4" the left and right triangles,
/// "5" and "6" up and down, "7" and "8" double triangles to the start and the
/// end, "2" a menu, "q" a circular arrow, "r" a cross for stop); in any other
/// font the caption as it is. The font keeps its name (code that asks for
/// "Webdings" still finds it); the start-up maps the name to a face that has
/// the symbols.
QString symbolCaption(const QString &caption, const QString &family);

} // namespace ui
