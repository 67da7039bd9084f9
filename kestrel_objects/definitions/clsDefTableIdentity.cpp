/*
 * Holds the identity setters that do more than assign: they create the language collection on
 * demand, refuse an overlong filler and reduce blank initial values to one form.
 */
#include "definitions/clsDefTableIdentity.h"

#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

std::shared_ptr<clsItemPresentation> clsDefTableIdentity::AddLanguage(Kestrel_LocaleLanguage language,
                                                                      const QString &presentationName,
                                                                      const QString &description)
{
    auto presentation = std::make_shared<clsItemPresentation>();
    presentation->setPresentationName(presentationName);
    presentation->SetDescription(description.isEmpty() ? presentationName : description);
    // The collection stays null until the first language is added, so its readers must expect
    // null.
    if (!m_languages) m_languages = std::make_shared<clsItemPresentations>();
    m_languages->Add(kestrel::languageKey(language), presentation);
    return presentation;
}

void clsDefTableIdentity::setTextFillerChar(const QString &value)
{
    // The size counts UTF-16 units, so a single symbol stored as a surrogate pair has size 2 and
    // is refused. An empty string passes.
    if (value.size() > 1) {
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Il carattere predefinito di riempimento dei campi testo non è "
                                                    "valido (max 1 car.)"));
    }
    m_textFillerChar = value;
}

void clsDefTableIdentity::setInitialTextFieldsValue(const com::Variant &value)
{
    // With one stored form for no value, readers need to test only for Empty.
    m_initialText = modOSWinUtil::IsNullOrEmpty(value) ? com::Variant() : value;
}

void clsDefTableIdentity::setInitialNumericFieldsValue(const com::Variant &value)
{
    m_initialNumeric = modOSWinUtil::IsNullOrEmpty(value) ? com::Variant() : value;
}
