// Pendrix's sales become customer delivery notes, returns or sales
// documents, one target for the whole run as the dialog chose it: the
// customer by its name, the document found again by its date, type, number
// (a receipt's) and customer, its rows priced from Pendrix's amounts with
// their VAT taken out, the VAT percentages Pendrix differs on offered for
// update.

#include "quorvik/exchange/siblings/PendrixRun_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/services/ProgramState.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "com/Variant.h"

namespace quorvik::siblings {

namespace {

using namespace Qt::StringLiterals;

// The one name that lockNewArticle passes both when it starts the lock and when it ends it, so
// that the two calls speak of the same lock.
const QString kImporting = u"Importing"_s;

/// A kind flag of the dialog: True, or Empty when off.
bool on(const com::Variant &flag) { return given(flag) && vb::CBool(flag).toBool(); }

// PendrixRun keeps a reference to this constant, not a copy, so it must live as long as the run,
// as a namespace constant does. Ricevute is loaded beside Vendite because selection,
// kindRestriction and chooseTarget name its columns.
constexpr PendrixKindNames kSales = {.documentTable = "Vendite",
                                     .partyReference = "Cliente",
                                     .dateColumn = "DataVendita",
                                     .partyNameColumn = "RagioneSociale",
                                     .loadList = "Vendite,Ricevute",
                                     .noteTarget = "TrasportiClienti",
                                     .documentTarget = "Vendite"};

// For each sale chooseTarget comes first: it picks the target and also sets m_date and m_number,
// which acquiredCriterion and newDocumentValues read. Both use the same two values, so a document
// started from a sale can be found again by the criterion of a later run. The questions, the
// party's creation and the payment row belong to the base class, which calls these overrides.
class SalesRun final : public PendrixRun {
public:
    SalesRun(AcquisitionHost &host, const PendrixRequest &request) : PendrixRun(host, request, kSales) {}

protected:
    // With a single receipt, the fragment returned here replaces the base selection, so its date,
    // party and kind conditions are not added. A single value of 42 gives " AND Ricevute.OID=42".
    // It takes all three conditions: a single document, the invoice flag and the receipt option;
    // otherwise the base class selects.
    QString selection() override
    {
        // One receipt named alone is found through the sale's receipt.
        if (given(request.single) && on(request.invoiceOrigin) && request.option)
            return u" AND Ricevute.OID="_s + request.single.toString();
        return PendrixRun::selection();
    }

    // An empty string means no restriction; the " AND (" and ")" around the fragment are left to
    // the caller.
    QString kindRestriction() override { return request.option ? u"NOT Ricevute.Numero IS NULL"_s : QString(); }

    QString progressLine() override
    {
        return u"Acquisizione "_s + saleDate() + u" "_s + u" ("_s + text(*source, u"Cliente"_s) + u")..."_s;
    }

    // The flags are tested in the order note, invoice, return, and the first that is on wins. With
    // none on, the sale goes to the sales documents with a Null type and reason.
    Target chooseTarget() override
    {
        Target chosen;
        if (on(request.noteOrigin))
            chosen = {noteDocuments, u"TipoTrasporto"_s, u"QuantitàTrasporto"_s, request.noteType, request.reason, false};
        else if (on(request.invoiceOrigin))
            chosen = {documents, u"TipoDocumento"_s, u"QuantitàScarico"_s, request.invoiceType, request.reason, true};
        else if (on(request.returnOrigin))
            chosen = {noteDocuments, u"TipoTrasporto"_s, u"QuantitàTrasporto"_s, request.returnType, request.returnReason,
                      false};
        else
            chosen = {documents, u"TipoDocumento"_s, u"QuantitàScarico"_s, com::Variant::null(), com::Variant::null(), true};
        // A sales document taken as a receipt has the receipt's date and the sale's number.
        if (chosen.document && request.option) {
            m_date = source->ColValue(u"Ricevute.Data"_s);
            m_number = source->ColValue(u"Numero"_s);
            // A number that is Null becomes Empty, because acquiredCriterion leaves the number out
            // only when it is Empty; a Null would still be put into the criterion.
            if (!given(m_number)) m_number = com::Variant();
        } else {
            m_date = source->ColValue(u"DataVendita"_s);
            m_number = com::Variant();
        }
        return chosen;
    }

    // The match is on the customer's presentation text against RagioneSociale, the same column
    // partyValues fills for a new customer.
    bool findParty(clsDataSource &parties) override
    {
        return parties.FindQuery(equal(parties, u"RagioneSociale"_s, com::Variant(text(*source, u"Cliente"_s)))) > 0;
    }

    clsDataSource::FieldValues partyValues(clsDataSource &p, const QString &code, const com::Variant &town) override
    {
        return partyColumns(p, code, town, {{"RagioneSociale", "Descrizione"}});
    }

    // Date, type and customer are required; the number joins them only when chooseTarget found
    // one. Without it, two sales to one customer on the same day and of the same type meet the
    // same criterion.
    QString acquiredCriterion(const com::Variant &party) override
    {
        auto &doc = *target.rows;
        QString criterion = equal(doc, u"Data"_s, m_date) + u" AND "_s
                            + doc.ColRefQueryString(com::Variant(target.typeColumn), true, target.typeOID, omcMatchEqual);
        if (!m_number.isEmpty()) criterion += u" AND "_s + equal(doc, u"Numero"_s, m_number);
        return criterion + u" AND "_s + doc.ColRefQueryString(com::Variant(u"Cliente"_s), true, party, omcMatchEqual);
    }

    clsDataSource::FieldValues newDocumentValues(const com::Variant &party) override
    {
        // An Empty number is no value: the target numbers the document by its own rule.
        return {{u"Cliente"_s, party}, {target.typeColumn, target.typeOID}, {u"Data"_s, m_date}, {u"Numero"_s, m_number}};
    }

    QString headText() override
    {
        return u"La Vendita "_s + u" di "_s + text(*source, u"Cliente"_s) + u" del "_s + saleDate();
    }

    // The document's date is not among these values: newDocumentValues gives it, and the criterion
    // has already matched it on a document found again.
    clsDataSource::FieldValues headerValues() override
    {
        return {{u"Causale"_s, target.reasonOID},
                {u"Riferimento"_s, com::Variant(u"Pendrix Vendita del "_s + saleDate() + u"  Cliente "_s
                                                + source->FormattedColValue(com::Variant(u"Cliente"_s)))}};
    }

    // The order within a row matters: articleStep finds or makes the article, placeRow needs it to
    // find or start the target's row, and the values are then set and saved before followArticle.
    void buildRows() override
    {
        auto &doc = *target.rows;
        doc.GetReference(u"Dettagli"_s);
        if (program().options.Use_NoMagazzino) doc.GetReference(u"DettagliLiberi"_s);
        doc.setColValue(u"TipoArrotondamento"_s, int16_t(0));
        auto pendrixRows = source->GetReference(u"Articoli"_s);
        for (bool more = pendrixRows->RowFirst(); more; more = pendrixRows->RowNext()) {
            auto &pendrixRow = *pendrixRows;
            const double quantity = pendrixRow.ColValueNum(u"QuantitàScarico"_s).toDouble();
            const com::Variant article = articleStep(pendrixRow);
            auto rows = placeRow(pendrixRow, article);
            // The VAT code is read from the current row of `articles`, so this must follow
            // articleStep for the same Pendrix row.
            const com::Variant articleVat = articles->ColReferenceOID(com::Variant(u"IVA"_s));
            // Pendrix's amounts include VAT. With a code at 22 percent, an amount of 122.00
            // becomes 100.00. The list amount and the final amount go through the same code, so
            // they stay comparable; the discount is a percentage and is copied as it is.
            const auto withoutVat = [&](const char *column) {
                return com::Variant(modGlobal::RemoveIVA(
                    pendrixRow.ColValueNum(QString::fromUtf8(column)).toCurrency(), articleVat, false));
            };
            // The article's column name is asked of the table, so the same code serves whichever
            // rows placeRow returned.
            rows->SetValues({{rows->Table()->ParentReferenceName(), article},
                             {target.quantityColumn, com::Variant(quantity)},
                             {u"ImportoListino"_s, withoutVat("ImportoScaricoListino")},
                             {u"PercentualeSconto"_s, pendrixRow.ColValueNum(u"PercentualeSconto"_s)},
                             {u"Importo"_s, withoutVat("ImportoScarico")}});
            rows->UpdateRow();
            followArticle(pendrixRow);
        }
        // This waits for the end of the loop: earlier, rows whose Pendrix row had not been reached
        // yet could not be told from stale ones. It also runs when the sale has no rows.
        removeStaleRows(*pendrixRows);
    }

    QString paymentNotice() override
    {
        return u"E' stato definito il Pagamento della Vendita "_s + saleDate() + u"  Cliente "_s
               + source->FormattedColValue(com::Variant(u"Cliente"_s))
               + u", vuoi verificarne i dati per eventuali modifiche ?"_s;
    }

    // The base class does nothing here; only the sales compare the percentages. If Pendrix has 22
    // and Quorvik 20, the user is asked, and a Yes writes 22 into Quorvik's VAT code itself, not
    // just into this document. Any other answer leaves the code as it is and the run goes on.
    // Equal percentages ask nothing.
    void checkVatPercentage(clsDataSource &code, clsDataSource &row) override
    {
        const double pendrix = row.ColValueNum(u"IVA.Percentuale"_s).toDouble();
        const com::Variant quorvik = code.ColValueNum(u"Percentuale"_s);
        if (quorvik.toDouble() == pendrix) return;
        const QString lf = u"\r"_s;
        if (host.ask(u"La percentuale IVA di origine ["_s + vb::CStr(com::Variant(pendrix)).toString() + u"] con codice ["_s
                         + code.ColValueStr(u"Codice"_s) + u"] è diversa da quella di destinazione ["_s
                         + vb::CStr(quorvik).toString() + u"]"_s + lf + lf + u"Articolo: "_s + lf
                         + row.ColValueStr(u"Descrizione"_s) + lf + lf + u"Aggiornare quella di destinazione ?"_s,
                     kYesNo | kQuestion)
            != kYes)
            return;
        code.setColValue(u"Percentuale"_s, pendrix);
        code.UpdateRow();
    }

    // A call with true must be followed by one with false, or the lock on `articles` stays on.
    void lockNewArticle(bool locked) override
    {
        // The markup of a new article is Pendrix's: the table does not ask about it.
        if (locked) articles->LockFunctionStart(kImporting);
        else articles->LockFunctionEnd(kImporting);
    }

private:
    // For texts only. It is the sale's own date even when the document is dated by the receipt, so
    // it must not stand in for m_date.
    QString saleDate() { return source->FormattedColValue(com::Variant(u"DataVendita"_s)); }

    // Belong to the current sale and are set again by chooseTarget. An Empty m_number means that
    // the sale brings no number.
    com::Variant m_date, m_number;
};

} // namespace

// The run holds `host` and `request` by reference, so both must outlive the object returned.
std::unique_ptr<PendrixRun> makeSalesRun(AcquisitionHost &host, const PendrixRequest &request)
{
    return std::make_unique<SalesRun>(host, request);
}

} // namespace quorvik::siblings
