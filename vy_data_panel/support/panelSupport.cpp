#include "vy_data_panel/support/panelSupport.h"

#include "ui/runtime/Twips.h"

#include <QWidget>

#include <cmath>

namespace vy::panelsupport {

QPoint GetScreenPosition(const QWidget *control, int32_t x, int32_t y)
{
    const QPoint pixels(ui::twipsToPixelsX(x), ui::twipsToPixelsY(y));
    const QWidget *container = control ? control->parentWidget() : nullptr;
    if (!container) return {x, y};
    const QPoint screen = container->mapToGlobal(pixels);
    // Halves to even, as the runtime turns a value into a whole number.
    return {int(std::nearbyint(ui::pixelsToTwipsX(screen.x()))), int(std::nearbyint(ui::pixelsToTwipsY(screen.y())))};
}

} // namespace vy::panelsupport
