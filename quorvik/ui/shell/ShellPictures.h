#pragma once

// The main window's own pictures (drawn for this program), by key: the
// section tree's, the toolbar's, the grid settings button's and the section
// buttons' pointer.

#include <QPixmap>
#include <QString>

namespace ui {
class ImageList;
}

namespace quorvik {

/// The picture of `key` at `pixels` square; a null pixmap for an unknown key.
QPixmap ShellPicture(const QString &key, int pixels);
/// The tree's 17 pictures in their order ("ReportElement", "Archive", ... "eEnvoice").
void FillTreeImages(ui::ImageList &list);
/// The toolbar's pictures ("New", "Edit", ... "Exclamation"), and the
/// data forms' "Change" after them.
void FillToolbarImages(ui::ImageList &list);

} // namespace quorvik
