#pragma once

// Where the small editing dialogs (date and time, text and script) open for
// the left and top a caller wishes, in screen twips:
//
//     kforms::PlaceDialog(this, /*left*/ -1, /*top*/ 9000);   // centred across, kept above the bottom
//
// -1 centres on that axis; any value below -1 becomes 1; a value that would
// push the form past the right edge becomes the screen width less the form
// width, past the bottom edge the screen height less one and a half form
// heights, so that the dialog stays clear of the field it was opened from.

namespace ui {
class Form;
}

namespace kforms {

double DialogLeft(double wished, double formWidth, double screenWidth);
double DialogTop(double wished, double formHeight, double screenHeight);
/// Moves the form (outer size, frame included) against the screen's size.
void PlaceDialog(ui::Form *form, double left, double top);

} // namespace kforms
