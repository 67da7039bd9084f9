#pragma once

// Support routines of the data panel library.
//
//     const QPoint at = vy::panelsupport::GetScreenPosition(editor, 0, editorHeight);
//     // the screen point under the editor, in twips, to open a window there

#include <QPoint>

#include <cstdint>

class QWidget;

namespace vy::panelsupport {

/// A point given in twips in the coordinates of the control's container,
/// as a screen point in twips. Without a container the point stays as
/// given.
QPoint GetScreenPosition(const QWidget *control, int32_t x, int32_t y);

} // namespace vy::panelsupport
