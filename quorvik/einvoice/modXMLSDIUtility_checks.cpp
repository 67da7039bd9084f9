// The check of an invoice's data before it becomes an e-invoice: every
// datum the exchange system needs, in a fixed order, with the place where
// each is corrected; and the exchange system's code lists.

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/einvoice/einvoice_p.h"

#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/EInvoiceCodes.h"

#include "os/modOSWinUtil.h"

#include "com/Variant.h"

namespace quorvik::modXMLSDIUtility {

using einvoice::isNumeric;
using einvoice::rtrim;

// Each list alternates code and description, divided by '|': "TP01|pagamento a rate|TP02|..."
// splits into code, description, code. A description must not contain '|' itself, or the codes
// after it move to odd positions and are no longer found.
const QString SDI_REGIME_FISCALE = QString::fromUtf8(tables::kRegimeFiscaleSDIChoices);
const QString SDI_TIPO_DOCUMENTO = QStringLiteral(
    "TD01|Fattura|TD02|Acconto/Anticipo su fattura|TD03|Acconto/Anticipo su parcella|TD04|Nota di Credito|TD05|Nota "
    "di Debito|TD06|Parcella|TD20|Autofattura");
const QString SDI_MODALITA_PAGAMENTO = QStringLiteral(
    "MP01|contanti|MP02|assegno|MP03|assegno circolare|MP04|contanti presso Tesoreria|MP05|bonifico|MP06|vaglia "
    "cambiario|MP07|bollettino bancario|MP08|carta di pagamento|MP09|RID|MP10|RID utenze|MP11|RID veloce|MP12|Riba|"
    "MP13|MAV|MP14|quietanza erario stato|MP15|giroconto su conti di contabilità speciale|MP16|domiciliazione "
    "bancaria|MP17|domiciliazione postale|MP18|bollettino di c/c postale|MP19|SEPA Direct Debit|MP20|SEPA Direct Debit "
    "CORE|MP21|SEPA Direct Debit B2B|MP22|Trattenuta su somme già riscosse");
const QString SDI_CONDIZIONI_PAGAMENTO =
    QStringLiteral("TP01|pagamento a rate|TP02|pagamento completo|TP03|anticipo");

// Exact, case-sensitive match of the whole code: "MP05" is found, "mp05" and "MP5" are not. An
// empty list splits into one empty item, which an empty code would match.
bool IsInCodeList(const QString &list, const QString &code)
{
    const QStringList items = list.split(u'|');
    // Steps by two so that only codes are compared: "contanti" is the description of MP01 and does
    // not count as a code.
    for (qsizetype i = 0; i < items.size(); i += 2)
        if (items[i] == code) return true;
    return false;
}

namespace {

bool blank(const QString &text) { return rtrim(text).isEmpty(); }
qsizetype trimmedLength(const QString &text) { return rtrim(text).size(); }
bool vatNumber(const QString &text) { return modZentoFormUtility::IsValidPartitaIVA(text); }
// Either form passes, because a company's tax code can be an 11-digit number like its VAT number,
// while a person's has 16 characters.
bool taxCodeOrVatNumber(const QString &text)
{
    return modZentoFormUtility::IsValidCodiceFiscale(text) || vatNumber(text);
}

QString withExample(const char *before, const char *example, const char *after)
{
    return QString::fromUtf8(before) + QString::fromUtf8(example) + QString::fromUtf8(after);
}

} // namespace

// Expects codes to start as {0} with an empty message. The first failure overwrites that 0 and
// later ones are appended: failures 5 and 9 turn {0} into {5}, then {5, 9}.
void AddInvoiceCheckMessage(int32_t code, const QString &text, std::vector<int32_t> &codes, QString &message)
{
    // An empty message means nothing has failed yet, so this test has to come before the text is
    // appended below. The check for empty codes keeps back() from being called on an empty vector.
    if (!message.isEmpty() || codes.empty()) codes.push_back(code);
    else codes.back() = code;
    message += QStringLiteral("\r - ") + text;
}

// Runs every group of checks without stopping at the first failure, so the user sees all
// corrections at once. The result is never empty; {0} stands both for no failure and for a bad
// recipient code alone, and only the message tells them apart. Codes come in the order of the
// tests, not sorted: 30 can precede 29.
std::vector<int32_t> ValidateInvoiceData(SDIInvoiceData &r, QString &message)
{
    // Text left from an earlier call would make the first failure append to the initial 0 instead
    // of replacing it.
    message.clear();
    std::vector<int32_t> codes{0};
    const auto fail = [&](int32_t code, const QString &text) { AddInvoiceCheckMessage(code, text, codes, message); };

    // One chain, so the recipient gives at most one message. Seven zeros stand for "no code
    // assigned" and make the PEC address mandatory. A PEC of just "@" passes as a placeholder:
    // with "0000000" it is not blank, and the format test leaves it out.
    if (r.CodiceDestinatario.size() != 7) {
        fail(0, withExample("Codice SDI del soggetto destinatario non valido (se non assegnato impostare '", "0000000", "')"));
    } else if (r.CodiceDestinatario == u"0000000" && blank(r.PECDestinatario)) {
        fail(1, QStringLiteral("Codice SDI o PEC (email) del soggetto destinatario obbligatorio"));
    } else if (!r.PECDestinatario.isEmpty() && r.PECDestinatario != u"@" && !IsValidEmailAddress(r.PECDestinatario)) {
        fail(1, QStringLiteral("Email PEC del soggetto destinatario non valida"));
    }
    if (trimmedLength(r.IdPaese) != 2)
        fail(2, withExample("Identificativo del paese non valido (necessario un codice valid, es. '", "IT", "')"));
    // A minimum, not an exact length: an Italian VAT number has 11 characters and a personal tax
    // code 16. Only the length is tested here.
    if (trimmedLength(r.IdCodice) < 11)
        fail(3, QStringLiteral("Identificativo del trasmittente non valido, valorizzare correttamente la propria "
                               "Partita IVA o Codice Fiscale"));
    if (r.CedenteCodiceSDI.size() != 7)
        fail(4, withExample("Codice SDI non valido (se non assegnato impostare '", "0000000", "')"));
    else if (r.CedenteCodiceSDI == u"0000000" && blank(r.CedentePEC))
        fail(5, QStringLiteral("Codice SDI o PEC (email) obbligatorio"));
    if (blank(r.CedenteDenominazione))
        fail(6, QStringLiteral("Ragione sociale non specificata, valorizzare l'intestazione nei dati identificativi "
                               "dell'attività"));
    if (blank(r.CedenteRegimeFiscale) || !IsInCodeList(SDI_REGIME_FISCALE, r.CedenteRegimeFiscale))
        fail(7, QStringLiteral("Regime fiscale non specificato, selezionare il codice (SDI) nei dati identificativi "
                               "dell'attività"));
    if (!vatNumber(r.CedentePartitaIVA))
        fail(8, QStringLiteral("Partita IVA non specificata, valorizzare la propria Partita IVA o Codice Fiscale"));
    // The seller's tax code is optional; it is tested only when filled in.
    if (!blank(r.CedenteCodiceFiscale) && !taxCodeOrVatNumber(r.CedenteCodiceFiscale))
        fail(9, QStringLiteral("Codice Fiscale non valido nei dati identificativi dell'attività"));
    if (blank(r.CedenteIndirizzo))
        fail(10, QStringLiteral("Indirizzo non specificato nei dati identificativi dell'attività"));
    // Both tests are needed: "123" is numeric but too short, and "ABCDE" has the length but no
    // digits.
    if (!isNumeric(r.CedenteCAP) || trimmedLength(r.CedenteCAP) != 5)
        fail(12, QStringLiteral("CAP non specificato nei dati identificativi dell'attività"));
    if (blank(r.CedenteComune))
        fail(13, QStringLiteral("Comune non specificato nei dati identificativi dell'attività"));
    // An empty province is accepted. One that holds only blanks is not empty, has trimmed length 0
    // and fails.
    if (!r.CedenteProvincia.isEmpty() && trimmedLength(r.CedenteProvincia) != 2)
        fail(14, QStringLiteral("Provincia non specificata oppure non valida nei dati identificativi dell'attività (2 "
                                "car.)"));
    if (trimmedLength(r.CedenteNazione) != 2)
        fail(15, QStringLiteral("Nazione non specificata oppure non valida nei dati identificativi dell'attività"));
    // Either the company name or both first name and surname must be there; a surname alone gives
    // 16.
    if (blank(r.CessionarioDenominazione) && (blank(r.CessionarioNome) || blank(r.CessionarioCognome)))
        fail(16, QStringLiteral("Ragione Sociale (o Nome/Cognome mancanti) nell'anagrafica del soggetto"));
    // A tax code, when present, decides alone; the VAT number is required only without one, since
    // a private buyer may have just a tax code.
    if (!blank(r.CessionarioCodiceFiscale)) {
        if (!taxCodeOrVatNumber(r.CessionarioCodiceFiscale))
            fail(18, QStringLiteral("Codice Fiscale non valido  nell'anagrafica del soggetto"));
    } else if (!vatNumber(r.CessionarioPartitaIVA)) {
        fail(17, QStringLiteral("Partita IVA non specificata nell'anagrafica del soggetto"));
    }
    if (blank(r.CessionarioIndirizzo))
        fail(19, QStringLiteral("Indirizzo non specificato nell'anagrafica del soggetto"));
    if (!isNumeric(r.CessionarioCAP) || trimmedLength(r.CessionarioCAP) != 5)
        fail(21, QStringLiteral("CAP non specificato nell'anagrafica del soggetto"));
    if (blank(r.CessionarioComune)) fail(22, QStringLiteral("Comune non specificato nell'anagrafica del soggetto"));
    if (!r.CessionarioProvincia.isEmpty() && trimmedLength(r.CessionarioProvincia) != 2)
        fail(23, QStringLiteral("Provincia non specificata oppure non valida nell'anagrafica del soggetto (2 car.)"));
    if (trimmedLength(r.CessionarioNazione) != 2)
        fail(24, QStringLiteral("Nazione non specificata nell'anagrafica del soggetto"));
    if (blank(r.TipoDocumento) || !IsInCodeList(SDI_TIPO_DOCUMENTO, r.TipoDocumento))
        fail(25, withExample("Tipo documento non specificato oppure non valido nei dati della fattura (specificare un "
                             "codice valid, es. '",
                             "TD01", "')"));
    if (blank(r.Divisa))
        fail(26, withExample("Codice della divisa non specificata oppure non valida nei dati della fattura (specificare "
                             "un codice vaido, es. '",
                             "EUR", "')"));
    // The year is a lower bound: 31 December 2016 fails, 1 January 2017 passes.
    if (!r.Data.isValid() || r.Data.year() < 2017) fail(27, QStringLiteral("Data non valida nei dati della fattura"));
    if (blank(r.Numero)) fail(28, QStringLiteral("Numero del documento non specificato nei dati della fattura"));
    if (blank(r.ModalitaPagamento) || !IsInCodeList(SDI_MODALITA_PAGAMENTO, r.ModalitaPagamento))
        fail(30, withExample("Modalità di pagamento non specificata oppure non valida nei dati della fattura "
                             "(specificare un codice valid, es. '",
                             "MP01", "' per contanti)"));
    if (blank(r.CondizioniPagamento) || !IsInCodeList(SDI_CONDIZIONI_PAGAMENTO, r.CondizioniPagamento))
        fail(29, withExample("Condizioni di pagamento non specificate oppure non valide nei dati della fattura "
                             "(specificare un codice valid, es. '",
                             "TP02", "' per pag.completo)"));
    // The placeholder goes only after the recipient checks: cleared earlier, "0000000" with "@"
    // would fail with code 1. This is the one change made to the caller's data, and it happens
    // even when checks have failed.
    if (r.PECDestinatario == u"@") r.PECDestinatario.clear();
    return codes;
}

// Turns one code from the check into the place to open and the field to go to; exactly one of the
// three flags is true on return. Since 0 also means "nothing failed", look at the message before
// asking for the target of 0.
void GetInvoiceCheckTarget(int32_t code, bool &activity, bool &customer, bool &document, QString &fieldName)
{
    activity = customer = document = false;
    fieldName.clear();
    struct Target {
        int32_t from, to;
        char place;  // a: activity, c: customer, d: document
        const char *field;
    };
    // Ranges are inclusive and do not overlap. An empty field name means that only the place is
    // known: code 14 falls in 2 to 15 and gives the activity without a field.
    static constexpr Target kTargets[] = {
        {0, 0, 'c', "CodiceSDI"},        {1, 1, 'c', "PEC"},          {2, 15, 'a', ""},
        {16, 16, 'c', "RagioneSociale"}, {17, 17, 'c', "PartitaIVA"}, {18, 18, 'c', "CodiceFiscale"},
        {19, 19, 'c', "Indirizzo"},      {21, 24, 'c', "Città"},       {25, 25, 'd', "TipoDocumento"},
        {27, 27, 'd', "DataFattura"},    {28, 28, 'd', "NumeroFattura"}, {29, 31, 'd', "Pagamento"},
    };
    for (const Target &t : kTargets) {
        if (code < t.from || code > t.to) continue;
        (t.place == 'a' ? activity : t.place == 'c' ? customer : document) = true;
        // The names are UTF-8 because "Città" has a letter outside ASCII.
        fieldName = QString::fromUtf8(t.field);
        return;
    }
    // Codes without an entry, such as 26, lead to the document with an empty field name.
    document = true;
}

bool IsValidEmailAddress(const QString &text)
{
    return text.contains(u'@') && text.contains(u'.') && text.size() > 4;
}

} // namespace quorvik::modXMLSDIUtility
