/*
 * Keeps the Italian and English texts of the keyed collections' errors and throws them as
 * com::ComError. A number missing from this table falls through to uiErrorText, which lets
 * raiseControlError serve the forms runtime's numbers, such as 380, as well.
 */
#include "ControlErrors.h"

#include "com/Runtime.h"

namespace ui {

namespace {

constexpr com::ErrorText kTexts[] = {
    {ctlErrIndexOutOfBounds, "Indice non incluso nei limiti", "Index out of bounds"},
    {ctlErrElementNotFound, "Elemento non trovato", "Element not found"},
    {ctlErrKeyNotUnique, "La chiave non è univoca nell'insieme", "Key is not unique in collection"},
    {ctlErrInvalidKey, "Chiave non valida", "Invalid key"},
    {ctlErrControlDeleted, "Il controllo è stato eliminato", "Control has been deleted"},
    {ctlErrImageListNotSet, "ImageList deve essere inizializzato prima di poter essere utilizzato",
     "ImageList must be initialized before it can be used"},
};

} // namespace

QString controlErrorText(int32_t number)
{
    if (const com::ErrorText *t = com::findErrorText(kTexts, number)) return t->text();
    return uiErrorText(number);
}

void raiseControlError(int32_t number, const QString &source)
{
    throw com::ComError(number, source, controlErrorText(number));
}

bool isValidCollectionKey(const QString &key)
{
    // The key is wrapped as a text Variant, so "12" is refused as numeric while "K12" passes.
    return !key.isEmpty() && !vb::IsNumeric(com::Variant(key));
}

} // namespace ui
