#include "forms_common/modForm_showing.h"

#include "util/modGlobal_errors.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <optional>

namespace modForm {

namespace {

// Refusals of a show request, with the old runtime's numbers.
constexpr int32_t kModelessRefused = ui::uiErrModelessOverModal;  // 401
constexpr int32_t kModelessFromLibrary = 406;
constexpr int32_t kNotAnOwner = 371;
constexpr int32_t kOwnerOfWrongKind = 373;

// A form cannot be owned by itself or by a window it owns: the toolkit would
// make the two windows each other's parent.
bool canOwn(const QWidget *owner, const ui::Form *form)
{
    for (const QWidget *w = owner->window(); w; w = w->parentWidget()) {
        if (w == form) return false;
    }
    return true;
}

// One show attempt: the error it met, or none.
std::optional<com::ComError> tryShow(ui::Form *form, int16_t mode, QWidget *owner)
{
    try {
        if (owner && !canOwn(owner, form)) throw ui::uiError(kNotAnOwner, QStringLiteral("Show"));
        form->Show(mode, owner);
    } catch (const com::ComError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

void ShowFormSafe(ui::Form *form, QWidget *owner, bool modeless)
{
    const int16_t mode = modeless ? ui::vbModeless : ui::vbModal;
    std::optional<com::ComError> failure = tryShow(form, mode, owner);
    if (failure && (failure->number() == kModelessRefused || failure->number() == kModelessFromLibrary))
        failure = tryShow(form, ui::vbModal, owner);
    if (!failure) return;
    const int32_t n = failure->number();
    if (n == kNotAnOwner || n == kOwnerOfWrongKind || n == com::vbErrTypeMismatch) {
        form->Show(mode, nullptr);
        return;
    }
    modGlobal::SaveError(*failure);
    modGlobal::RaiseSavedError();
}

} // namespace modForm
