#pragma once

// The codes that document types, reasons and documents share: the parties
// a type or reason serves (Ambito), the operations it allows
// (TipoOperazione), the rounding of the rows (TipoArrotondamento) and the
// e-invoice document types; and the rounding a type's scope brings.

class clsDataSource;

namespace quorvik::tables {

enum Ambito : int {
    kCustomersAndSuppliers = 0,
    kCustomersOnly = 1,
    kSuppliersOnly = 2,
    kReceiptsOnly = 3,
};
inline constexpr const char *kAmbitoChoices = "0|CLIENTI / FORNITORI|1|SOLO CLIENTI|2|SOLO FORNITORI|3|SOLO SCONTRINI";

enum TipoOperazione : int {
    kLoadUnloadServices = 0,
    kLoadOnly = 1,
    kUnloadServicesOnly = 2,
    kReturnsCreditNotesOnly = 3,
};
inline constexpr const char *kTipoOperazioneChoices =
    "0|CARICO/SCARICO/SERVIZI|1|SOLO CARICO|2|SOLO SCARICO/SERVIZI|3|SOLO RESO/N.CREDITO";

enum TipoArrotondamento : int {
    kNoRounding = 0,
    kGrossFromConfiguration = 1,
    kTaxableAndVATFromCurrency = 2,
    kTaxableFromConfigurationVATFromCurrency = 3,
    kTaxableFromCurrency = 4,
    kTaxableFromConfiguration = 5,
    kGrossFromCurrency = 6,
};
inline constexpr const char *kTipoArrotondamentoChoices =
    "0|NESSUNO|1|LORDO DA CONFIGURAZIONE|2|IMPONIBILE/IVA DA VALUTA|3|IMPONIB.DA CONFIG./ IVA DA VALUTA|4|IMPONIBILE DA "
    "VALUTA|5|IMPONIBILE DA CONFIG.|6|LORDO DA VALUTA";

inline constexpr const char *kCodiceDocumentoSDIChoices =
    "TD01|Fattura|TD02|Acconto/Anticipo su fattura|TD03|Acconto/Anticipo su parcella|TD04|Nota di Credito|TD05|Nota "
    "di Debito|TD06|Parcella|TD20|Autofattura";

/// After a change of the Ambito of a document or transport type: receipts
/// round the gross amount by the configuration; documents of customers
/// round the taxable amount by the configuration and the VAT by the
/// currency, unless their TipoArrotondamento already rounds otherwise than
/// not at all or by the gross amount. An empty scope or rounding stays.
void roundingByScope(clsDataSource &ds);

} // namespace quorvik::tables
