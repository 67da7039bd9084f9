#include "kestrel_forms/common/modForm.h"

#include "kestrel_forms/common/clsSubclassWnd.h"

#include "util/modGlobal_errors.h"

#include "os/UserSettings.h"

#include "ui/controls/Menus.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <exception>
#include <optional>

namespace modForm {

namespace {

const QString kProduct = QString::fromLatin1(kProductName);
const QString kState = QStringLiteral("State");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

void store(const QString &section, const QString &key, double value)
{
    vb::SaveSetting(kProduct, section, key, com::formatNumberText(double(float(value)), 7));
}

// The stored number, or `fallback` when the key is missing; a text that is
// no number raises Type mismatch, as reading it into the form's place does.
double stored(const QString &section, const QString &key, double fallback)
{
    if (!vb::HasSetting(kProduct, section, key)) return fallback;
    double value = 0;
    if (!com::parseNumberText(vb::GetSetting(kProduct, section, key), value)) com::raiseError(com::vbErrTypeMismatch);
    return double(float(value));
}

} // namespace

// ---------------------------------------------------------------- showing

// ---------------------------------------------------------------- placement

QString PositionSection(const QWidget *form) { return form->objectName() + QStringLiteral("Settings"); }

void SaveFormPosition(const ui::Form *form, bool positionOnly, bool skipState)
{
    const QString section = PositionSection(form);
    const int16_t state = form->WindowState();
    if (!skipState) vb::SaveSetting(kProduct, section, kState, QString::number(state));
    if (state != ui::vbNormal) return;
    const double left = form->Left(), top = form->Top(), width = form->Width(), height = form->Height();
    // A window moved partly off the screen to the left or top keeps the
    // place stored before.
    if (left < 0 || top < 0 || width < 0 || height < 0) return;
    store(section, kLeft, left);
    store(section, kTop, top);
    if (positionOnly) return;
    store(section, kWidth, width);
    store(section, kHeight, height);
}

void LoadFormPosition(ui::Form *form, bool skipState, bool positionOnly, float defaultLeft, float defaultTop)
{
    const QString section = PositionSection(form);
    const double left = stored(section, kLeft, defaultLeft == 0 ? form->Left() : defaultLeft);
    const double top = stored(section, kTop, defaultTop == 0 ? form->Top() : defaultTop);
    if (positionOnly) {
        form->Move(left, top);
    } else {
        const double width = stored(section, kWidth, form->Width());
        const double height = stored(section, kHeight, form->Height());
        form->Move(left, top, width, height);
    }
    if (skipState) return;
    form->setWindowState(int16_t(stored(section, kState, form->WindowState())));
}

bool ExistFormPosition(const ui::Form *form)
{
    return !vb::GetSetting(kProduct, PositionSection(form), kLeft).isEmpty();
}

// ---------------------------------------------------------------- menus

ui::MenuItem *AddMenuArrayItem(ui::MenuArray &menu, const QString &caption, const QString &tag)
{
    ui::MenuItem *item = menu.Load(menu.Count());
    item->setCaption(caption);
    item->setTag(tag);
    item->setEnabled(!tag.isEmpty());
    return item;
}

// ---------------------------------------------------------------- subclassing

std::shared_ptr<kforms::clsSubclassWnd> &CurrentSubclassWnd()
{
    static std::shared_ptr<kforms::clsSubclassWnd> current;
    return current;
}

int32_t SubclassWindowProc(QObject *hWnd, int32_t uMsg, int32_t wParam, int32_t lParam)
{
    int32_t result = 0;
    try {
        const std::shared_ptr<kforms::clsSubclassWnd> target = CurrentSubclassWnd();
        if (target) result = target->ProcessWM(hWnd, uMsg, wParam, lParam);
    } catch (const std::exception &) {
        result = 0;
    }
    com::Err().clear();
    return result;
}

} // namespace modForm
