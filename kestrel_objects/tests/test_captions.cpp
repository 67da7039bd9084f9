// Captions made from identifiers, shortened and abbreviated; the predefined
// value lists; the description of the SQL build phases.

#include "util/modGlobal_captions.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

// Pins the exact strings that the caption helpers of modGlobal return, mostly by running a table
// of inputs and expected outputs through one loop per test. Literals go through QString::fromUtf8
// because some hold accented letters, and each loop streams its input so that a failing row can be
// told apart. Where a function also writes to a string argument, the test checks that string too.
// The tests share no state, so each can run alone.
TEST(Captions, NamesBecomeWordsAtCaseChanges)
{
    struct Case {
        const char *name;
        const char *caption;
    };
    // A capital after a small letter or a digit starts a word, while a digit does not:
    // "Aliquota2Iva" gives "Aliquota2 Iva". In a run of capitals the last one goes with the small
    // letters after it, so "IDCliente" gives "ID Cliente" but "IVA" stays whole. Underscores turn
    // into blanks, and those at either end vanish.
    const Case cases[] = {
        {"PrezzoAcquisto", "Prezzo Acquisto"},
        {"DescrizioneBreve", "Descrizione Breve"},
        {"Cod_Articolo", "Cod Articolo"},
        {"IVA", "IVA"},
        {"Aliquota2Iva", "Aliquota2 Iva"},
        {"IDCliente", "ID Cliente"},
        {"_Nome_", "Nome"},
        {"a_b", "a b"},  // three characters: underscores only
        {"Città", "Città"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::ConvertNameToCaption(QString::fromUtf8(c.name), false, ollItalian), QString::fromUtf8(c.caption))
            << c.name;
    }
}

TEST(Captions, LeadingMeasureWordsBecomeAbbreviations)
{
    struct Case {
        const char *caption;
        Kestrel_LocaleLanguage language;
        const char *abbreviated;
    };
    // The leading word moves to the end as a symbol in brackets. Which words count depends on the
    // language: "Importo Totale" changes in Italian and stays as it is in English. "Numerosita"
    // loses "Numero" and keeps "sita".
    const Case cases[] = {
        {"Quantita venduta", ollItalian, "venduta (Q)"},
        {"Quantità venduta", ollItalian, "venduta (Q)"},
        {"Importo Totale", ollItalian, "Totale ($)"},
        {"Percentuale Sconto", ollItalian, "Sconto (%)"},
        {"Chilometri Percorsi", ollItalian, "Percorsi (Km)"},
        {"Numerosita", ollItalian, "sita (N)"},  // the prefix need not be a whole word
        {"Quantita", ollItalian, "Quantita"},    // a caption that is just the word stays
        {"Price List", ollEnglish, "List ($)"},
        {"Importo Totale", ollEnglish, "Importo Totale"},
        {"Kilometer Count", ollGerman, "Count (Km)"},
    };
    for (const Case &c : cases) {
        // AbbreviateCaption writes its result back into its argument, so each row needs a named
        // string of its own.
        QString caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(modGlobal::AbbreviateCaption(caption, c.language), QString::fromUtf8(c.abbreviated)) << c.caption;
        EXPECT_EQ(caption, QString::fromUtf8(c.abbreviated)) << "written back";
    }
    // With true as second argument the split comes first and the abbreviation after it:
    // "ImportoTotale", "Importo Totale", "Totale ($)".
    EXPECT_EQ(modGlobal::ConvertNameToCaption(QStringLiteral("ImportoTotale"), true, ollItalian), QStringLiteral("Totale ($)"));
}

TEST(Captions, PrefixReplacementIgnoresCase)
{
    // The three blanks must go together with the prefix, or the result would start with blanks.
    QString caption = QStringLiteral("prezzo   netto");
    EXPECT_TRUE(modGlobal::ReplaceCaptionPrefix(caption, QStringLiteral("PREZZO"), QString()));
    EXPECT_EQ(caption, QStringLiteral("netto"));

    // A caption that is nothing but the prefix is refused, as is one that does not start with it.
    // Had either call replaced anything, the last check would find an "x".
    QString shortCaption = QStringLiteral("Prezzo");
    EXPECT_FALSE(modGlobal::ReplaceCaptionPrefix(shortCaption, QStringLiteral("Prezzo"), QStringLiteral("x")));
    EXPECT_FALSE(modGlobal::ReplaceCaptionPrefix(shortCaption, QStringLiteral("Costo"), QStringLiteral("x")));
    EXPECT_EQ(shortCaption, QStringLiteral("Prezzo"));
}

TEST(Captions, ShortenedAgainstThePreviousCaption)
{
    struct Case {
        const char *caption;
        const char *previous;
        bool abbreviate;
        const char *result;
        const char *removed;
    };
    // Words shared at the start are dropped, or else those shared at the end. At least one word
    // stays: two equal captions "Prezzo Acquisto" leave "Acquisto", and a lone "Prezzo" is kept.
    // With abbreviation on, the initials stand where the words stood: "P.A. Netto" in front,
    // "Totale D." behind.
    const Case cases[] = {
        {"Prezzo Acquisto Netto", "Prezzo Acquisto Lordo", false, "Netto", "Prezzo Acquisto"},
        {"Prezzo Acquisto Netto", "Prezzo Acquisto Lordo", true, "P.A. Netto", "Prezzo Acquisto"},
        {"Prezzo Netto Finale", "Prezzo Netto", false, "Finale", "Prezzo Netto"},
        {"Totale Documento", "Numero Documento", false, "Totale", "Documento"},
        {"Totale Documento", "Numero Documento", true, "Totale D.", "Documento"},
        {"Prezzo Acquisto", "Prezzo Acquisto", false, "Acquisto", "Prezzo"},
        {"Prezzo", "Prezzo", false, "Prezzo", ""},
        {"Codice", "Descrizione", false, "Codice", ""},
        {"Data 2024", "Totale 2024", true, "Data", "2024"},  // removed part not a word: no abbreviation
    };
    for (const Case &c : cases) {
        // Seeded with text so that the rows expecting an empty string prove that the function
        // clears it when nothing is removed.
        QString removed = QStringLiteral("old");
        EXPECT_EQ(modGlobal::ShortenCaption(QString::fromUtf8(c.caption), QString::fromUtf8(c.previous), removed, c.abbreviate),
                  QString::fromUtf8(c.result))
            << c.caption << " / " << c.previous;
        EXPECT_EQ(removed, QString::fromUtf8(c.removed)) << c.caption << " / " << c.previous;
    }
}

TEST(Captions, PredefinedValueListsByName)
{
    struct Case {
        const char *name;
        const char *begins;
    };
    // Names match in any case. A list is a chain of value and caption pairs, except that a "-" in
    // the middle marks a range, as in "1|-|31".
    const Case cases[] = {
        {"DAY", "1|-|31"},
        {"weekday", "1|Lunedì|2|Martedì"},
        {"month", "1|Gennaio|2|Febbraio"},
        {"Year", "1900|-|2200"},
        {"RATING", "0|Unico / Non specificato|1|Annuale"},
        {"ACCESS", "0|Utente|1|Amministratore|-10|Anonimo/Ospite|-1|Sotto-Livello 1"},
        {"SIMPLE_ACCESS", "0|Utente|1|Amministratore|-10|Anonimo/Ospite|255|Accesso Negato"},
        {"LANGUAGE", "0|Italiano|1|Inglese|2|Spagnolo|3|Franese|4|Tedesco"},
        {"data_type", "0|Testo (fino a 255 car.)|4|File o Documento"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(modGlobal::GetPredefinedValueList(QString::fromUtf8(c.name)).startsWith(QString::fromUtf8(c.begins)))
            << c.name;
    }
    // The loop looks only at how each list begins, so the last entries of three lists are compared
    // here.
    EXPECT_TRUE(modGlobal::GetPredefinedValueList(QStringLiteral("MONTH")).endsWith(QStringLiteral("|12|Dicembre")));
    EXPECT_TRUE(modGlobal::GetPredefinedValueList(QStringLiteral("ACCESS")).endsWith(QStringLiteral("|255|Accesso Negato")));
    EXPECT_TRUE(modGlobal::GetPredefinedValueList(QStringLiteral("DATA_TYPE")).endsWith(QStringLiteral("|19|Data e Ora|")));
    // Text that is not a known name comes back unchanged, which lets a caller pass a literal list
    // in the same place as a name.
    EXPECT_EQ(modGlobal::GetPredefinedValueList(QStringLiteral("Mese")), QStringLiteral("Mese"));
    EXPECT_EQ(modGlobal::GetPredefinedValueList(QStringLiteral("1|Sì|0|No")), QStringLiteral("1|Sì|0|No"));

    auto table = clsTableInternal::Create();
    // The last argument is the column's selection list, given here by name and in mixed case.
    const auto day = table->Columns()->Add(QStringLiteral("Giorno"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false, {}, QStringLiteral("Day"));
    const auto month = table->Columns()->Add(QStringLiteral("Mese"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false, {}, QStringLiteral("MONTH"));
    // The column expands the name "Day" before answering, and the range test follows the expanded
    // form: "1|-|31" is a range, the twelve month pairs are not.
    EXPECT_EQ(day->GetRealConstSelections(), QStringLiteral("1|-|31"));
    EXPECT_TRUE(day->RangeConstSelections());
    EXPECT_FALSE(month->RangeConstSelections());
}

TEST(Captions, BuildPhaseDescriptions)
{
    // Phases 0 and 2 lie on either side of the only defined one. The seeded text shows that an
    // undefined phase leaves the details alone.
    QString details = QStringLiteral("untouched");
    EXPECT_EQ(modGlobal::GetBuildSQLPhaseDescription(0, details), QStringLiteral("<UNDEFINED>"));
    EXPECT_EQ(modGlobal::GetBuildSQLPhaseDescription(2, details), QStringLiteral("<UNDEFINED>"));
    EXPECT_EQ(details, QStringLiteral("untouched"));

    EXPECT_EQ(modGlobal::GetBuildSQLPhaseDescription(1, details),
              QStringLiteral("Criterio di selezione per numero massimo di elementi"));
    // The paragraphs are parted by a bare carriage return, and the text must match to the
    // character.
    EXPECT_EQ(details,
              QStringLiteral("Il criterio di selezione del numero massimo di elementi può variare in relazione al tipo di "
                             "database, impostare il segmento di selezione (p_strSel..) corrispondente alla clausola che "
                             "deve includere il criterio, il parametro [p_vntDefault] contiene il numero massimo di "
                             "elementi richiesti.\rPer esempio: \r- MS Access, SELECT TOP NN * FROM ...., IMPOSTARE "
                             "[p_strSelFields] = \"TOP NN\"\r- Oracle, SELECT * FROM Table WHERE ROWNUM <= NN ..., "
                             "IMPOSTARE [p_strSelWhere] = \"ROWNUM <= NN\"\r- etc."));
    EXPECT_EQ(modGlobal::GetBuildSQLPhases(), 1);
}
