/*
 * Keeps a document header in step with its rows and with the documents linked to it: totals, year,
 * rounding, VAT exemption, prices and fulfilment. The functions work on the data source their
 * caller hands them and meet through its column values and its named locks, by which one function
 * knows that another is already at work. A changed row passes through rowOutOfTotals with its old
 * values and through rowIntoTotals with its new ones; a rebuild makes the same two calls without a
 * row. Rounding, exemption and prices go the other way, from the header down to rows that are
 * walked and written one by one.
 */
#include "quorvik/tables/common/DocumentHeader.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"
#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "com/TextValues.h"

#include <QDateTime>
#include <QStringList>

namespace quorvik::tables {

namespace {

// The warehouse rows (Dettagli) and the free rows (DettagliLiberi) share these three totals, so
// neither kind may overwrite what the other has added.
const QString kTotale = QStringLiteral("ImportoTotale");
const QString kTotaleIVA = QStringLiteral("ImportoTotaleIVA");
const QString kQuantitaTotale = QStringLiteral("QuantitàTotale");
const QString kOneri = QStringLiteral("ImportoTotaleOneri");
// Both the test for a charge column and the sum of the charges read this list. A charge column
// missing here would neither be recognised nor reach ImportoTotaleOneri. The order is of no
// consequence to either.
const char *const kCharges[] = {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseAssicurative",
                                "ImportoSpeseBolli", "ImportoSpeseBancarie"};

const QString kArrotondamento = QStringLiteral("TipoArrotondamento");

com::Currency money(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

// Either kind of row counts. The rounding functions use this to leave a document without rows
// unquestioned.
bool hasRows(clsDataSource &ds)
{
    return !ds.ReferenceEmpty(QStringLiteral("Dettagli")) || !ds.ReferenceEmpty(QStringLiteral("DettagliLiberi"));
}

} // namespace

// With nobody logged in the reference stays as it is, rather than being set to null.
void operatorOfNewDocument(clsDataSource &ds)
{
    // The archive a copy goes to (a backup archive holds no operator of its
    // own) may not know the one logged in.
    if (!program().CurrentOperatorOID.isNullish() && !ds.RowCopying())
        ds.SetReference(QStringLiteral("Operatore"), program().CurrentOperatorOID);
}

void yearFollowsDate(clsDataSource &ds)
{
    // Only the year is compared, so a date moved from 3 March to 9 May of one year sets nothing,
    // while one moved from 30 December 2024 to 2 January 2025 turns 2024 into 2025.
    const com::Variant year = int32_t(com::toQDateTime(ds.ColValue(QStringLiteral("Data")).toDate()).date().year());
    if (!clsKestrel::IsSameValue(ds.ColValue(QStringLiteral("AnnoRiferimento")), year))
        ds.setColValue(QStringLiteral("AnnoRiferimento"), year);
}

bool isChargeColumn(const QString &column)
{
    // Asked for every field a document hears: the names are plain ASCII,
    // compared where they lie.
    for (const char *c : kCharges)
        if (column == QLatin1String(c)) return true;
    return false;
}

// Sums from zero each time instead of adding a difference, so the result holds whichever charge
// changed and however often this runs. Charges of 10.00, 2.50 and 1.50 with the other two at 0
// give 14.00.
void chargesIntoTotal(clsDataSource &ds)
{
    com::Currency charges{};
    for (const char *c : kCharges) charges = charges + money(ds, QString::fromUtf8(c));
    ds.setColValue(kOneri, charges);
}

bool chargesToSpread(clsDataSource &ds)
{
    // The first test covers charges that stand and are to be spread. The tests on changing columns
    // also catch the way back: when the charges go from 10 to 0, or the choice to spread is turned
    // off, the first test is false, yet the rows still carry the earlier shares and must be worked
    // out again.
    const QString spread = QStringLiteral("DistribuisciCostoOneri");
    return (ds.ColValueNum(kOneri).toDouble() != 0 && ds.ColValueBool(spread)) || ds.ColValueChanging(kOneri)
           || ds.ColValueChanging(kTotale) || ds.ColValueChanging(spread);
}

// Must see the row with the values that were added before, since it subtracts what it reads: a
// total of 150 with a row of 40 becomes 110, and rowIntoTotals then adds the row's new amount.
void rowOutOfTotals(clsDataSource &ds, clsDataSource *row, const QString &quantity)
{
    // No row, or one that is not valid, means a rebuild: the three totals go to zero, and the rows
    // of each reference are then to be summed in by rowIntoTotals.
    if (!row || row->RowInvalid()) {
        for (const QString &c : {kTotale, kTotaleIVA}) ds.setColValue(c, com::Currency{});
        ds.setColValue(kQuantitaTotale, 0.0);
        return;
    }
    // Such a row never entered the totals, so taking it out would leave them short. rowIntoTotals
    // makes the same test, and the two must agree.
    if (modGlobal::IsExcludedFromTotals(*row)) return;
    modGlobal::AddToTotal(ds, kTotale, -money(*row, QStringLiteral("Importo")));
    modGlobal::AddToTotal(ds, kTotaleIVA, -money(*row, QStringLiteral("ImportoIVA")));
    ds.setColValueSub(kQuantitaTotale, row->ColValueNum(quantity).toDouble());
}

com::Currency shareOfServices(clsDataSource &document, std::initializer_list<const char *> references, double percent)
{
    // The amounts of all the references are gathered before the percentage is applied. With two
    // services of 10.02 at 20 percent and rounding to cents, 20.04 gives 4.008 and so 4.01, while
    // rounding row by row would give 2.00 twice, that is 4.00.
    double services = 0;
    for (const char *reference : references) {
        auto rows = document.GetReference(QString::fromUtf8(reference));
        rows->SelWhereAnd(QStringLiteral("Tipologia=1"));
        services += rows->CalculateColValueNum(QStringLiteral("Importo"), krxcSum);
    }
    // The sum made currency first, so that a double a hair under a half
    // cent does not round the other way.
    return modGlobal::CurrencyRounding::of(document).toCurrency(
        modGlobal::asCurrency(modGlobal::asCurrency(services).toDouble() * percent / 100));
}

void rowIntoTotals(clsDataSource &ds, clsDataSource *row, const QString &reference, const QString &quantity)
{
    if (!row || row->RowInvalid()) {
        // The sums are added to what the totals hold, not set, so that a second reference can
        // follow the first. The totals must therefore have been zeroed beforehand, or the rows
        // would count twice.
        auto rows = ds.GetReference(reference);
        // Does for the summed rows what IsExcludedFromTotals does for a single one.
        modGlobal::FilterMovimentaTotali(*rows, true);
        const auto sumOf = [&](const QString &column) {
            return modGlobal::asCurrency(rows->CalculateColValueNum(column, krxcSum));
        };
        modGlobal::AddToTotal(ds, kTotale, sumOf(QStringLiteral("Importo")));
        modGlobal::AddToTotal(ds, kTotaleIVA, sumOf(QStringLiteral("ImportoIVA")));
        ds.setColValueAdd(kQuantitaTotale, rows->CalculateColValueNum(quantity, krxcSum));
        // The charges belong to the document and not to a kind of row. Tying them to the warehouse
        // rows keeps them from being added again when the free rows are summed in.
        if (reference == u"Dettagli") modGlobal::ApplyChargeToTotals(ds, money(ds, kOneri), false);
        return;
    }
    if (modGlobal::IsExcludedFromTotals(*row)) return;
    modGlobal::AddToTotal(ds, kTotale, money(*row, QStringLiteral("Importo")));
    modGlobal::AddToTotal(ds, kTotaleIVA, money(*row, QStringLiteral("ImportoIVA")));
    ds.setColValueAdd(kQuantitaTotale, row->ColValueNum(quantity).toDouble());
}

namespace {

/// The kind of the document's reason. Every row of a document asks it, and
/// the rows' writes between them never write the reasons: a kind read for
/// an earlier row serves while nothing may have written the reasons' table.
std::optional<int32_t> reasonKind(clsDataSource &ds, const QString &reason)
{
    const auto definition = ds.ColReference(com::Variant(reason));
    const auto cn = ds.Connection();
    const auto read = [&] { return modGlobal::OperationKindOf(*ds.GetReference(reason)); };
    // Without the reference's definition or a connection there is nothing to build the key from,
    // so the reason is read directly.
    if (!definition || !cn) return read();
    const auto reasons = definition->ReferencedTable();
    // The connection is part of the key because the same reason id may stand for another row in
    // another archive.
    const QString key = QStringLiteral("kind|%1|%2|%3")
                            .arg(quintptr(cn.get()))
                            .arg(reasons->Name(), ds.ColReferenceOID(com::Variant(reason)).toString());
    // The kept value is a double, which holds a 32-bit kind exactly, so the conversion there and
    // back loses nothing. A reason without a kind stays without one.
    const auto kept = modGlobal::ChangeChain::lastingRead(*cn, *reasons, key, [&]() -> std::optional<double> {
        const auto kind = read();
        return kind ? std::optional<double>(*kind) : std::nullopt;
    });
    return kept ? std::optional<int32_t>(int32_t(*kept)) : std::nullopt;
}

} // namespace

void warnPositiveQuantityOfReturn(clsDataSource &ds, clsDataSource &row, const QString &quantity, int16_t side)
{
    // Taken and never given back: the warning is considered once per rows data source.
    if (!row.LockFunctionStart(QStringLiteral("MsgWarningReso"))) return;
    const QString reason = QStringLiteral("Causale");
    // These tests come before the kind of the reason is asked for, since that may need a read. No
    // warning is due when the document is being deleted, has no reason or is archived, or when the
    // quantity is zero or negative.
    if (ds.RowDeleting() || row.ColValueNum(quantity).toDouble() <= 0 || ds.ReferenceEmpty(reason)
        || ds.ColValueBool(QStringLiteral("Archiviato")))
        return;
    if (modGlobal::MatchTipoOperazione(reasonKind(ds, reason), side))
        ds.RaiseMessage(QStringLiteral("ATTENZIONE: La quantità dell'elemento impostato risulta positiva mentre "
                                       "l'operazione corrente (causale) prevede quantità negative, verificare che il "
                                       "valore sia corretto..."));
}

void offerReasonsOfSide(clsDataSource &ds, clsDataSource &reasons, const QString &typeReference, const char *kinds,
                        int16_t side)
{
    // `opposite` moves goods back on this side (a customer's load, a
    // supplier's unload), `forward` the usual way; 3 is a return.
    const bool customers = side == modGlobal::kCustomerSide;
    const QString opposite = customers ? QStringLiteral("1") : QStringLiteral("2");
    const QString forward = customers ? QStringLiteral("2") : QStringLiteral("1");
    // Ambito numbers the side a reason is kept to as the sides are numbered.
    const int otherSide = customers ? modGlobal::kSupplierSide : modGlobal::kCustomerSide;
    // A reason open to both sides passes, because only the other side's number is ruled out. The
    // text of `kinds` is joined with AND and gets no brackets here, so a condition containing OR
    // must bring its own.
    QString filter = QStringLiteral("Abilitato AND Ambito<>") + QString::number(otherSide)
                     + QStringLiteral(" AND ") + QString::fromUtf8(kinds);
    if (!ds.DataClosed() && !ds.ReferenceEmpty(typeReference)) {
        auto type = ds.GetReference(typeReference);
        if (!type->RowInvalid()) {
            // On a customer's document, a type of kind 1 or 3 leaves the reasons of kinds 1 and 3,
            // and a type of kind 2 leaves those that are neither 1 nor 3. For a supplier 1 and 2
            // change places. A type of another kind, or no type, adds no limit on direction.
            const QString kind = QString::number(type->ColValueNum(QStringLiteral("TipoOperazione")).toLong());
            if (kind == opposite || kind == u"3")
                filter += QStringLiteral(" AND (TipoOperazione=") + opposite + QStringLiteral(" OR TipoOperazione=3)");
            else if (kind == forward)
                filter += QStringLiteral(" AND (TipoOperazione<>") + opposite + QStringLiteral(" AND TipoOperazione<>3)");
        }
    }
    reasons.SelWhereAnd(filter);
}

void takeCustomersExemption(clsDataSource &ds, clsDataSource &customer)
{
    const QString own = QStringLiteral("EsenzioneIVA");
    bool exempt = false;
    if (!customer.ReferenceEmpty(own)) {
        auto exemption = customer.GetReference(own);
        // A reason made only of blanks counts as none.
        exempt = !exemption->DataEmpty()
                 && (exemption->ColValueBool(QStringLiteral("Esenzione"))
                     || !exemption->ColValueStr(QStringLiteral("Causale")).trimmed().isEmpty());
    }
    // Null is set on purpose when nothing applies: otherwise the exemption of a customer chosen
    // earlier would stay on the document.
    ds.SetReference(QStringLiteral("EsenzioneIVACliente"), exempt ? customer.ColReferenceOID(own) : com::Variant::null());
}

void exemptionFromReferences(clsDataSource &ds)
{
    bool exempt = false;
    for (const char *reference : {"EsenzioneIVAPropria", "EsenzioneIVACliente"}) {
        if (ds.ReferenceEmpty(QString::fromUtf8(reference))) continue;
        auto exemption = ds.GetReference(QString::fromUtf8(reference));
        // Only the Esenzione flag counts here. An exemption that merely names a reason is accepted
        // by takeCustomersExemption as the document's reference, but does not make the document
        // exempt.
        exempt = exempt || (!exemption->DataEmpty() && exemption->ColValueBool(QStringLiteral("Esenzione")));
    }
    // Set only when the answer differs, so that an unchanged exemption is not handled as a change.
    if (ds.ColValueBool(QStringLiteral("IVAEsente")) != exempt) ds.setColValue(QStringLiteral("IVAEsente"), exempt);
}

void noticeManualFulfilment(clsDataSource &ds, const QString &linkLock, const QString &otherLinkLock)
{
    if (ds.RowCanceling() || ds.ColValueIsNull(QStringLiteral("Evaso")) || !ds.ColValueBool(QStringLiteral("Archiviato"))) return;
    // fulfilmentByLink sets Evaso while it holds its guard on this same data source. When that
    // guard is one of the two names given here, the change is the program's own and needs no
    // notice.
    if (ds.LockFunctionStarted(linkLock) || ds.LockFunctionStarted(otherLinkLock)) return;
    // A batch that links its documents tells nobody at each one.
    if (modGlobal::g_blnAutomaticProcessing) return;
    ds.RaiseMessage(QStringLiteral("< VARIAZIONE STATO EVASIONE >\r\rLo stato di Evasione viene gestito automaticamente "
                                   "mediante l'impostazione dei dati Associati..."));
}

void rowsFollowExemption(clsDataSource &ds)
{
    const bool exempt = ds.ColValueBool(QStringLiteral("IVAEsente"));
    for (const QString &reference : {QStringLiteral("Dettagli"), QStringLiteral("DettagliLiberi")}) {
        // The free rows come last in the list, so leaving the loop skips them alone.
        if (reference == u"DettagliLiberi" && !program().options.Use_NoMagazzino) break;
        auto rows = ds.GetReference(reference);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            // Rows that already agree are not written, which spares their update and whatever it
            // sets off.
            if (rows->ColValueBool(QStringLiteral("IVAEsente")) == exempt) continue;
            rows->setColValue(QStringLiteral("IVAEsente"), exempt);
            rows->UpdateRow();
        }
    }
}

void takeRoundingOfType(clsDataSource &ds, clsDataSource &type, const QString &typeChangeLock)
{
    const com::Variant rounding = type.ColValue(kArrotondamento);
    if (clsKestrel::IsSameValue(rounding, ds.ColValue(kArrotondamento))) return;
    if (hasRows(ds)) {
        const QString question = QStringLiteral("Il tipo documento [") + type.ColValueStr(QStringLiteral("Descrizione"))
                                 + QStringLiteral("] prevede un tipo di arrotondamento differente [")
                                 + type.ColConstMatchValue(kArrotondamento) + QStringLiteral("] da quello attuale [")
                                 + ds.ColConstMatchValue(kArrotondamento)
                                 + QStringLiteral("]\r\rCambiare il tipo di arrotondamento ?");
        // No is the proposed button, so a hasty Enter keeps the present rounding.
        if (modLibTools::MsgBox(question, modLibTools::vbYesNo | 32 | modLibTools::vbDefaultButton2, QString())
            == modLibTools::vbNo)
            return;
    }
    // The lock has to be held before the column is set and until the function ends: roundingToRows
    // looks for it and, finding it, carries the rounding to the rows without putting a second
    // question.
    const modGlobal::CalculationLock lock(ds, typeChangeLock);
    ds.setColValue(kArrotondamento, rounding);
}

void roundingToRows(clsDataSource &ds, const QString &typeChangeLock)
{
    // A rounding of 0 is none and is not passed on: the rows keep the one they have.
    if (ds.ColValueNum(kArrotondamento).toLong() == 0 || !hasRows(ds)) return;
    if (!ds.LockFunctionStarted(typeChangeLock)
        && !ds.RaiseConfirmation(oqmtGeneric, QStringLiteral("Aggiornare il metodo di arrotondamento in tutti i dettagli ?"),
                                 false, true))
        return;
    const com::Variant rounding = ds.ColValue(kArrotondamento);
    for (const QString &reference : {QStringLiteral("Dettagli"), QStringLiteral("DettagliLiberi")}) {
        if (reference == u"DettagliLiberi" && !program().options.Use_NoMagazzino) break;
        auto rows = ds.GetReference(reference);
        // The requests that the rows raise while being written are confirmed in advance, so the
        // single answer given above serves for the whole walk. The setting is taken back after
        // each reference.
        rows->setConfirmAllRequestMessage(true);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            if (clsKestrel::IsSameValue(rows->ColValue(kArrotondamento), rounding)) continue;
            rows->setColValue(kArrotondamento, rounding);
            rows->UpdateRow();
        }
        rows->setConfirmAllRequestMessage(false);
    }
}

void priceListToRows(clsDataSource &ds)
{
    if (ds.ReferenceEmpty(QStringLiteral("Dettagli"))) return;
    // The pricing routine is told which document table the rows belong to. Each warehouse row is
    // written, even if its price comes out the same; free rows are not touched.
    const QString table = ds.Table()->Name();
    auto rows = ds.GetReference(QStringLiteral("Dettagli"));
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
        modGlobal::SetRowListPrice(*rows, table);
        rows->UpdateRow();
    }
}

void supplierPricesToRows(clsDataSource &ds, const QString &documentTable)
{
    auto rows = ds.GetReference(QStringLiteral("Dettagli"));
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
        // Only the list price is set here; what follows from it is left to the row's own update.
        // Free rows are not walked.
        rows->setColValue(QStringLiteral("PrezzoListino"), modGlobal::GetPrezzoAcquistoFornitore(*rows, documentTable));
        rows->UpdateRow();
    }
}

void discountFromPurchasePrices(clsDataSource &ds)
{
    // While the amounts are being worked out, a change of price comes from the calculation and not
    // from typing, and answering it here would interfere with that calculation.
    if (modGlobal::anyHeld(ds, {modGlobal::locks::Calculate_ImportoAcquisto})) return;
    const QString unitColumn = QStringLiteral("PrezzoUnitario");
    const QString listColumn = QStringLiteral("PrezzoListino");
    const com::Currency unit = money(ds, unitColumn);
    if (unit <= com::Currency{}) return;
    const com::Currency list = money(ds, listColumn);
    // A list price of zero gives no base for a percentage, so the unit price becomes the list
    // price: a unit price of 80 typed on such a row gives list price 80 and discount 0.
    if (list == com::Currency{}) {
        ds.setColValue(QStringLiteral("PercentualeSconto"), 0.0);
        ds.setColValue(listColumn, unit);
    } else {
        ds.setColValue(QStringLiteral("PercentualeSconto"), modGlobal::CalcPercentualeSconto(unit, list));
    }
}

void askNumberingCoherence(clsDataSource &ds, const QString &number, const QString &typeReference, bool proposeCancel)
{
    const QString date = QStringLiteral("Data");
    // Numbers are compared only within one document type and one year, as each such group has a
    // sequence of its own.
    const QString same = ds.ColRefQueryString(typeReference, true) + QStringLiteral(" AND ")
                         + ds.ColQueryString(QStringLiteral("AnnoRiferimento"), true);
    struct Probe {
        Kestrel_MatchCriteria number;
        Kestrel_MatchCriteria date;
        const char *dateText;
        const char *numberText;
    };
    // Take number 12 dated 10 March. The first probe finds a number 9 dated 15 March, a lower
    // number with a later date; the second finds a number 14 dated 5 March, a higher number with
    // an earlier date. Equal dates are in order for both.
    const Probe probes[] = {{omcMatchLess, omcMatchGreater, "con data successiva [", "] ha un progressivo precedente ["},
                            {omcMatchGreater, omcMatchLess, "con data precedente [", "] ha un progressivo successivo ["}};
    for (const Probe &p : probes) {
        auto others = ds.GetDataSource(QString(), oqoSimple, false, QString(), number);
        const QString criteria = same + QStringLiteral(" AND ") + ds.ColQueryString(number, true, ds.ColValue(number), p.number)
                                 + QStringLiteral(" AND ") + ds.ColQueryString(date, true, ds.ColValue(date), p.date);
        if (!others->FindRow(criteria, true)) continue;
        // Turned off so that the question really reaches the user and is not answered by a general
        // confirmation.
        others->setConfirmAllRequestMessage(false);
        others->RaiseConfirmation(oqmtDataUpdate,
                                  QStringLiteral("< ATTENZIONE >\r\rIl progressivo [") + ds.FormattedColValue(number)
                                      + QStringLiteral("] non è coerente perchè il documento [")
                                      + ds.FormattedColValue(typeReference) + QStringLiteral("] ")
                                      + QString::fromUtf8(p.dateText) + others->FormattedColValue(date)
                                      + QString::fromUtf8(p.numberText) + others->FormattedColValue(number)
                                      + QLatin1Char(']'),
                                  proposeCancel);
        // One question is enough, even when the number is out of step in both directions.
        return;
    }
}

void recountQuantitiesSince2005(clsDataSource &ds, const QString &quantity)
{
    // The empty time stands for midnight, and the comparison includes equality, so documents of 1
    // January 2005 are counted.
    const QString since = ds.ColQueryString(QStringLiteral("Data"), true,
                                            com::fromQDateTime(QDateTime(QDate(2005, 1, 1), QTime())),
                                            omcMatchGreaterOrEqual);
    auto documents = ds.GetDataSource(QString(), oqoSimple, false, since);
    // With events on, each written total would run the document's own rules. They are switched
    // back on both at the end and when an error leaves the walk, before the error is passed on.
    documents->Events()->setDisableEvents(true);
    try {
        for (bool more = !documents->DataEmpty() && documents->RowFirst(); more; more = documents->RowNext()) {
            double total = 0;
            // Both kinds of rows are summed whatever Use_NoMagazzino says, so free rows entered
            // while the option was on still count.
            for (const char *rows : {"Dettagli", "DettagliLiberi"})
                total += documents->GetReference(QString::fromUtf8(rows))->CalculateColValueNum(quantity, krxcSum);
            documents->setColValue(kQuantitaTotale, total);
            documents->UpdateRow();
        }
    } catch (...) {
        documents->Events()->setDisableEvents(false);
        throw;
    }
    documents->Events()->setDisableEvents(false);
}

void fulfilmentByLink(clsDataSource &ds, clsDataSource &linked, const QString &guard, FulfilmentRule warehouse,
                      FulfilmentRule free, bool remove)
{
    modGlobal::CalculationLock lock(ds, guard);
    // The guard is already held when a fulfilment under this name is in progress on the document;
    // going on would apply the linked quantities a second time.
    if (!lock) return;
    // Another workstation may have fulfilled the document since it was
    // read: what the link adds is bounded by what is open now.
    modGlobal::HeldForLink held;
    // Needed only when quantities are added and the link is not held already. The hold is kept in
    // a variable of the whole function, so it lasts until the rows and Evaso have been set.
    if (!remove && !modGlobal::HeldForLinkAlready(ds, guard, linked))
        held = modGlobal::HoldForLink({ds.ThisDS()}, guard, linked);
    bool done = warehouse(ds, linked, remove);
    // The call to the free rule stands before `done` on purpose: the other way round, a warehouse
    // answer of false would skip it and the free rows would miss the linked quantities. The
    // document is fulfilled only when both answer true.
    if (program().options.Use_NoMagazzino) done = free(ds, linked, remove) && done;
    if (ds.ColValueBool(QStringLiteral("Evaso")) != done) ds.setColValue(QStringLiteral("Evaso"), done);
}

void unlinkFromListings(clsDataSource &ds, const std::vector<Listing> &listings)
{
    QStringList groups;
    // The listings are gathered first and changed only after the question, so nothing has been
    // unlinked when the user is asked. The data sources opened for the count are kept and used
    // again for the unlinking. The pointers refer to the caller's vector, which outlives them.
    std::vector<std::pair<const Listing *, std::shared_ptr<clsDataSource>>> found;
    for (const Listing &listing : listings) {
        const QString container = QString::fromUtf8(listing.container);
        // A listing table not in this archive, or not yet listing such documents, lists none.
        const QString listingTable = container.section(QLatin1Char('.'), 0, 0);
        if (!ds.Database()->Tables()->Exist(listingTable)) continue;
        if (!ds.Database()->Tables()->Item(com::Variant(listingTable))->SearchRefInTableChain(container.section(QLatin1Char('.'), 1)))
            continue;
        auto rows = ds.GetContainer(container);
        if (!rows || rows->DataEmpty()) continue;
        // The label brings its own leading space: two documents with the label " Trasporto/i" read
        // "2 Trasporto/i", and several groups are joined by " e " into one question.
        groups << QString::number(rows->RowCount()) + QString::fromUtf8(listing.label);
        found.push_back({&listing, rows});
    }
    if (groups.isEmpty()) return;
    if (!ds.ConfirmAllHierarchyModify())
        ds.RaiseConfirmation(oqmtDataDelete,
                             QStringLiteral("Questo elemento è associato a ") + groups.join(QStringLiteral(" e "))
                                 + QStringLiteral("\r\rContinuare ?"),
                             true);
    const com::Variant oid = ds.RowOID();
    for (auto &[listing, rows] : found) {
        const QString reference = QString::fromUtf8(listing->container).section(QLatin1Char('.'), 1);
        if (listing->write) rows->setConfirmAllHierarchyModify(true);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            // The id is passed so that only the deleted document leaves the reference, and the
            // others listed there stay.
            rows->SetReference(reference, oid, true);
            if (listing->write) rows->UpdateRow();
        }
    }
}

} // namespace quorvik::tables
