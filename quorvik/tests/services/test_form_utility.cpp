/*
 * Checks form helpers that need no open archive: an error kept for later, chained percentages,
 * Italian agreement, the reading of e-invoice notifications and the conversion of recordset
 * fields. The tests build their input in memory and are independent of each other, except that the
 * saved error lives outside the test and outlasts a call. Where a helper writes through output
 * arguments, these start with marker texts, which shows whether it overwrote, emptied or left
 * them.
 */
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/einvoice/modMailKitTools.h"

#include "ado/Recordset.h"
#include "xml/XmlDom.h"

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "testing/ErrorNumber.h"

#include <gtest/gtest.h>

using quorviktest::errorNumberOf;

// Follows the saved error through its whole life. It is cleared first because it is shared state
// that earlier code in the process may have filled; raising with nothing saved gives
// vbErrInvalidCall.
TEST(SavedError, SavedClearedAndRaisedAgain)
{
    modZentoFormUtility::ClearSavedError();
    EXPECT_FALSE(modZentoFormUtility::HasSavedError());
    EXPECT_EQ(errorNumberOf([] { modZentoFormUtility::RaiseSavedError(); }), com::vbErrInvalidCall);

    try {
        throw com::ComError(int32_t(0x8004007C), QStringLiteral("KestrelObjects"), QStringLiteral("Operazione annullata"))
            .withHelp(QStringLiteral("help.chm"), 12);
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
    }
    // Empties the current error object, so that what is raised below can come only from the saved
    // copy.
    com::Err().clear();
    EXPECT_TRUE(modZentoFormUtility::HasSavedError());

    try {
        modZentoFormUtility::RaiseSavedError();
        FAIL();
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), int32_t(0x8004007C));
        EXPECT_EQ(e.source(), QStringLiteral("KestrelObjects"));
        EXPECT_EQ(e.description(), QStringLiteral("Operazione annullata"));
        EXPECT_EQ(e.helpFile(), QStringLiteral("help.chm"));
        EXPECT_EQ(e.helpContext(), 12);
    }
    EXPECT_FALSE(modZentoFormUtility::HasSavedError()) << "raising empties it";
}

// Each term applies to what the previous ones left, and the result is the total taken off 100. For
// 10+5-2: 100 less 10% is 90, less 5% is 85.5, plus 2% is 87.21, so 12.79. In the same way 50+50
// gives 75, not 100. Comma and point both work as decimal separator, even under the US locale set
// here.
TEST(EvalPercFormula, CompoundPercentages)
{
    struct Case { const char *formula; double expected; };
    constexpr Case cases[] = {
        {"10+5-2", 12.79}, {"10", 10}, {"0+0", 0}, {"-5", -5}, {"12,5", 12.5}, {"12.5", 12.5}, {"", 0},
        {"50+50", 75}, {"10+0+5", 14.5}, {"100-100", 100},
    };
    com::ScopedUserLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case &c : cases)
        EXPECT_NEAR(modZentoFormUtility::EvalPercFormula(QString::fromUtf8(c.formula)), c.expected, 1e-9) << c.formula;
    // One bad term fails the whole formula. The missing term after a trailing plus counts as bad
    // too, although a wholly empty formula is worth 0.
    EXPECT_EQ(errorNumberOf([] { modZentoFormUtility::EvalPercFormula(QStringLiteral("10+x")); }), com::vbErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([] { modZentoFormUtility::EvalPercFormula(QStringLiteral("10+")); }), com::vbErrTypeMismatch);
}

// In these cases a final a gives stessa and a final i gives stessi, accented or not. A final e
// depends on the flag: stesse in the plural, stesso in the singular. An o or an empty noun gives
// stesso. Capitals count like small letters, as CODICE shows.
TEST(ConStessoText, TheNounsLastLetterDecides)
{
    struct Case { const char16_t *noun; bool plural; const char16_t *expected; };
    constexpr Case cases[] = {
        {u"Aliquota", false, u" con stessa "},    {u"Clienti", false, u" con stessi "},
        {u"Descrizione", true, u" con stesse "},  {u"Descrizione", false, u" con stesso "},
        {u"Città", false, u" con stessa "},       {u"Lunedì", false, u" con stessi "},
        {u"CODICE", true, u" con stesse "},       {u"Articolo", true, u" con stesso "},
        {u"", true, u" con stesso "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modZentoFormUtility::GetConStessoText(QString::fromUtf16(c.noun), c.plural), QString::fromUtf16(c.expected));
}

// The root carries a namespace prefix and its children none, and the file name ends in blanks that
// must be trimmed. With two errors listed the first wins, 00404 and not 00200, its leading zeros
// kept because codes are text.
TEST(NotificationError, FileNameAndTheFirstError)
{
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral(
        "<ns2:NotificaScarto xmlns:ns2='http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatturapa/v1.0'>"
        "<IdentificativoSdI>111</IdentificativoSdI><NomeFile>IT01234567890_00001.xml   </NomeFile>"
        "<ListaErrori><Errore><Codice>00404</Codice><Descrizione>Fattura duplicata</Descrizione>"
        "<Suggerimento>Verificare</Suggerimento></Errore><Errore><Codice>00200</Codice></Errore></ListaErrori>"
        "</ns2:NotificaScarto>")));
    QString file, code = QStringLiteral("x"), description, suggestion;

    EXPECT_TRUE(modZentoFormUtility::GetNotificationError(doc.documentElement(), file, code, description, suggestion));

    EXPECT_EQ(file, QStringLiteral("IT01234567890_00001.xml"));
    EXPECT_EQ(code, QStringLiteral("00404"));
    EXPECT_EQ(description, QStringLiteral("Fattura duplicata"));
    EXPECT_EQ(suggestion, QStringLiteral("Verificare"));
}

// False has two meanings for the output arguments. With a file name but no error, the name is
// filled in and the other texts are emptied; without a file name the call gives up before writing
// the name or the code, even though an error is present.
TEST(NotificationError, WithoutErrorsOrWithoutFileName)
{
    xml::DomDocument delivered;
    ASSERT_TRUE(delivered.loadXML(QStringLiteral("<RicevutaConsegna><NomeFile>a.xml</NomeFile></RicevutaConsegna>")));
    QString file, code = QStringLiteral("old"), description = QStringLiteral("old"), suggestion = QStringLiteral("old");
    EXPECT_FALSE(modZentoFormUtility::GetNotificationError(delivered.documentElement(), file, code, description, suggestion));
    EXPECT_EQ(file, QStringLiteral("a.xml"));
    EXPECT_TRUE(code.isEmpty() && description.isEmpty() && suggestion.isEmpty());

    xml::DomDocument nameless;
    ASSERT_TRUE(nameless.loadXML(QStringLiteral("<Notifica><Errore><Codice>1</Codice></Errore></Notifica>")));
    file = QStringLiteral("kept");
    code = QStringLiteral("kept");
    EXPECT_FALSE(modZentoFormUtility::GetNotificationError(nameless.documentElement(), file, code, description, suggestion));
    EXPECT_EQ(file, QStringLiteral("kept"));
    EXPECT_EQ(code, QStringLiteral("kept")) << "untouched without a file name";
}

TEST(VarNumericFields, BecomeCurrencyFieldsWithTheirValues)
{
    auto rs = ado::Recordset::create();
    rs->Fields()->Append(QStringLiteral("Prezzo"), ado::adVarNumeric, 19);
    rs->Fields()->Append(QStringLiteral("Nome"), ado::adVarWChar, 20);
    rs->Open();
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(com::Variant(12.3456));
    rs->Fields()->Item(QStringLiteral("Nome"))->setValue(com::Variant(QStringLiteral("a")));
    rs->Update();

    const ado::RecordsetPtr converted = modZentoFormUtility::ConvertVarNumericToCurrency(rs);

    ASSERT_NE(converted, rs);
    EXPECT_EQ(converted->Fields()->Item(QStringLiteral("Prezzo"))->Type(), ado::adCurrency);
    EXPECT_EQ(converted->Fields()->Item(QStringLiteral("Nome"))->Type(), ado::adVarWChar);
    // An exact comparison works because currency keeps four decimals: 12.3456 is held as 123456
    // ten-thousandths, with nothing rounded away. A fifth decimal would not survive.
    EXPECT_EQ(converted->Fields()->Item(QStringLiteral("Prezzo"))->Value().toDouble(), 12.3456);

    auto plain = ado::Recordset::create();
    plain->Fields()->Append(QStringLiteral("Nome"), ado::adVarWChar, 20);
    plain->Open();
    EXPECT_EQ(modZentoFormUtility::ConvertVarNumericToCurrency(plain), plain) << "nothing to change: the same recordset";
}
