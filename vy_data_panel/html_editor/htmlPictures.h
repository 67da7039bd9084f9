#pragma once

// The pictures of the editor control's toolbar, 23 x 22 pixels each, under
// the keys the command groups look them up by ("bold", "newproj", ...).

#include <QStringList>

namespace ui {
class ImageList;
}

namespace vy::html {

/// The 87 keys in the list's order.
QStringList editorPictureKeys();
/// Adds every picture the list does not hold yet.
void fillEditorPictures(ui::ImageList &list);

} // namespace vy::html
