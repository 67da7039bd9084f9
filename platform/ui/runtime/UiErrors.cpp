#include "ui/runtime/UiErrors.h"

namespace ui {

namespace {

struct Text {
    int32_t number;
    const char *italian;
    const char *english;
};

// "%1" is the name or index the error is about.
constexpr Text kTexts[] = {
    {uiErrResourceNotFound, "Impossibile trovare la risorsa con identificatore '%1'",
     "Resource with identifier '%1' not found"},
    {uiErrNoSuchElement, "L'elemento '%1' della matrice di controllo non esiste", "Control array element '%1' doesn't exist"},
    {uiErrAlreadyLoaded, "Oggetto già caricato", "Object already loaded"},
    {uiErrDesignTimeControl, "Impossibile scaricare i controlli creati in fase di progettazione",
     "Can't unload controls created at design time"},
    {uiErrUnloadContext, "Impossibile scaricare in questo contesto", "Unable to unload within this context"},
    {uiErrInvalidPropertyValue, "Valore della proprietà non valido", "Invalid property value"},
    {uiErrAlreadyShown, "Form già visualizzato. Impossibile visualizzarlo come form modale",
     "Form already displayed; can't show modally"},
    {uiErrModelessOverModal, "Impossibile visualizzare un form non modale quando è visualizzato un form modale",
     "Can't show non-modal form when modal form is displayed"},
    {uiErrCancel, "È stato scelto Annulla.", "Cancel was selected."},
};

} // namespace

QString uiErrorText(int32_t number, const QString &detail)
{
    for (const Text &t : kTexts) {
        if (t.number != number) continue;
        const bool english = com::errorLanguage() == com::ErrorLanguage::English;
        QString text = QString::fromUtf8(english ? t.english : t.italian);
        if (text.contains(QLatin1String("%1"))) text = text.arg(detail);
        return text;
    }
    return com::errorText(number);
}

com::ComError uiError(int32_t number, const QString &source, const QString &detail)
{
    return com::ComError(number, source, uiErrorText(number, detail));
}

} // namespace ui
