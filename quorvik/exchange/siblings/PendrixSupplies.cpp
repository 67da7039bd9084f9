// Pendrix's supplies become supplier delivery notes, returns and supplies:
// the target by the Pendrix document type, the supplier by its name, the
// document found again by its date (or the date written in its reference),
// type, reference and supplier, its rows with the supply's discount, or one
// row of totals when the rows are left out.

#include "quorvik/exchange/siblings/PendrixRun_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/services/ProgramState.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "com/Variant.h"
#include "com/Runtime.h"

namespace quorvik::siblings {

namespace {

using namespace Qt::StringLiterals;

// The platform's run-time error number for a division by zero. It has to be raised by hand because
// dividing doubles by zero in C++ gives an infinity or a NaN instead of an error.
constexpr int32_t kDivisionByZero = 11;

// The party name column is Descrizione here, where the sales use RagioneSociale; it is also the
// first column findParty searches.
constexpr PendrixKindNames kSupplies = {.documentTable = "Forniture",
                                        .partyReference = "Fornitore",
                                        .dateColumn = "DataFornitura",
                                        .partyNameColumn = "Descrizione",
                                        .loadList = "Forniture",
                                        .noteTarget = "TrasportiFornitori",
                                        .documentTarget = "Forniture"};

// The target is chosen anew for each supply from its document type, so one run can fill both
// delivery notes and supplies. chooseTarget must come before the criterion, the new document and
// the header, because it also sets m_referenceDate and these methods work on `target`. buildRows
// then writes either article rows or one row of totals, and deletes what the other way would have
// left.
class SuppliesRun final : public PendrixRun {
public:
    SuppliesRun(AcquisitionHost &host, const PendrixRequest &request) : PendrixRun(host, request, kSupplies) {}

protected:
    // Types left Empty in the dialog are skipped. Two chosen types give "A OR B", which relies on
    // the caller's parentheses to keep the OR apart from the other conditions. With no type chosen
    // the result is empty and supplies of all types pass.
    QString kindRestriction() override
    {
        QStringList types;
        for (const com::Variant *origin : {&request.noteOrigin, &request.invoiceOrigin, &request.returnOrigin})
            if (!origin->isEmpty())
                types << source->ColRefQueryString(com::Variant(u"TipoDocumento"_s), true, *origin, omcMatchEqual);
        return types.join(u" OR "_s);
    }

    QString progressLine() override
    {
        return u"Acquisizione "_s + text(*source, u"TipoDocumento"_s) + u" "_s + source->ColValueStr(u"Documento"_s)
               + u" ("_s + text(*source, u"Fornitore"_s) + u")..."_s;
    }

    Target chooseTarget() override
    {
        const com::Variant type = source->ColReferenceOID(com::Variant(u"TipoDocumento"_s));
        // Set before the first return, so that every branch leaves the date of this supply and not
        // that of the one before; it becomes Empty when the reference holds no date.
        m_referenceDate = referenceDate(source->ColValueStr(u"Documento"_s));
        const auto same = [&](const com::Variant &origin) { return clsKestrel::IsSameOID(type, origin); };
        // The comparisons run in the order note, invoice, return, so a type given for two of them
        // counts as the first.
        if (same(request.noteOrigin))
            return {noteDocuments, u"TipoTrasporto"_s, u"QuantitàTrasporto"_s, request.noteType, request.reason, false};
        if (same(request.invoiceOrigin))
            return {documents, u"TipoDocumento"_s, u"QuantitàCarico"_s, request.invoiceType, request.reason, true};
        if (same(request.returnOrigin))
            return {noteDocuments, u"TipoTrasporto"_s, u"QuantitàTrasporto"_s, request.returnType, request.returnReason,
                    false};
        // Reached when the supply's type is none of the three, as can happen when the dialog gave
        // no types: the supply is still taken, with a Null type and reason.
        return {documents, u"TipoDocumento"_s, u"QuantitàCarico"_s, com::Variant::null(), com::Variant::null(), true};
    }

    // The second search runs only when the first finds nothing, so a supplier matching by
    // Descrizione is preferred to one matching by RagioneSociale. The data source is left on the
    // row found.
    bool findParty(clsDataSource &parties) override
    {
        const com::Variant name(text(*source, u"Fornitore"_s));
        return parties.FindQuery(equal(parties, u"Descrizione"_s, name)) > 0
               || parties.FindQuery(equal(parties, u"RagioneSociale"_s, name)) > 0;
    }

    // Fills both columns that findParty searches, each from its own Pendrix column.
    clsDataSource::FieldValues partyValues(clsDataSource &p, const QString &code, const com::Variant &town) override
    {
        return partyColumns(p, code, town, {{"Descrizione", "Descrizione"}, {"RagioneSociale", "Intestazione"}});
    }

    /// The supply's reference cut to the size of the target's column.
    QString reference()
    {
        // The criterion and the new document must use this same cut text; comparing the full
        // reference with the stored one would miss every longer document. With a size of 10,
        // "FATTURA 123456" becomes "FATTURA 12".
        const int size = target.rows->Table()->Columns()->Item(u"Documento"_s)->DataSize();
        return source->ColValueStr(u"Documento"_s).left(size);
    }

    QString acquiredCriterion(const com::Variant &party) override
    {
        auto &doc = *target.rows;
        QString date = equal(doc, u"Data"_s, source->ColValue(u"DataFornitura"_s));
        // Both dates are accepted because the stored document may carry either one: headerValues
        // writes the reference's date when there is one, else the supply's. The parentheses added
        // below are needed, since AND binds tighter than OR.
        if (!m_referenceDate.isEmpty()) date += u" OR "_s + equal(doc, u"Data"_s, m_referenceDate);
        return u"("_s + date + u") AND "_s
               + doc.ColRefQueryString(com::Variant(target.typeColumn), true, target.typeOID, omcMatchEqual) + u" AND "_s
               + equal(doc, u"Documento"_s, com::Variant(reference())) + u" AND "_s
               + doc.ColRefQueryString(com::Variant(u"Fornitore"_s), true, party, omcMatchEqual);
    }

    // The date is left to headerValues, unlike in the sales, where it is given here.
    clsDataSource::FieldValues newDocumentValues(const com::Variant &party) override
    {
        return {{u"Fornitore"_s, party}, {target.typeColumn, target.typeOID}, {u"Documento"_s, com::Variant(reference())}};
    }

    QString supplyTitle()
    {
        return source->ColValueStr(u"Documento"_s) + u"  del "_s
               + source->FormattedColValue(com::Variant(u"DataFornitura"_s)) + u"  Fornitore "_s
               + source->FormattedColValue(com::Variant(u"Fornitore"_s));
    }

    QString headText() override
    {
        return u"Il Doc. "_s + text(*source, u"TipoDocumento"_s) + u" di "_s + text(*source, u"Fornitore"_s) + u" "_s
               + source->ColValueStr(u"Documento"_s) + u" del "_s
               + source->FormattedColValue(com::Variant(u"DataFornitura"_s));
    }

    // A date written in the reference takes precedence over DataFornitura, which is used only when
    // m_referenceDate is Empty.
    clsDataSource::FieldValues headerValues() override
    {
        return {{u"Causale"_s, target.reasonOID},
                {u"Data"_s, m_referenceDate.isEmpty() ? source->ColValue(u"DataFornitura"_s) : m_referenceDate},
                {u"Riferimento"_s, com::Variant(u"Pendrix "_s + supplyTitle())}};
    }

    void buildRows() override
    {
        if (request.option) totalsOnly();
        else articleRows();
    }

    QString paymentNotice() override
    {
        return u"E' stato definito il Pagamento del Doc. "_s + text(*source, u"TipoDocumento"_s) + u" "_s + supplyTitle()
               + u", vuoi verificarne i dati per eventuali modifiche ?"_s;
    }

private:
    /// The first date, from the last word back to the second, of more than
    /// six characters written in a supply's reference; Empty when none.
    static com::Variant referenceDate(const QString &reference)
    {
        // Doubled spaces yield no empty words. The first word is not tried, so a reference made of
        // a date alone gives Empty. The length test keeps out short words such as "12/3", which
        // could pass for a date; a word of the form dd/mm/yy has eight characters and is tried.
        const QStringList words = reference.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = words.size() - 1; i >= 1; --i)
            if (words[i].size() > 6 && vb::IsDate(com::Variant(words[i]))) return vb::CDate(com::Variant(words[i]));
        return {};
    }

    // Splits the supply's total into net and VAT by the program's default VAT code and keeps it in
    // one free row, reusing a row that is already there when the document is acquired again.
    void totalsOnly()
    {
        auto &doc = *target.rows;
        const com::Currency gross = source->ColValue(u"ImportoAcquisto"_s).toCurrency();
        // These starting values stand when the default VAT code is not found: the whole gross
        // amount counts as net and the VAT is 0.
        com::Variant net(gross), vat(com::Currency{});
        auto codes = doc.GetDataSource(u"CodiciIVA"_s, oqoSimple);
        if (codes->FindQuery(equal(*codes, u"Codice"_s, com::Variant(program().options.Default_CodiceIVA))) > 0) {
            const double withoutVat = modGlobal::RemoveIVA(gross, codes->RowOID(), false);
            net = com::Variant(withoutVat);
            // Taken as the difference, so that net and VAT add up to the gross amount: at 22
            // percent, 122.00 splits into 100.00 and 22.00.
            vat = com::Variant(vb::CDbl(com::Variant(gross)).toDouble() - withoutVat);
        }
        auto free = doc.GetReference(u"DettagliLiberi"_s);
        if (free->DataEmpty())
            free->NewRow({{u"Descrizione"_s, com::Variant(u"FORNITURA Pendrix"_s)},
                          {target.quantityColumn, com::Variant(1.0)},
                          {u"Tipologia"_s, com::Variant(int16_t(1))}});
        free->SetValues({{u"Importo"_s, net}, {u"ImportoIVA"_s, vat}});
        free->UpdateRow();
        // A deleted row stays the current one: the walk goes on from it.
        for (bool more = free->RowNext(); more; more = free->RowNext()) free->DeleteRow();
        // Article rows from an earlier run with rows would count the same goods twice beside the
        // totals.
        doc.GetReference(u"Dettagli"_s)->DeleteSelectedRows(true);
    }

    // Applies the supply's discount to the amounts of each row and derives the prices from them.
    // The Pendrix rows' VAT amounts are used as given, not computed again.
    void articleRows()
    {
        auto &doc = *target.rows;
        auto pendrixRows = source->GetReference(u"Articoli"_s);
        const double discount = source->ColValueNum(u"PercentualeSconto"_s).toDouble();
        // A discount of 10 gives 0.9. A discount of zero or below leaves the amounts as they are.
        const double factor = discount > 0 ? (100 - discount) / 100 : 1;
        for (bool more = pendrixRows->RowFirst(); more; more = pendrixRows->RowNext()) {
            auto &pendrixRow = *pendrixRows;
            const double quantity = pendrixRow.ColValueNum(u"QuantitàCarico"_s).toDouble();
            const com::Variant article = articleStep(pendrixRow);
            auto rows = placeRow(pendrixRow, article);
            rows->SetValues({{rows->Table()->ParentReferenceName(), article},
                             {target.quantityColumn, com::Variant(quantity)},
                             {u"PercentualeSconto"_s, com::Variant(discount)}});
            // The article, quantity and discount above are set with events on. The amounts and
            // prices that follow are set with events off, so that no handler recalculates them
            // from one another.
            rows->Events()->setDisableEvents(true);
            const double amount = pendrixRow.ColValueNum(u"ImportoCarico"_s).toDouble();
            // With an amount of 200, VAT of 44 and a discount of 10, Importo is 180, ImportoIVA
            // 39.60 and ImportoListino stays 200, before the discount.
            rows->SetValues({{u"Importo"_s, com::Variant(amount * factor)},
                             {u"ImportoIVA"_s, com::Variant(pendrixRow.ColValueNum(u"ImportoIva"_s).toDouble() * factor)},
                             {u"ImportoListino"_s, com::Variant(amount)}});
            // A quantity of 0 stops the run here, as a division by it must.
            if (quantity == 0) com::raiseError(kDivisionByZero);
            // Read back from the row, so the prices follow the amounts as the row holds them.
            const double listAmount = rows->ColValueNum(u"ImportoListino"_s).toDouble();
            const double rowAmount = rows->ColValueNum(u"Importo"_s).toDouble();
            // Continuing with a quantity of 4: the list price is 50, the unit price 45 and the
            // final amount 180 + 39.60 = 219.60.
            rows->SetValues({{u"PrezzoListino"_s, com::Variant(listAmount / quantity)},
                             {u"PrezzoUnitario"_s, com::Variant(rowAmount / quantity)},
                             {u"ImportoFinale"_s, com::Variant(rowAmount + rows->ColValueNum(u"ImportoIVA"_s).toDouble())}});
            // Events are on again before UpdateRow, so that saving the row raises them as usual.
            rows->Events()->setDisableEvents(false);
            rows->UpdateRow();
            followArticle(pendrixRow);
        }
        removeStaleRows(*pendrixRows);
        // Clears the free rows, among them the row of totals that a run without rows would have
        // left.
        doc.GetReference(u"DettagliLiberi"_s)->DeleteSelectedRows(true);
    }

    // The date found in the current supply's reference, or Empty; written only by chooseTarget.
    com::Variant m_referenceDate;
};

} // namespace

// As with the sales, the caller keeps `host` and `request` alive for as long as the run exists.
std::unique_ptr<PendrixRun> makeSuppliesRun(AcquisitionHost &host, const PendrixRequest &request)
{
    return std::make_unique<SuppliesRun>(host, request);
}

} // namespace quorvik::siblings
