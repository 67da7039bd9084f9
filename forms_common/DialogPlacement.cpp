/*
 * Works out left and top as plain arithmetic, apart from any form, then moves the form there by
 * its outer size.
 */
#include "forms_common/DialogPlacement.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"

namespace kforms {

double DialogLeft(double wished, double formWidth, double screenWidth)
{
    if (wished == -1) return (screenWidth - formWidth) / 2;
    if (wished < -1) return 1;
    // A form that just touches the edge stays where it was wished.
    if (wished + formWidth > screenWidth) return screenWidth - formWidth;
    return wished;
}

double DialogTop(double wished, double formHeight, double screenHeight)
{
    if (wished == -1) return (screenHeight - formHeight) / 2;
    if (wished < -1) return 1;
    // Screen 12000, form 4000, wished 9000: 13000 passes the bottom, so the top becomes 12000 -
    // 4000 - 2000 = 6000.
    if (wished + formHeight > screenHeight) return screenHeight - formHeight - formHeight / 2;
    return wished;
}

void PlaceDialog(ui::Form *form, double left, double top)
{
    // The frame counts in the form's size: it is known once the window is made.
    if (!form->windowHandle()) form->winId();
    form->Move(DialogLeft(left, form->Width(), ui::Screen::Width()),
               DialogTop(top, form->Height(), ui::Screen::Height()));
}

} // namespace kforms
