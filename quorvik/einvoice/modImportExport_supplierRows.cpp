// The body of a supplier's invoice in its supply document: each goods line
// a warehouse or free row (articles found by code, correlated code,
// additional code or description, else created on the user's answer), the
// payment with its instalments, and the attached file.

#include "quorvik/einvoice/supplierImport_p.h"
#include "quorvik/einvoice/einvoice_p.h"
#include "quorvik/einvoice/modBase64Encoder.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/payments/modGlobal_instalments.h"

#include "definitions/clsDefColumn.h"
#include "os/modOSWinUtil.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QFile>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace quorvik::einvoice {

namespace {

const QString kRowsTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");
const QString kImportingArticles = QStringLiteral("Importing");

QString eqText(clsDataSource &ds, const char *column, const QString &value)
{
    return ds.ColQueryString(QString::fromUtf8(column), true, com::Variant(value));
}

double number(const QString &text) { return modXMLSDIUtility::ParseSDINumber(text); }

struct GoodsLine {
    double lineNumber = 0, discountPercent = 0, discountAmount = 0, quantity = 0, unitPrice = 0, total = 0, rate = 0;
    QString codeType, code, description, unit, reference;
};

GoodsLine readLine(const xml::DomNode &node)
{
    GoodsLine l;
    for (const xml::DomNode &c : node.childElements()) {
        const QString n = c.nodeName();
        if (n == u"NumeroLinea") l.lineNumber = number(c.text());
        else if (n == u"CodiceArticolo") {
            l.codeType = childText(c, QStringLiteral("CodiceTipo"));
            l.code = childText(c, QStringLiteral("CodiceValore"));
        } else if (n == u"ScontoMaggiorazione") {
            // A surcharge (MG) is a discount the other way: it raises the price.
            const double way = childText(c, QStringLiteral("Tipo")).trimmed() == u"MG" ? -1 : 1;
            l.discountPercent = way * number(childText(c, QStringLiteral("Percentuale")));
            l.discountAmount = way * number(childText(c, QStringLiteral("Importo")));
        } else if (n == u"Descrizione") l.description = c.text();
        else if (n == u"Quantita") l.quantity = number(c.text());
        else if (n == u"UnitaMisura") l.unit = c.text();
        else if (n == u"PrezzoUnitario") l.unitPrice = number(c.text());
        else if (n == u"PrezzoTotale") l.total = number(c.text());
        else if (n == u"AliquotaIVA") l.rate = number(c.text());
        else if (n == u"AltriDatiGestionali") {
            QString ref = childText(c, QStringLiteral("RiferimentoTesto"));
            if (ref.isEmpty()) ref = childText(c, QStringLiteral("RiferimentoData"));
            l.reference += u'|' + childText(c, QStringLiteral("TipoDato")) + u':' + ref + QStringLiteral("\r\n");
        }
    }
    return l;
}

int askNewArticle(SupplierImport &run, const GoodsLine &l, const QString &articleDescription)
{
    if (run.repeatNewArticle) return run.newArticleAnswer;
    const QString text = QStringLiteral("Caricare l'articolo a MAGAZZINO con codice [") + l.code
                         + QStringLiteral("] per gestirne la giacenza e/o rivendita ?\r\r") + l.code + QStringLiteral(" - ")
                         + articleDescription + QStringLiteral("\r\r(Premere [No] per art. occasionale/senza codice)");
    int answer;
    if (auto *w = supplierWindows()) {
        bool repeat = false;
        answer = w->AskNewArticle(text, QStringLiteral("NUOVO ARTICOLO"), repeat);
        if (repeat) {
            run.repeatNewArticle = true;
            run.newArticleAnswer = answer;
        }
    } else {
        answer = modXMLSDIUtility::MsgBox(text, 3 | 32, QStringLiteral("NUOVO ARTICOLO"));
    }
    if (answer == 2) run.supplies->RaiseCancel();
    return answer;
}

/// The reference's row whose searched column equals the value, found among
/// the open rows in turn: the first search that finds one.
void setReferenceBy(clsDataSource &ds, const char *reference, const char *column,
                    std::initializer_list<QString> values)
{
    auto rows = ds.GetReferenceSelection(QString::fromUtf8(reference));
    for (const QString &v : values) {
        if (rows->FindRow(rows->ColFilterString(QString::fromUtf8(column), com::Variant(v)))) {
            ds.SetReference(QString::fromUtf8(reference), rows);
            return;
        }
    }
}

/// The new article's VAT code of the line's rate, and its unit: the
/// line's, else the unit without symbol, else "Pz".
void setRateAndUnit(clsDataSource &a, const GoodsLine &l)
{
    auto rates = a.GetReferenceSelection(QStringLiteral("IVA"));
    if (rates->FindQuery(rates->ColQueryString(QStringLiteral("Percentuale"), true, com::Variant(l.rate))) > 0) {
        rates->RowFirst();
        a.SetReference(QStringLiteral("IVA"), rates);
    }
    if (a.ReferenceEmpty(QStringLiteral("UnitaMisura")))
        setReferenceBy(a, "UnitaMisura", "SimboloMisura", {l.unit, QString(), QStringLiteral("Pz")});
}

/// Writes the new article; one of its unique values that another
/// workstation stored meanwhile is taken instead.
void writeOrTakeStored(clsDataSource &a, const QString &criteria)
{
    try {
        a.UpdateRow();
    } catch (const com::ComError &e) {
        if (!storedMeanwhile(e, a, [&] { return a.FindQuery(criteria) > 0 && a.RowFirst(); })) throw;
    }
}

com::Variant createArticle(SupplierImport &run, const GoodsLine &l, const QString &description)
{
    clsDataSource &a = *run.articles;
    a.LockFunctionStart(kImportingArticles);
    a.NewRow();
    a.SetValues({{QStringLiteral("Codice"), l.code},
              {QStringLiteral("Descrizione"), description},
              {QStringLiteral("PrezzoAcquisto"), l.unitPrice},
              {QStringLiteral("UnitaMisura"), l.unit},
              {QStringLiteral("Settore"), l.codeType}});
    setRateAndUnit(a, l);
    a.SetValues({{QStringLiteral("Note"), a.ColValueStr(QStringLiteral("Note")) + QStringLiteral("|COD.TIPO:") + l.codeType
                                              + QStringLiteral("|UM:") + l.unit + QStringLiteral("|IVA:")
                                              + QString::number(l.rate)}});
    if (checkRow(a, run.articles, QStringLiteral("dell'articolo"), l.code + u' ' + description))
        writeOrTakeStored(a, eqText(a, "Codice", l.code));
    const com::Variant oid = a.RowOID();
    a.LockFunctionEnd(kImportingArticles);
    return oid;
}

com::Variant createFreeArticle(SupplierImport &run, const GoodsLine &l, const QString &description)
{
    clsDataSource &a = *run.freeArticles;
    a.LockFunctionStart(kImportingArticles);
    a.NewRow();
    a.SetValues({{QStringLiteral("Descrizione"), description},
              {QStringLiteral("PrezzoAcquisto"), l.unitPrice},
              {QStringLiteral("UnitaMisura"), l.unit},
              {QStringLiteral("Tipologia"), int16_t(1)}});
    setRateAndUnit(a, l);
    if (checkRow(a, run.freeArticles, QStringLiteral("dell'articolo"), u' ' + description))
        writeOrTakeStored(a, eqText(a, "Descrizione", description));
    const com::Variant oid = a.RowOID();
    a.LockFunctionEnd(kImportingArticles);
    return oid;
}

/// Where a line goes: the warehouse rows or the free rows, and the values
/// its row starts with (its article, or only its description).
struct Target {
    std::shared_ptr<clsDataSource> rows;
    clsDataSource::FieldValues start;
};

/// The line's target: the article found by code, correlated code,
/// additional code or description, else created on the user's answer;
/// else a free article found or created.
Target targetRow(SupplierImport &run, GoodsLine &l)
{
    clsDataSource &articles = *run.articles;
    const QString description = l.description.left(articles.ColField(QStringLiteral("Descrizione"))->DataSize());
    const QString freeDescription =
        l.description.left(run.freeArticles->ColField(QStringLiteral("Descrizione"))->DataSize());
    // A row starts on its article's OID (the article a search has just
    // found, or the one this run has just written).
    auto warehouseRow = [&](const com::Variant &article) {
        return Target{run.rows, {{run.rows->Table()->ParentOIDColumnName(), article}}};
    };
    auto freeRow = [&](const com::Variant &article) {
        return Target{run.freeRows, {{run.freeRows->Table()->ParentOIDColumnName(), article}}};
    };
    auto found = [](clsDataSource &ds) {
        ds.RowFirst();
        return ds.RowOID();
    };
    QString code = rtrim(l.code);
    if (!code.isEmpty()) {
        if (articles.FindQuery(eqText(articles, "Codice", code)) > 0) return warehouseRow(found(articles));
        clsDataSource &related = *run.related;
        const com::Variant supplier = run.supplies->ColReferenceOID(QStringLiteral("Fornitore"));
        const QString criteria = related.ColRefQueryString(QStringLiteral("Fornitore"), true, supplier)
                                 + QStringLiteral(" AND ") + eqText(related, "Codice", code);
        if (related.FindQuery(criteria) > 0) {
            for (bool more = related.RowFirst(); more && !related.EOF_(); more = related.RowNext()) {
                auto owner = related.GetContainer(QStringLiteral("Articoli.CodiciCorrelati"));
                if (owner && !owner->RowInvalid()) return warehouseRow(owner->RowOID());
            }
        } else if (articles.FindQuery(eqText(articles, "CodiceAggiuntivo", code)) == 1) {
            return warehouseRow(found(articles));
        }
    }
    if (articles.FindQuery(eqText(articles, "Descrizione", description)) > 0) return warehouseRow(found(articles));
    clsDataSource &free = *run.freeArticles;
    if (!l.code.isEmpty()) {
        if (free.FindQuery(eqText(free, "Descrizione", freeDescription)) <= 0) {
            if (askNewArticle(run, l, description) != 6) l.code.clear();
        } else {
            l.code.clear();
        }
    }
    if (!rtrim(l.code).isEmpty()) return warehouseRow(createArticle(run, l, description));
    if (free.FindQuery(eqText(free, "Descrizione", freeDescription)) > 0) return freeRow(found(free));
    if (rtrim(l.description).isEmpty()) return Target{run.freeRows, {{QStringLiteral("Descrizione"), freeDescription}}};
    return freeRow(createFreeArticle(run, l, freeDescription));
}

void readOneLine(SupplierImport &run, const xml::DomNode &node)
{
    GoodsLine l = readLine(node);
    run.lastLine = std::max(run.lastLine, l.lineNumber);
    double net = l.unitPrice;
    if (l.discountPercent != 0) net = l.unitPrice - l.unitPrice * l.discountPercent / 100;
    else if (l.discountAmount != 0) net = l.unitPrice - l.discountAmount;
    Target target = targetRow(run, l);
    const std::shared_ptr<clsDataSource> &row = target.rows;
    if (l.quantity == 0) l.quantity = 1;
    if (run.sign == -1 && l.total > 0) {
        l.quantity = -l.quantity;
        l.total = -l.total;
    }
    // The line's values follow its article in the one new row, as they
    // would be typed after it.
    clsDataSource::FieldValues &values = target.start;
    values.insert(values.end(), {
        {QStringLiteral("Posizione"), l.lineNumber},
        {QStringLiteral("QuantitàCarico"), l.quantity},
        {QStringLiteral("PrezzoListino"), l.unitPrice},
        {QStringLiteral("PercentualeSconto"), l.discountPercent},
        {QStringLiteral("PrezzoUnitario"), net},
        {QStringLiteral("Riferimento"), l.reference.left(row->ColField(QStringLiteral("Riferimento"))->DataSize())},
    });
    if (l.rate == 0) values.emplace_back(QStringLiteral("IVAEsente"), true);
    else values.emplace_back(QStringLiteral("AliquotaIVA"), l.rate);
    values.emplace_back(QStringLiteral("Importo"), l.total);
    row->NewRow(values);
    if (checkRow(*row, row, QStringLiteral("della riga"), l.description)) row->UpdateRow();
}

} // namespace

void readGoods(SupplierImport &run, const xml::DomNode &section)
{
    run.sign = 1;
    auto reason = run.supplies->GetReference(QStringLiteral("Causale"));
    if (reason && !reason->RowInvalid() && modGlobal::MatchTipoOperazione(*reason, 2)
        && run.documentType.toUpper() == u"TD04")
        run.sign = -1;
    const QList<xml::DomNode> children = section.childElements();
    const int total = int(children.size());
    if (run.progress) run.progress->OnStart(krxeAddTableRow, total);
    int ordinal = 0;
    for (const xml::DomNode &child : children) {
        if (run.progress) run.progress->OnProgress(krxeAddTableRow, total, ++ordinal, nullptr, run.supplies);
        if (named(child, "DettaglioLinee")) readOneLine(run, child);
        else if (named(child, "DatiRiepilogo")) {
            const xml::DomNode ref = child.firstChildElement(QStringLiteral("RiferimentoNormativo"));
            if (!ref.isNull()) run.normativeReference = ref.text();
            run.summaryTotal += number(childText(child, QStringLiteral("ImponibileImporto")))
                                + number(childText(child, QStringLiteral("Imposta")));
            run.summaryRead = true;
            // The rate's taxable amount holds its rounding, which no line says.
            const double rounding = number(childText(child, QStringLiteral("Arrotondamento")));
            if (rounding != 0) run.rateRoundings.emplace_back(number(childText(child, QStringLiteral("AliquotaIVA"))), rounding);
        }
    }
}

void readDocumentAmounts(SupplierImport &run, const xml::DomNode &general)
{
    for (const xml::DomNode &child : general.childElements()) {
        const QString n = child.nodeName();
        if (n == u"DatiRitenuta") {
            run.withholding += number(childText(child, QStringLiteral("ImportoRitenuta")));
            run.withholdingRead = true;
        } else if (n == u"DatiBollo") {
            run.stamp = number(childText(child, QStringLiteral("ImportoBollo")));
        } else if (n == u"DatiCassaPrevidenziale") {
            run.funds.push_back({childText(child, QStringLiteral("TipoCassa")).trimmed(),
                                 number(childText(child, QStringLiteral("AlCassa"))),
                                 number(childText(child, QStringLiteral("ImportoContributoCassa"))),
                                 number(childText(child, QStringLiteral("AliquotaIVA")))});
        } else if (n == u"Arrotondamento") {
            run.documentRounding = number(child.text());
        }
    }
}

namespace {

/// A free row of the document's own amount, after its lines, with the sign
/// of the supply's rows: at the rate given, exempt at 0.
void ownAmountRow(SupplierImport &run, const QString &description, double amount, double rate)
{
    clsDataSource &rows = *run.freeRows;
    const double signedAmount = amount * run.sign;
    clsDataSource::FieldValues values{
        {QStringLiteral("Descrizione"), description.left(rows.ColField(QStringLiteral("Descrizione"))->DataSize())},
        {QStringLiteral("Posizione"), ++run.lastLine},
        {QStringLiteral("QuantitàCarico"), double(run.sign)},
        {QStringLiteral("PrezzoListino"), amount},
        {QStringLiteral("PrezzoUnitario"), amount},
    };
    if (rate == 0) values.emplace_back(QStringLiteral("IVAEsente"), true);
    else values.emplace_back(QStringLiteral("AliquotaIVA"), rate);
    values.emplace_back(QStringLiteral("Importo"), signedAmount);
    rows.NewRow(values);
    if (checkRow(rows, run.freeRows, QStringLiteral("della riga"), description)) rows.UpdateRow();
}

QString percentText(double percent) { return QString::number(percent, 'f', 2).replace(u'.', u',') + u'%'; }

} // namespace

void writeDocumentAmounts(SupplierImport &run)
{
    for (const SupplierImport::Fund &fund : run.funds)
        if (fund.amount != 0)
            ownAmountRow(run, QStringLiteral("CASSA PREVIDENZIALE ") + fund.kind + u' ' + percentText(fund.percent),
                         fund.amount, fund.vatRate);
    for (const auto &[rate, rounding] : run.rateRoundings)
        ownAmountRow(run, QStringLiteral("ARROTONDAMENTO IVA ") + percentText(rate), rounding, rate);
    if (run.documentRounding != 0) {
        ownAmountRow(run, QStringLiteral("ARROTONDAMENTO"), run.documentRounding, 0);
        run.beyondSummary += run.documentRounding;
    }
    // A stamp duty that no line charges, but that the document's total
    // holds beyond its VAT summary: a row of its own, exempt.
    if (run.stamp != 0 && run.documentTotalRead && run.summaryRead
        && std::abs(run.documentTotal - run.summaryTotal - run.beyondSummary - run.stamp) < 0.005) {
        ownAmountRow(run, QStringLiteral("IMPOSTA DI BOLLO"), run.stamp, 0);
        run.beyondSummary += run.stamp;
    }
}

void readPayment(SupplierImport &run, const xml::DomNode &section)
{
    // An advance and a balance come as two sections: both are the payment's
    // instalments, in the file's order.
    run.paymentRead = true;
    for (const xml::DomNode &detail : section.childElements()) {
        if (detail.nodeName() != u"DettaglioPagamento") continue;
        // An instalment without its own due date falls due on the document's date.
        XMLSDI_DatiRate rate{modXMLSDIUtility::ParseSDIDate(run.documentDate), 0};
        for (const xml::DomNode &c : detail.childElements()) {
            if (c.nodeName() == u"ModalitaPagamento" && run.paymentMode.isEmpty()) run.paymentMode = rtrim(c.text());
            else if (c.nodeName() == u"DataScadenzaPagamento") rate.DataScadenzaPagamento = modXMLSDIUtility::ParseSDIDate(c.text());
            else if (c.nodeName() == u"ImportoPagamento") rate.ImportoPagamento = number(c.text());
        }
        run.instalments.push_back(rate);
    }
}

void writePayment(SupplierImport &run)
{
    if (!run.paymentRead) return;
    const InstalmentList &instalments = run.instalments;
    const QString &mode = run.paymentMode;
    double total = 0;
    for (const XMLSDI_DatiRate &rate : instalments) total += rate.ImportoPagamento;
    if (run.sign == -1 && total > 0) total = -total;

    auto types = run.supplies->GetDataSource(QStringLiteral("TipiPagamento"), oqoComplete);
    const QString modeDescription =
        types->Table()->ColField(QStringLiteral("ModalitaSDI"))->GetMatchedConstSelectionDescription(mode);
    com::Variant type;
    QString note;
    auto habitual = run.suppliers->GetReference(QStringLiteral("TipoPagamentoAbituale"));
    if (habitual && !habitual->RowInvalid() && habitual->ColValueNum(QStringLiteral("Modalità")).toLong() != 0) {
        const QString habitualMode = rtrim(habitual->ColValueStr(QStringLiteral("ModalitaSDI")));
        const QString habitualText = habitual->ColConstMatchValue(QStringLiteral("ModalitaSDI"));
        if (habitualMode.toUpper() == mode.toUpper()) {
            type = habitual->RowOID();
            note = QStringLiteral("Mod.Pag.SDI e abituale: ") + mode + QStringLiteral(" [") + habitualText + u']';
        } else if (modXMLSDIUtility::MsgBox(
                       QStringLiteral("La modalità di pagamento differisce da quella abituale del fornitore...\r\r"
                                      "Modalità pag. nel documento:\r")
                           + modeDescription + QStringLiteral("\r\rModalità pag. abituale:\r") + habitualText
                           + QStringLiteral("\r\rImpostare quella abituale ?"),
                       4 | 32 | 256, kRowsTitle)
                   == 6) {
            type = habitual->RowOID();
            note = QStringLiteral("Mod.Pag.SDI: ") + mode + QStringLiteral(" [") + modeDescription + u']';
        }
    }
    if (type.isEmpty()) {
        if (types->FindQuery(eqText(*types, "ModalitaSDI", mode)) > 0) {
            types->RowFirst();
            type = types->RowOID();
            note = QStringLiteral("Mod.Pag.SDI: ") + mode + QStringLiteral(" [")
                   + types->ColConstMatchValue(QStringLiteral("ModalitaSDI")) + u']';
        } else {
            note = QStringLiteral("Mod.Pag.SDI non config.: ") + mode;
            if (modeDescription != mode) note += QStringLiteral(" [") + modeDescription + u']';
            type = com::Variant(modeDescription);
        }
    }
    // The payment names its document, as the supply form's confirmation
    // does: without the number, two supplies of one supplier, date and
    // amount would share the payments' unique key, and the second payment
    // written would take the place of the first supply's.
    auto payment = run.supplies->NewReferenceRow(
        QStringLiteral("Pagamento"),
        {{QStringLiteral("TipoPagamento"), type},
         {QStringLiteral("Importo"), total},
         {QStringLiteral("DataDocumento"), run.documentDate},
         {QStringLiteral("Documento"), run.documentNumber},
         {QStringLiteral("TipoDocumento"), run.supplies->ColReferenceOID(QStringLiteral("TipoDocumento"))},
         {QStringLiteral("Fornitore"), run.supplies->ColReferenceOID(QStringLiteral("Fornitore"))},
         {QStringLiteral("Note"), note}});
    payment->SetValues({{QStringLiteral("NumeroRate"), int16_t(instalments.size())}});
    auto paymentType = payment->GetReference(QStringLiteral("TipoPagamento"));
    if (paymentType && !paymentType->RowInvalid()) modGlobal::Calc_DettPagamento(*payment, *paymentType);
    auto rows = payment->GetReference(QStringLiteral("Dettagli"));
    size_t i = 0;
    for (bool more = rows->RowFirst(); more && !rows->EOF_() && i < instalments.size(); more = rows->RowNext(), ++i) {
        rows->SetValues({{QStringLiteral("Importo"), instalments[i].ImportoPagamento},
                         {QStringLiteral("DataScadenza"),
                          com::Variant(com::fromQDateTime(instalments[i].DataScadenzaPagamento.startOfDay()))}});
        rows->UpdateRow();
    }
    payment->UpdateRow();
}

namespace {

/// The VAT of a taxable amount at a rate of at most two decimals, to the
/// cent, a half away from zero: worked in whole numbers, as 25.475 is not
/// a double.
com::Currency vatToTheCent(com::Currency taxable, double ratePercent)
{
    const int64_t rate = std::llround(ratePercent * 100);
    // Ten-thousandths times hundredths of a percent are millionths of a
    // cent; a taxable amount below a hundred million euros keeps them
    // inside 64 bits.
    const int64_t millionths = taxable.scaled * rate;
    const int64_t cents = (millionths + (millionths < 0 ? -500000 : 500000)) / 1000000;
    return com::Currency::fromScaled(cents * 100);
}

/// The new rows of one rate: their taxable total and VAT, and the one
/// whose VAT takes up the difference (the largest amount).
struct RateRows {
    com::Currency taxable{}, vat{}, largest{};
    clsDataSource *rows = nullptr;
    com::Variant largestRow;
};

} // namespace

void roundVatByRate(SupplierImport &run)
{
    std::map<int64_t, RateRows> rates;
    for (clsDataSource *rows : {run.rows.get(), run.freeRows.get()}) {
        if (!rows || rows->DataEmpty()) continue;
        for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext()) {
            if (rows->ColValueBool(QStringLiteral("IVAEsente"))) continue;
            const double rate = rows->ColValueNum(QStringLiteral("AliquotaIVA")).toDouble();
            if (rate == 0) continue;
            RateRows &r = rates[std::llround(rate * 100)];
            const com::Currency amount = rows->ColValueNum(QStringLiteral("Importo")).toCurrency();
            r.taxable = r.taxable + amount;
            r.vat = r.vat + rows->ColValueNum(QStringLiteral("ImportoIVA")).toCurrency();
            const com::Currency size = amount.scaled < 0 ? -amount : amount;
            if (!r.rows || size > r.largest) {
                r.largest = size;
                r.rows = rows;
                r.largestRow = rows->RowOID();
            }
        }
    }
    for (auto &[hundredths, r] : rates) {
        const com::Currency difference = vatToTheCent(r.taxable, hundredths / 100.0) - r.vat;
        // Only a rounding is taken up: rows whose VAT follows another rate
        // (the document's own code) keep it, and the totals question shows it.
        if (difference.scaled == 0 || std::abs(difference.scaled) >= 100) continue;
        if (!r.rows->FindRowOID(r.largestRow, false)) continue;
        r.rows->setColValue(QStringLiteral("ImportoIVA"),
                            r.rows->ColValueNum(QStringLiteral("ImportoIVA")).toCurrency() + difference);
        r.rows->UpdateRow();
    }
}

void readAttachment(SupplierImport &run, const xml::DomNode &section)
{
    QString name, format, content;
    for (const xml::DomNode &c : section.childElements()) {
        if (c.nodeName() == u"NomeAttachment") name = c.text();
        else if (c.nodeName() == u"FormatoAttachment") format = c.text();
        else if (c.nodeName() == u"Attachment") content = c.text().remove(u'\r').remove(u'\n');
    }
    if (rtrim(name).isEmpty() || content.isEmpty()) return;
    try {
        // The sender's name, not its path: the attachment stays in the supplies' folder.
        const QString fileName = modOSWinUtil::ReceivedFileName(name);
        if (fileName.isEmpty()) com::raiseError(52);
        QString extension;
        if (!format.isEmpty()) extension = u'.' + format;
        else if (fileName.contains(u'.')) extension = fileName.mid(fileName.lastIndexOf(u'.'));
        else extension = QStringLiteral(".pdf");
        run.supplies->SetValues({{QStringLiteral("File"), fileName}});
        const QString pattern = run.supplies->ColValueFileName(QStringLiteral("File"));
        // Each attachment a file of its own: one of a format already written
        // by this run takes the next number in the supply's pattern.
        QString file = QString(pattern).replace(QStringLiteral("*.*"), extension);
        for (int n = 2; run.attachedFiles.contains(file, Qt::CaseInsensitive); ++n)
            file = QString(pattern).replace(QStringLiteral("*.*"), QString::number(n) + extension);
        run.attachedFiles << file;
        const QByteArray bytes = modBase64Encoder::DecodeBase64(content);
        modOSWinUtil::CreateFileFolders(file, true);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            com::raiseError(75);
    } catch (const com::ComError &e) {
        modXMLSDIUtility::MsgBox(QStringLiteral("Caricamento del file allegato non riuscito...\rFile: ") + name
                                     + QStringLiteral("\r\r") + e.description(),
                                 48, kRowsTitle);
    }
}

} // namespace quorvik::einvoice
