// What forms, grids and the row engine ask of a column before they show or
// accept it: the current user's rights, its caption and help text per
// language, the tests of its data type and its default alignment.

#include "definitions/clsDefColumn.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumn_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/presentation_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_types.h"

namespace {

/// The caption of a system item: its name without the library's prefixes,
/// then the marker of what it is.
QString systemCaption(const QString &name, bool shortName, Kestrel_LocaleLanguage language)
{
    // The strips below run in order, each at most once, on what the previous one left.
    // "vy_OID_Customer" sets system and key and leaves "Customer" for the conversion, while
    // "OID_vy_Customer" loses only "OID_", because "vy_" was tried before it.
    QString rest = name;
    const auto strip = [&rest](const QLatin1String prefix) {
        if (!rest.startsWith(prefix)) return false;
        rest = rest.mid(prefix.size());
        return true;
    };
    const bool system = strip(QLatin1String("vy_"));
    const bool key = strip(QLatin1String("OID_"));
    const bool parent = strip(QLatin1String("vyParent_"));
    QString caption = modGlobal::ConvertNameToCaption(rest, shortName, language);
    // One marker at most is added: key wins over parent, and parent over system, so
    // "vy_OID_Customer" ends in " <OID>" and not in " <Sys>". A name with none of the prefixes
    // gets no marker.
    if (key)
        caption += QStringLiteral(" <OID>");
    else if (parent)
        caption += QStringLiteral(" <Parent>");
    else if (system)
        caption += QStringLiteral(" <Sys>");
    return caption;
}

} // namespace

namespace kestrel::columns {

// A stored presentation wins over a caption derived from the name. One whose name is empty counts
// as missing, so a presentation that holds only help text does not blank the caption.
QString itemCaption(const std::shared_ptr<clsItemPresentations> &languages, const QString &name, bool systemItem,
                    Kestrel_LocaleLanguage language, bool shortName)
{
    if (languages) {
        if (const auto presentation = languages->Find(languageKey(language));
            presentation && !presentation->PresentationName().isEmpty()) {
            // AbbreviateCaption changes its argument in place, so it works on this local copy and
            // the stored presentation keeps its full name.
            QString caption = presentation->PresentationName();
            if (shortName) modGlobal::AbbreviateCaption(caption, language);
            return caption;
        }
    }
    if (systemItem) return systemCaption(name, shortName, language);
    return modGlobal::ConvertNameToCaption(name, shortName, language);
}

// Shortens a caption by what it shares with a neighbour's. The base line takes precedence when
// given, and the previous caption then only decides whether the shortening stands. The previous
// caption is merged with directly when there is no base line, and with both texts empty the
// caption comes back unchanged.
QString mergeCaption(const clsTable *table, const QString &caption, Kestrel_LocaleLanguage language, bool shortName,
                     const QString &mergePrevious, const QString &mergeBaseLine)
{
    // A text with a blank is taken as a finished caption. A single word is first tried as a column
    // of the table, and that column's caption is asked for without merge texts, which stops the
    // recursion after one level. A word that is no column is used as it stands.
    const auto neighbour = [&](const QString &text) {
        if (text.contains(QLatin1Char(' '))) return text;
        std::shared_ptr<clsDefColumn> column;
        if (table && table->ColExistEx(text, column) && column)
            return column->PresentationNameByLanguage(language, shortName);
        return text;
    };
    if (!mergeBaseLine.isEmpty()) {
        const QString base = neighbour(mergeBaseLine);
        QString removed;
        const QString result = modGlobal::ShortenCaption(caption, base, removed, true);
        if (mergePrevious.isEmpty()) return result;
        // The previous caption is shortened against the same base, and the two removed parts must
        // contain one another. "Order" and "Order date" agree, so the short form stays; "Order"
        // and "Client" do not, so the full caption is returned. An empty removed part counts as
        // contained in the other.
        QString previousRemoved;
        modGlobal::ShortenCaption(neighbour(mergePrevious), base, previousRemoved, true);
        if (!previousRemoved.contains(removed) && !removed.contains(previousRemoved)) return caption;
        return result;
    }
    if (!mergePrevious.isEmpty()) {
        QString removed;
        return modGlobal::ShortenCaption(caption, neighbour(mergePrevious), removed, true);
    }
    return caption;
}

std::shared_ptr<clsItemPresentation> addPresentation(std::shared_ptr<clsItemPresentations> &languages,
                                                     Kestrel_LocaleLanguage language, const QString &presentationName,
                                                     const QString &info)
{
    auto presentation = std::make_shared<clsItemPresentation>();
    presentation->setPresentationName(presentationName);
    presentation->setInfo(info);
    // The collection is created with the first presentation, in the caller's own pointer, which is
    // passed by reference. Until then it stays null, so readers have to test it.
    if (!languages) languages = std::make_shared<clsItemPresentations>();
    languages->Add(languageKey(language), presentation);
    return presentation;
}

QString infoByLanguage(const std::shared_ptr<clsItemPresentations> &languages, Kestrel_LocaleLanguage language,
                       const QString &defaultInfo)
{
    // A missing collection, a missing language and an empty help text all end in the default text.
    const auto presentation = languages ? languages->Find(languageKey(language)) : nullptr;
    return presentation && !presentation->Info().isEmpty() ? presentation->Info() : defaultInfo;
}

Kestrel_LocaleLanguage databaseLanguage(const clsTable *table)
{
    const auto database = table ? table->Database() : nullptr;
    // Without a table or a database the language is ollDefault, so a column standing alone still
    // yields captions.
    return database ? database->LocaleLanguage() : ollDefault;
}

} // namespace kestrel::columns

// A read-only column or a table that refuses editing decides before any level is compared. After
// that the user's level must reach the column's, and an equal level is enough. A column without a
// table is judged with krulUserDefault.
bool clsDefColumn::CanUserEdit() const
{
    const auto t = table();
    if (ReadOnly() || (t && !t->CanUserEdit())) return false;
    return (t ? t->UALevel() : krulUserDefault) >= d->levelForEdit;
}

bool clsDefColumn::CanUserAdd() const
{
    if (ReadOnly()) return false;
    const auto t = table();
    return (t ? t->UALevel() : krulUserDefault) >= d->levelForAdd;
}

// ReadOnly is not asked here, since a column that cannot be changed may still be shown.
bool clsDefColumn::CanUserView() const
{
    const auto t = table();
    if (t && !t->CanUserView()) return false;
    return (t ? t->UALevel() : krulUserDefault) >= d->levelForView;
}

Kestrel_UserAccessLevel clsDefColumn::UALevelForAdd() const { return d->levelForAdd; }
void clsDefColumn::setUALevelForAdd(Kestrel_UserAccessLevel level) { d->levelForAdd = level; d->changed(); }
Kestrel_UserAccessLevel clsDefColumn::UALevelForEdit() const { return d->levelForEdit; }
void clsDefColumn::setUALevelForEdit(Kestrel_UserAccessLevel level) { d->levelForEdit = level; d->changed(); }
Kestrel_UserAccessLevel clsDefColumn::UALevelForView() const { return d->levelForView; }
void clsDefColumn::setUALevelForView(Kestrel_UserAccessLevel level) { d->levelForView = level; d->changed(); }

QString clsDefColumn::PresentationName(bool shortName, const QString &mergePrevious, const QString &mergeBaseLine) const
{
    return PresentationNameByLanguage(kestrel::columns::databaseLanguage(table().get()), shortName, mergePrevious,
                                      mergeBaseLine);
}

// The steps build on each other: the column's own caption, then the merge with its neighbours,
// then the currency symbol, which is put into the already merged text.
QString clsDefColumn::PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName,
                                                 const QString &mergePrevious, const QString &mergeBaseLine) const
{
    const auto t = table();
    QString result = kestrel::columns::itemCaption(d->languages, d->name, d->systemField, language, shortName);
    result = kestrel::columns::mergeCaption(t.get(), result, language, shortName, mergePrevious, mergeBaseLine);
    // Only short captions of currency columns go on to the symbol handling.
    if (!shortName || d->dataType != krxdCurrency) return result;

    // The column's converted currency goes before the database's default one. With neither, the
    // caption stays as it is.
    auto currency = d->currencyConverted;
    if (!currency) {
        const auto database = t ? t->Database() : nullptr;
        currency = database ? database->CurrencyDefault() : nullptr;
    }
    if (!currency) return result;
    const QString name = currency->OnGetName(true);
    const QString symbol = QLatin1Char('(') + currency->OnGetSymbol(true) + QLatin1Char(')');
    // The blank keeps a name at the very start of the caption from matching. With an empty name
    // this text would be a lone blank, and removing it would strip every blank from the caption,
    // hence the isEmpty tests below.
    const QString nameAfterBlank = QLatin1Char(' ') + name;
    const QString marker = QStringLiteral("($)");
    // With the name "Euro" and the symbol "(€)", "Price Euro ($)", "Price Euro (€)" and "Price
    // Euro" each take another branch and all become "Price (€)". A caption with neither marker,
    // symbol nor name stays unchanged.
    if (result.contains(marker, Qt::CaseInsensitive)) {
        result.replace(marker, symbol, Qt::CaseInsensitive);
        if (!name.isEmpty()) result.remove(nameAfterBlank);
    } else if (result.contains(symbol, Qt::CaseInsensitive)) {
        if (!name.isEmpty()) result.remove(nameAfterBlank);
    } else if (!name.isEmpty()) {
        result.replace(nameAfterBlank, QLatin1Char(' ') + symbol);
    }
    return result;
}

bool clsDefColumn::TextFieldType(bool excludeComplexType) const
{
    return modGlobal::IsTextFieldType(d->dataType, excludeComplexType);
}
// The DB variants test the stored type, dataTypeDB, which can differ from the type the column
// presents.
bool clsDefColumn::TextFieldTypeDB(bool excludeComplexType) const
{
    return modGlobal::IsTextFieldType(d->dataTypeDB, excludeComplexType);
}
bool clsDefColumn::StringFieldType(bool excludeComplexType) const { return TextFieldType(excludeComplexType); }
bool clsDefColumn::StringFieldTypeDB(bool excludeComplexType) const { return TextFieldTypeDB(excludeComplexType); }
bool clsDefColumn::FilePathFieldType() const { return modGlobal::IsFilePathFieldType(d->dataType); }
bool clsDefColumn::FilePathFieldTypeDB() const { return modGlobal::IsFilePathFieldType(d->dataTypeDB); }
bool clsDefColumn::NumericFieldType(bool excludeComplexType) const
{
    return modGlobal::IsNumericFieldType(d->dataType, excludeComplexType);
}
bool clsDefColumn::NumericFieldTypeDB(bool excludeComplexType) const
{
    return modGlobal::IsNumericFieldType(d->dataTypeDB, excludeComplexType);
}

bool clsDefColumn::AlignRightDefault() const
{
    // A value list shows descriptions, which read from the left.
    if (!d->constSelections.isEmpty() && !d->rangeConstSelections) return false;
    // A range of selections reaches this line and is aligned by its type, like a column without
    // selections.
    return modGlobal::IsAlignRightType(d->dataType);
}

QString clsDefColumn::Info() const { return InfoByLanguage(kestrel::columns::databaseLanguage(table().get())); }

QString clsDefColumn::InfoByLanguage(Kestrel_LocaleLanguage language) const
{
    return kestrel::columns::infoByLanguage(d->languages, language, d->info);
}

void clsDefColumn::setInfo(const QString &info) { d->info = info; d->changed(); }
bool clsDefColumn::Required() const { return d->required; }
void clsDefColumn::SetRequired(bool required) { d->required = required; d->changed(); }

std::shared_ptr<clsItemPresentation> clsDefColumn::AddLanguage(Kestrel_LocaleLanguage language,
                                                               const QString &presentationName, const QString &info)
{
    return kestrel::columns::addPresentation(d->languages, language, presentationName, info);
}

std::shared_ptr<clsItemPresentation> clsDefColumn::GetLanguage(Kestrel_LocaleLanguage language) const
{
    return d->languages ? d->languages->Find(kestrel::languageKey(language)) : nullptr;
}

int clsDefColumn::LanguageCount() const { return d->languages ? d->languages->Count() : 0; }

std::shared_ptr<clsItemPresentation> clsDefColumn::GetLanguageByIndex(int position) const
{
    // Without a collection no position is valid, so the error is raised before the null pointer is
    // used. LanguageCount gives 0 in the same case, so a loop from 1 to the count never gets here.
    if (!d->languages) com::raiseError(com::vbErrSubscript);
    return d->languages->Item(position);
}

std::shared_ptr<clsItemPresentations> clsDefColumn::GetLanguages() const { return d->languages; }
// The pointer itself is stored, so a presentation added later through either column that shares
// the collection shows in both.
void clsDefColumn::SetLanguages(const std::shared_ptr<clsItemPresentations> &languages) { d->languages = languages; d->changed(); }
