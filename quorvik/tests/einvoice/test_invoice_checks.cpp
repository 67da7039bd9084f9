// The check of an invoice's data: a record right in every datum passes;
// each wrong datum is found with its code and message, in check order, the
// checks that depend on one another skipped as they should; the place of
// each correction; the e-mail test.

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace quorvik;
using namespace quorvik::modXMLSDIUtility;

// The base for the table and for the two-findings test: each takes its own copy and spoils a datum
// or two, so a code that comes back can be traced to that change. It has to pass the check by
// itself, or its own finding would turn up in the cases that start from it. The recipient's PEC,
// tax code, surname and first name stay empty, because the check accepts their absence while the
// destination code, VAT number and company name are there.
SDIInvoiceData rightRecord()
{
    SDIInvoiceData r;
    // Seven characters pass where six give code 0. With a real destination code the recipient's
    // PEC may be missing, but one that is given is still tested and can give code 1.
    r.CodiceDestinatario = QStringLiteral("ABC1234");
    r.IdPaese = QStringLiteral("IT");
    // The last digit is a check digit. For 0123456789 the digits in odd places add up to 20; those
    // in even places, doubled and less nine when above nine, add up to 23. The sum 43 needs 7 to
    // reach 50, hence the final 7. The case ending in 0 fails for that reason, with the same
    // eleven digits in length.
    r.IdCodice = QStringLiteral("01234567897");
    // Seven zeros stand for no code assigned, so the shop's own PEC becomes obligatory: blanking
    // the next field alone gives code 5. An own code of the wrong length gives 4 and the PEC is
    // not asked.
    r.CedenteCodiceSDI = QStringLiteral("0000000");
    r.CedentePEC = QStringLiteral("bottega@pec.it");
    r.CedenteDenominazione = QStringLiteral("BOTTEGA VERDI S.R.L.");
    r.CedenteRegimeFiscale = QStringLiteral("RF01");
    r.CedentePartitaIVA = QStringLiteral("01234567897");
    r.CedenteCodiceFiscale = QStringLiteral("01234567897");
    r.CedenteIndirizzo = QStringLiteral("Via Appia 10");
    r.CedenteCAP = QStringLiteral("00179");
    r.CedenteComune = QStringLiteral("ROMA");
    r.CedenteProvincia = QStringLiteral("RM");
    r.CedenteNazione = QStringLiteral("IT");
    r.CessionarioDenominazione = QStringLiteral("ALFA S.P.A.");
    // With no tax code in the record the customer is judged by this number, and a wrong one gives
    // 17. Once a tax code is filled in it is judged in its place: a wrong one gives 18 although
    // this number is right.
    r.CessionarioPartitaIVA = QStringLiteral("09876543217");
    r.CessionarioIndirizzo = QStringLiteral("Via Po 2");
    r.CessionarioCAP = QStringLiteral("00118");
    r.CessionarioComune = QStringLiteral("Roma");
    r.CessionarioProvincia = QStringLiteral("RM");
    r.CessionarioNazione = QStringLiteral("IT");
    r.TipoDocumento = QStringLiteral("TD01");
    r.Divisa = QStringLiteral("EUR");
    r.Data = QDate(2026, 3, 14);
    r.Numero = QStringLiteral("12");
    r.CondizioniPagamento = QStringLiteral("TP02");
    r.ModalitaPagamento = QStringLiteral("MP01");
    return r;
}

// One row of the table: a change to the right record and what the check must answer to it.
struct CheckCase {
    const char *name;
    std::function<void(SDIInvoiceData &)> change;
    // The expected codes in the order the check reports them. A lone 0 has two meanings, nothing
    // found or a wrong destination code, so a row for the second must also give its message.
    std::vector<int32_t> codes;
    const char *firstMessage;  ///< the first line's text, after " - "; null: no message
};

// Turns the codes into text such as "30,29", so that a failed comparison prints both lists in a
// readable form and a wrong order shows as well as a wrong code.
std::string joined(const std::vector<int32_t> &codes)
{
    std::string out;
    // The comma goes before each code but the first, which is recognised by the text still being
    // empty.
    for (int32_t c : codes) out += (out.empty() ? "" : ",") + std::to_string(c);
    return out;
}

} // namespace

// Runs the table row by row, comparing the whole list of codes, the number of lines in the message
// and, where given, the text of the first line.
TEST(InvoiceCheck, EveryWrongDatumIsFoundWithItsCodeAndMessageInCheckOrder)
{
    using R = SDIInvoiceData;
    // Dependent checks show in the codes that are absent. The empty record gives 23 codes but not
    // 1 or 5, since a destination or own code of the wrong length skips its PEC; not 9, 14 or 23,
    // since an empty own tax code or province passes; and not 18, since without a customer tax
    // code the VAT number is judged, giving 17. Code 1 covers both a missing and a malformed PEC,
    // so those rows differ by their text.
    const CheckCase cases[] = {
        {"all right", [](R &) {}, {0}, nullptr},
        {"destination of six characters, whatever the PEC", [](R &r) { r.CodiceDestinatario = QStringLiteral("ABC123"); r.PECDestinatario = QStringLiteral("x"); },
         {0}, "Codice SDI del soggetto destinatario non valido (se non assegnato impostare '0000000')"},
        {"no destination and no PEC", [](R &r) { r.CodiceDestinatario = QStringLiteral("0000000"); },
         {1}, "Codice SDI o PEC (email) del soggetto destinatario obbligatorio"},
        {"no destination and a PEC without @", [](R &r) { r.CodiceDestinatario = QStringLiteral("0000000"); r.PECDestinatario = QStringLiteral("beta.pec.it"); },
         {1}, "Email PEC del soggetto destinatario non valida"},
        {"a destination and a PEC without a dot", [](R &r) { r.PECDestinatario = QStringLiteral("beta@pec"); },
         {1}, "Email PEC del soggetto destinatario non valida"},
        {"no destination, no PEC known (@)", [](R &r) { r.CodiceDestinatario = QStringLiteral("0000000"); r.PECDestinatario = QStringLiteral("@"); },
         {0}, nullptr},
        {"a country of three letters", [](R &r) { r.IdPaese = QStringLiteral("ITA"); },
         {2}, "Identificativo del paese non valido (necessario un codice valid, es. 'IT')"},
        {"a transmitter of ten characters", [](R &r) { r.IdCodice = QStringLiteral("0123456789"); },
         {3}, "Identificativo del trasmittente non valido, valorizzare correttamente la propria Partita IVA o Codice Fiscale"},
        {"a transmitter's tax code of 16", [](R &r) { r.IdCodice = QStringLiteral("RSSMRA80A01H501U"); }, {0}, nullptr},
        {"own SDI of six, PEC not asked", [](R &r) { r.CedenteCodiceSDI = QStringLiteral("000000"); r.CedentePEC.clear(); },
         {4}, "Codice SDI non valido (se non assegnato impostare '0000000')"},
        {"own SDI 0000000 and no own PEC", [](R &r) { r.CedentePEC = QStringLiteral("  "); },
         {5}, "Codice SDI o PEC (email) obbligatorio"},
        {"no name", [](R &r) { r.CedenteDenominazione = QStringLiteral("  "); },
         {6}, "Ragione sociale non specificata, valorizzare l'intestazione nei dati identificativi dell'attività"},
        {"a tax regime in lower case", [](R &r) { r.CedenteRegimeFiscale = QStringLiteral("rf01"); },
         {7}, "Regime fiscale non specificato, selezionare il codice (SDI) nei dati identificativi dell'attività"},
        {"RF03, not in the list", [](R &r) { r.CedenteRegimeFiscale = QStringLiteral("RF03"); }, {7}, nullptr},
        {"a wrong VAT number even with a right tax code", [](R &r) { r.CedentePartitaIVA = QStringLiteral("01234567890"); r.CedenteCodiceFiscale = QStringLiteral("RSSMRA80A01H501U"); },
         {8}, "Partita IVA non specificata, valorizzare la propria Partita IVA o Codice Fiscale"},
        {"a wrong own tax code", [](R &r) { r.CedenteCodiceFiscale = QStringLiteral("RSSMRA80A01H501X"); },
         {9}, "Codice Fiscale non valido nei dati identificativi dell'attività"},
        {"no address", [](R &r) { r.CedenteIndirizzo.clear(); }, {10}, "Indirizzo non specificato nei dati identificativi dell'attività"},
        {"a postal code of four digits", [](R &r) { r.CedenteCAP = QStringLiteral("0017"); },
         {12}, "CAP non specificato nei dati identificativi dell'attività"},
        {"a postal code of five letters", [](R &r) { r.CedenteCAP = QStringLiteral("ABCDE"); }, {12}, nullptr},
        {"no town", [](R &r) { r.CedenteComune.clear(); }, {13}, "Comune non specificato nei dati identificativi dell'attività"},
        {"an empty province passes", [](R &r) { r.CedenteProvincia.clear(); }, {0}, nullptr},
        {"a province of three letters", [](R &r) { r.CedenteProvincia = QStringLiteral("ROM"); },
         {14}, "Provincia non specificata oppure non valida nei dati identificativi dell'attività (2 car.)"},
        {"a province of one letter", [](R &r) { r.CedenteProvincia = QStringLiteral("R"); }, {14}, nullptr},
        {"no country", [](R &r) { r.CedenteNazione.clear(); },
         {15}, "Nazione non specificata oppure non valida nei dati identificativi dell'attività"},
        {"no name, surname only", [](R &r) { r.CessionarioDenominazione.clear(); r.CessionarioCognome = QStringLiteral("Bianchi"); },
         {16}, "Ragione Sociale (o Nome/Cognome mancanti) nell'anagrafica del soggetto"},
        {"no name, surname and name", [](R &r) { r.CessionarioDenominazione = QStringLiteral(" "); r.CessionarioCognome = QStringLiteral("Bianchi"); r.CessionarioNome = QStringLiteral("Luca"); },
         {0}, nullptr},
        {"a wrong tax code, whatever the VAT number", [](R &r) { r.CessionarioCodiceFiscale = QStringLiteral("BNCLCU85M10H501X"); },
         {18}, "Codice Fiscale non valido  nell'anagrafica del soggetto"},
        {"a tax code that is a VAT number", [](R &r) { r.CessionarioCodiceFiscale = QStringLiteral("09876543217"); r.CessionarioPartitaIVA.clear(); }, {0}, nullptr},
        {"no tax code and a wrong VAT number", [](R &r) { r.CessionarioPartitaIVA = QStringLiteral("09876543210"); },
         {17}, "Partita IVA non specificata nell'anagrafica del soggetto"},
        {"no customer address", [](R &r) { r.CessionarioIndirizzo.clear(); }, {19}, "Indirizzo non specificato nell'anagrafica del soggetto"},
        {"a customer postal code of four", [](R &r) { r.CessionarioCAP = QStringLiteral("0011"); }, {21}, "CAP non specificato nell'anagrafica del soggetto"},
        {"no customer town", [](R &r) { r.CessionarioComune.clear(); }, {22}, "Comune non specificato nell'anagrafica del soggetto"},
        {"a customer province of three", [](R &r) { r.CessionarioProvincia = QStringLiteral("RMA"); },
         {23}, "Provincia non specificata oppure non valida nell'anagrafica del soggetto (2 car.)"},
        {"no customer country", [](R &r) { r.CessionarioNazione.clear(); }, {24}, "Nazione non specificata nell'anagrafica del soggetto"},
        {"a document type not in the list", [](R &r) { r.TipoDocumento = QStringLiteral("TD99"); },
         {25}, "Tipo documento non specificato oppure non valido nei dati della fattura (specificare un codice valid, es. 'TD01')"},
        {"no currency", [](R &r) { r.Divisa.clear(); },
         {26}, "Codice della divisa non specificata oppure non valida nei dati della fattura (specificare un codice vaido, es. 'EUR')"},
        {"31 December 2016", [](R &r) { r.Data = QDate(2016, 12, 31); }, {27}, "Data non valida nei dati della fattura"},
        {"1 January 2017", [](R &r) { r.Data = QDate(2017, 1, 1); }, {0}, nullptr},
        {"no number", [](R &r) { r.Numero = QStringLiteral(" "); }, {28}, "Numero del documento non specificato nei dati della fattura"},
        {"mode and terms wrong: 30 before 29", [](R &r) { r.ModalitaPagamento = QStringLiteral("MP23"); r.CondizioniPagamento.clear(); },
         {30, 29}, "Modalità di pagamento non specificata oppure non valida nei dati della fattura (specificare un codice valid, es. 'MP01' per contanti)"},
        {"terms only", [](R &r) { r.CondizioniPagamento = QStringLiteral("TP04"); },
         {29}, "Condizioni di pagamento non specificate oppure non valide nei dati della fattura (specificare un codice valid, es. 'TP02' per pag.completo)"},
        {"everything empty", [](R &r) { r = SDIInvoiceData(); },
         {0, 2, 3, 4, 6, 7, 8, 10, 12, 13, 15, 16, 17, 19, 21, 22, 24, 25, 26, 27, 28, 30, 29}, nullptr},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row, because both the row's change and the check itself can alter
        // it.
        SDIInvoiceData record = rightRecord();
        c.change(record);
        // The text must be gone after the call: the check has to replace what the caller passes
        // in, even when it finds nothing.
        QString message = QStringLiteral("left over");

        const std::vector<int32_t> codes = ValidateInvoiceData(record, message);

        // Order counts here: wrong payment mode and terms must come back as 30,29, not sorted.
        EXPECT_EQ(joined(codes), joined(c.codes));
        // Each finding is one line (CR, " - ", its text); none, no text at all.
        const bool found = c.firstMessage || c.codes != std::vector<int32_t>{0};
        // The codes alone cannot tell a clean record from a wrong destination, as both give {0};
        // the presence of an expected message decides which of the two the row means.
        if (!found) EXPECT_EQ(message, QString());
        else EXPECT_EQ(message.count(QStringLiteral("\r - ")), qsizetype(codes.size()));
        // The message opens with CR, so section 0 is empty and section 1 is the first finding.
        // Rows that expect codes but give no text, such as RF03, leave the wording unchecked.
        if (c.firstMessage)
            EXPECT_EQ(message.section(u'\r', 1, 1), QStringLiteral(" - ") + QString::fromUtf8(c.firstMessage));
    }
}

// Compares the whole message, which the table does not, and the change the check makes to the
// caller's record.
TEST(InvoiceCheck, TwoFindingsMakeTwoLinesAndAnUnknownPECBecomesNone)
{
    SDIInvoiceData record = rightRecord();
    record.CodiceDestinatario = QStringLiteral("0000000");
    // A lone @ says the PEC is known not to exist: it satisfies the check in spite of the 0000000
    // above.
    record.PECDestinatario = QStringLiteral("@");
    // The number is cleared before the town, yet the town is reported first: the order is that of
    // the checks, 13 then 28.
    record.Numero.clear();
    record.CedenteComune.clear();
    QString message;

    const std::vector<int32_t> codes = ValidateInvoiceData(record, message);

    EXPECT_EQ(joined(codes), "13,28");
    EXPECT_EQ(message, QStringLiteral("\r - Comune non specificato nei dati identificativi dell'attività"
                                      "\r - Numero del documento non specificato nei dati della fattura"));
    // The record is passed by reference and the @ is emptied in it, so the marker does not stay
    // behind as if it were an address.
    EXPECT_EQ(record.PECDestinatario, QString());
}

// Asks for the place of a code directly, without running the check, so it can also try codes that
// no row of the table above expects, such as 11, 20 and 31.
TEST(InvoiceCheck, EachCodeNamesThePlaceOfItsCorrection)
{
    struct Target {
        int32_t code;
        // The one flag that must be true: a for the activity, c for the customer, d for the
        // document.
        char place;
        const char *field;
    };
    // Codes 0 and 1 concern the recipient's destination and PEC, so they lead to the customer
    // although the activity's codes start at 2. Postal code, town and country (21, 22, 24) share
    // one field. A code without a place of its own, such as 32 or -1, falls to the document with
    // no field.
    const Target targets[] = {
        {0, 'c', "CodiceSDI"},    {1, 'c', "PEC"},          {2, 'a', ""},           {9, 'a', ""},
        {11, 'a', ""},            {15, 'a', ""},            {16, 'c', "RagioneSociale"}, {17, 'c', "PartitaIVA"},
        {18, 'c', "CodiceFiscale"}, {19, 'c', "Indirizzo"}, {20, 'd', ""},          {21, 'c', "Città"},
        {22, 'c', "Città"},       {24, 'c', "Città"},       {25, 'd', "TipoDocumento"}, {26, 'd', ""},
        {27, 'd', "DataFattura"}, {28, 'd', "NumeroFattura"}, {29, 'd', "Pagamento"}, {31, 'd', "Pagamento"},
        {32, 'd', ""},            {-1, 'd', ""},
    };
    for (const Target &t : targets) {
        // All three start true and the field starts filled, so a value the function forgets to set
        // is noticed: two of the flags must be turned off on each call.
        bool activity = true, customer = true, document = true;
        QString field = QStringLiteral("left over");

        GetInvoiceCheckTarget(t.code, activity, customer, document, field);

        EXPECT_EQ(activity, t.place == 'a') << t.code;
        EXPECT_EQ(customer, t.place == 'c') << t.code;
        EXPECT_EQ(document, t.place == 'd') << t.code;
        // The field is decoded as UTF-8 because of the accent in Città. An empty name means the
        // place is opened without pointing at a field.
        EXPECT_EQ(field, QString::fromUtf8(t.field)) << t.code;
    }
}

// Each refused address lacks a different one of the three conditions, so dropping any of them from
// the test makes a line here fail.
TEST(InvoiceCheck, AnEmailAddressNeedsAnAtADotAndFiveCharacters)
{
    // Has both signs but only four characters; the next address adds one and reaches the minimum
    // of five.
    EXPECT_FALSE(IsValidEmailAddress(QStringLiteral("a@b.")));
    EXPECT_TRUE(IsValidEmailAddress(QStringLiteral("a@b.c")));
    EXPECT_FALSE(IsValidEmailAddress(QStringLiteral("abc.def.gh")));
    EXPECT_FALSE(IsValidEmailAddress(QStringLiteral("abc@defgh")));
}
