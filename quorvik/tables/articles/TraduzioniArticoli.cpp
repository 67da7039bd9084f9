/*
 * Declares two translation tables that share one language column and differ in their texts.
 * Neither has event rules; what may be changed after adding is settled by the Edit and Add rules
 * of the columns.
 */
#include "quorvik/tables/articles/TraduzioniArticoli.h"

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik {

namespace {

using namespace tables;

// A language is chosen when the translation is added; afterwards only the
// system changes it.
const ColumnDesign kLanguage = {"Lingua", krxdInteger, 0,
                                {.Required = false,
                                 .Info = "Lingua di riferimento per la traduzione",
                                 .Edit = krulUserSystem,
                                 .Add = krulUserDefault,
                                 .Choices = "LANGUAGE"}};

// These texts carry no Edit or Add rule of their own, unlike the language. Only Descrizione lacks
// Required = false.
const ColumnDesign kArticleTexts[] = {
    {"Descrizione", krxdText, 127, {.Info = "Descrizione dell'articolo"}},
    {"DescrizioneBreve", krxdText, 24, {.Required = false, .Info = "Descrizione breve per reports o registratori di cassa"}},
    {"Dettagli", krxdText, 255, {.Required = false, .Info = "Dettagli o composizione dell'articolo"}},
    {"DettagliEstesi", krxdLargeText, 0,
     {.Required = false, .Info = "Dettagli estesi o composizione dell'articolo in formato anche HTML"}},
};
// Each index begins with the language, so a search within one language can use it. None is
// declared unique, so two articles may share a translated text.
const IndexDesign kArticleIndexes[] = {
    {"Lingua,Descrizione", false}, {"Lingua,DescrizioneBreve", false}, {"Lingua,Dettagli", false}};

// The free article's text follows the same rule as the language: entered on adding, then left to
// the system.
const ColumnDesign kFreeArticleText = {
    "Descrizione", krxdText, 255, {.Info = "Descrizione dell'articolo", .Edit = krulUserSystem, .Add = krulUserDefault}};
const IndexDesign kFreeArticleIndexes[] = {{"Lingua,Descrizione", false}};

} // namespace

// Nothing is declared here, so the identity stays as it was handed in.
void TraduzioniArticoli::DefineIdentity(clsDefTableIdentity &) {}

void TraduzioniArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kLanguage);
    declare(col, kArticleTexts);
    declare(inx, kArticleIndexes);
}

void TraduzioniArticoliLib::DefineIdentity(clsDefTableIdentity &identity)
{
    declare(identity, IdentityDesign{.Description = "Traduzioni Articoli Liberi"});
}

void TraduzioniArticoliLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kLanguage);
    declare(col, kFreeArticleText);
    declare(inx, kFreeArticleIndexes);
}

} // namespace quorvik
