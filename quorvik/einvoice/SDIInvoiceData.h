#pragma once

// What one sales invoice becomes in an e-invoice: the record the writer
// fills from the invoice, its customer, its payment and the activity's own
// parameters, which the check reads before any element is written; one
// instalment of its payment; one entry of its VAT summary.

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace quorvik {

struct SDIInvoiceData {
    // Transmission.
    QString CodiceDestinatario;  ///< "0000000" when the customer has none
    QString PECDestinatario;     ///< lower case; "@" for a customer known to have none
    QString IdPaese;
    QString IdCodice;
    // The activity (seller).
    QString CedenteCodiceSDI;
    QString CedentePEC;
    QString CedenteDenominazione;
    QString CedenteRegimeFiscale;
    QString CedentePartitaIVA;  ///< without the country prefix
    QString CedenteCodiceFiscale;
    QString CedenteIndirizzo;
    QString CedenteCAP;
    QString CedenteComune;
    QString CedenteProvincia;
    QString CedenteNazione;  ///< "IT" when not set
    // The customer (buyer).
    QString CessionarioDenominazione;
    QString CessionarioNome;
    QString CessionarioCognome;
    QString CessionarioPartitaIVA;  ///< without the country prefix
    QString CessionarioCodiceFiscale;
    QString CessionarioIndirizzo;
    QString CessionarioNumeroCivico;  ///< never filled
    QString CessionarioCAP;
    QString CessionarioComune;
    QString CessionarioProvincia;
    QString CessionarioNazione;  ///< "IT" when not set
    // The document.
    QString TipoDocumento;
    QString Divisa;
    QDate Data;
    QString Numero;
    QString Causale;
    double ImportoTotaleDocumento = 0;  ///< with VAT, sign-corrected
    // The payment.
    QString CondizioniPagamento;
    QString ModalitaPagamento;
    double ImportoPagamento = 0;  ///< sign-corrected; 0: the payment builder works it out
    QString IstitutoFinanziario;  ///< never filled: written only when set
    QString IBAN;                 ///< never filled: written only when set
};

/// One instalment of the payment.
struct XMLSDI_DatiRate {
    QDate DataScadenzaPagamento;
    double ImportoPagamento = 0;
};
using InstalmentList = std::vector<XMLSDI_DatiRate>;

/// One entry of the VAT summary: one rate and nature.
struct XMLSDI_DatiRiepilogo {
    QString Descrizione;
    double AliquotaIVA = 0;  ///< percent
    double ImponibileImporto = 0;  ///< the rate's taxable amount as the invoice books it
    double Imposta = 0;
    /// The taxable amount to the cent less the lines' PrezzoTotale as the
    /// file writes them; 0: none.
    double Arrotondamento = 0;
    QString Natura;  ///< N1 to N7, or empty
    QString EsigibilitaIVA;
    QString RiferimentoNormativo;
};

/// The VAT summary: one entry per key (rate and nature), in the order in
/// which each key first arrived; keys compare without regard to case.
class RiepilogoCollection {
public:
    /// The entry of the key; null when none.
    XMLSDI_DatiRiepilogo *find(const QString &key);
    void add(const QString &key, const XMLSDI_DatiRiepilogo &entry) { m_entries.emplace_back(key, entry); }
    const std::vector<std::pair<QString, XMLSDI_DatiRiepilogo>> &entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

private:
    std::vector<std::pair<QString, XMLSDI_DatiRiepilogo>> m_entries;
};

} // namespace quorvik
