/*
 * Finds the description for an error number in a table of Italian and English texts, fills in the
 * detail, and wraps the result in a component error. A number missing from the table goes on to
 * com::errorText, so callers can pass either kind.
 */
#include "ui/runtime/UiErrors.h"

namespace ui {

namespace {

// "%1" is the name or index the error is about.
constexpr com::ErrorText kTexts[] = {
    {uiErrResourceNotFound, "Impossibile trovare la risorsa con identificatore '%1'",
     "Resource with identifier '%1' not found"},
    {uiErrNoSuchElement, "L'elemento '%1' della matrice di controllo non esiste", "Control array element '%1' doesn't exist"},
    {uiErrAlreadyLoaded, "Oggetto già caricato", "Object already loaded"},
    {uiErrDesignTimeControl, "Impossibile scaricare i controlli creati in fase di progettazione",
     "Can't unload controls created at design time"},
    {uiErrUnloadContext, "Impossibile scaricare in questo contesto", "Unable to unload within this context"},
    {uiErrInvalidPropertyValue, "Valore della proprietà non valido", "Invalid property value"},
    {uiErrInvalidArrayIndex, "Indice di matrice di proprietà non valido", "Invalid property array index"},
    {uiErrAlreadyShown, "Form già visualizzato. Impossibile visualizzarlo come form modale",
     "Form already displayed; can't show modally"},
    {uiErrModelessOverModal, "Impossibile visualizzare un form non modale quando è visualizzato un form modale",
     "Can't show non-modal form when modal form is displayed"},
    {uiErrCancel, "È stato scelto Annulla.", "Cancel was selected."},
};

} // namespace

QString uiErrorText(int32_t number, const QString &detail)
{
    const com::ErrorText *t = com::findErrorText(kTexts, number);
    // The detail is dropped on this path; only texts from the table above can quote it.
    if (!t) return com::errorText(number);
    QString text = t->text();
    // Only texts with a place marker go through arg(), which warns when it finds none. Number 340
    // with detail "3" reads "Control array element '3' doesn't exist" in English; an empty detail
    // leaves the quotes empty.
    if (text.contains(QLatin1String("%1"))) text = text.arg(detail);
    return text;
}

com::ComError uiError(int32_t number, const QString &source, const QString &detail)
{
    // The error is returned, not thrown, so the caller has to throw it.
    return com::ComError(number, source, uiErrorText(number, detail));
}

} // namespace ui
