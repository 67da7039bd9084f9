#include "ui/data/KeyCodes.h"
#include "keyevents_p.h"

#include <QKeyEvent>

// ------------------------------------------------------------------ handlers

namespace ui::detail {

QKeyEvent *runKeyHandlers(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement,
                          const std::function<void(int &, int)> &keyDown, const std::function<void(int &)> &keyPress)
{
    int code = keyCodeOf(*e);
    if (code != 0 && keyDown) {
        keyDown(code, shiftFromQt(e->modifiers()));
        if (code == 0) return nullptr;
    }
    const int typed = keyAsciiOf(*e);
    if (typed == 0 || !keyPress) return e;
    int ascii = typed;
    keyPress(ascii);
    if (ascii == 0) return nullptr;
    if (ascii == typed) return e;
    const QChar c = QChar(char16_t(ascii));
    replacement = std::make_unique<QKeyEvent>(QEvent::KeyPress, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : 0,
                                              e->modifiers() & ~Qt::KeypadModifier, QString(c));
    return replacement.get();
}

bool runKeyUp(QKeyEvent *e, const std::function<void(int &, int)> &keyUp)
{
    int code = keyCodeOf(*e);
    if (code == 0 || !keyUp) return true;
    keyUp(code, shiftFromQt(e->modifiers()));
    return code != 0;
}

} // namespace ui::detail
