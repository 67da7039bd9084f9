/*
 * Turns a reason's TipoOperazione and a document's side into three answers: whether the document
 * counts as a return, whether it is numbered here, and which types an operation may offer. The
 * overloads taking a data source read the kind through one function and hand it to the overloads
 * taking a plain value, so the rules stand in one place. Numbering builds a selection of
 * comparable documents and leaves the choice of the next number to modZentoFormUtility. For
 * delivery notes the numbering rule decides only whether that step is silent, not whether it runs.
 */
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

namespace {

// GetTipoOperazioneFilter writes these same values as literals in its conditions, so a change here
// must be made there too.
constexpr int32_t kLoadOnly = 1;
constexpr int32_t kUnloadOnly = 2;
constexpr int32_t kReturnOnly = 3;

bool customerSide(int16_t side) { return side == kCustomerSide || side == 3; }

} // namespace

std::optional<int32_t> OperationKindOf(clsDataSource &reason)
{
    // The kind is read from the reason's row right after: closed data are
    // read at once, rather than probed for a row and then read.
    if (reason.DataClosed()) {
        // Recordset is called for its effect of reading the data. With no connection, or a closed
        // one, nothing is read and the row check below decides.
        const auto cn = reason.Connection();
        if (cn && cn->State() != krcsClosed) reason.Recordset();
    }
    if (reason.RowInvalid()) return std::nullopt;
    const com::Variant kind = reason.ColValue(QStringLiteral("TipoOperazione"));
    if (kind.isNullish()) return std::nullopt;
    return kind.toLong();
}

bool MatchTipoOperazione(std::optional<int32_t> operationKind, int16_t side)
{
    // A missing kind is no return on either side, so IsOwnNumberedDocument then answers true for
    // customers and false for suppliers.
    if (!operationKind) return false;
    const int32_t k = *operationKind;
    if (customerSide(side)) return k == kReturnOnly || k == kLoadOnly;
    if (side == kSupplierSide) return k == kReturnOnly || k == kUnloadOnly;
    return k == kReturnOnly;
}

bool MatchTipoOperazione(clsDataSource &reason, int16_t side)
{
    return MatchTipoOperazione(OperationKindOf(reason), side);
}

bool IsOwnNumberedDocument(std::optional<int32_t> operationKind, int16_t side)
{
    // Kind 2 gives true for both sides, kind 1 false for both; kind 3 gives false for a customer
    // and true for a supplier.
    if (customerSide(side)) return !MatchTipoOperazione(operationKind, side);
    if (side == kSupplierSide) return MatchTipoOperazione(operationKind, side);
    return true;
}

bool IsOwnNumberedDocument(clsDataSource &reason, int16_t side)
{
    return IsOwnNumberedDocument(OperationKindOf(reason), side);
}

com::Variant GetTipoOperazioneFilter(int16_t operation, int16_t side)
{
    const QString differs = QStringLiteral("TipoOperazione<>");
    const auto neither = [&](int a, int b) {
        return QStringLiteral("(TipoOperazione<>") + QString::number(a) + QStringLiteral(" AND TipoOperazione<>")
               + QString::number(b) + QLatin1Char(')');
    };
    const bool customers = customerSide(side);
    const bool suppliers = side == kSupplierSide;
    switch (operation) {
    case 0: return differs + QStringLiteral("3");
    // Customers keep kind 3 here because for them kinds 1 and 3 both count as returns; any other
    // side loses it as well as 2.
    case 1: return customers ? differs + QStringLiteral("2") : neither(2, 3);
    case 2: return suppliers ? differs + QStringLiteral("1") : neither(1, 3);
    case 3:
        if (customers) return differs + QStringLiteral("2");
        if (suppliers) return differs + QStringLiteral("1");
        return QStringLiteral("TipoOperazione=3");
    default: return com::Variant();
    }
}

void AssignNextDocumentNumber(clsDataSource &document, const QString &typeReference, const QString &warningHead,
                              bool silent)
{
    const QString year = QStringLiteral("AnnoRiferimento");
    const QString number = QStringLiteral("Numero");
    QString among;
    // Tested before the missing number, so a confirmed document without one is still compared with
    // confirmed documents only. The question comes before anything is changed. An unconfirmed
    // document that has a number gets no extra condition.
    if (document.ColValueBool(QStringLiteral("Archiviato"))) {
        document.RaiseConfirmation(oqmtDataUpdate,
                                   warningHead
                                       + QStringLiteral("Questa operazione può comportare la variazione del progressivo "
                                                        "documento [")
                                       + document.FormattedColValue(number) + QStringLiteral("], ")
                                       + QStringLiteral("proseguire solo se si è sicuri..."),
                                   true);
        among = QStringLiteral(" AND Archiviato");
    } else if (document.ColValueIsNull(number)) {
        among = QStringLiteral(" AND ") + document.ColQueryString(number, true, com::Variant::null(), omcMatchNotEqual);
    }

    auto type = document.GetReference(typeReference);
    QString filter = document.ColRefQueryString(typeReference, true);
    if (type->ColValueBool(QStringLiteral("ProgressivoAnnuale"))) {
        filter += QStringLiteral(" AND ") + document.ColQueryString(year, true);
    } else {
        const QString start = QStringLiteral("AnnoInizioAttività");
        // A type without this column, or with a value not above 0, sets no year limit, and the
        // numbering runs across all years; 2015 would leave out documents of 2014 and earlier.
        const int32_t first = type->ColExist(start) ? int32_t(type->ColValueNum(start).toLong()) : 0;
        if (first > 0)
            filter += QStringLiteral(" AND ") + document.ColQueryString(year, true, int32_t(first), omcMatchGreaterOrEqual);
    }
    modZentoFormUtility::SetNextProgressive(document.ThisDS(), number, 0, filter + among, silent);
}

int32_t AssignNumeroTrasporto(clsDataSource &note, int16_t side)
{
    const QString kind = QStringLiteral("TipoTrasporto");
    const QString reason = QStringLiteral("Causale");
    // The reason must be present here, since its reference is dereferenced just below.
    if (note.RowCanceling() || note.ColValueNum(QStringLiteral("AnnoRiferimento")).toLong() == 0
        || note.ReferenceEmpty(kind) || note.ReferenceEmpty(reason))
        return 0;
    const bool own = IsOwnNumberedDocument(*note.GetReference(reason), side);
    AssignNextDocumentNumber(note, kind, QString(), !own);
    // Read back from the row, where the numbering step leaves its result.
    return int32_t(note.ColValueNum(QStringLiteral("Numero")).toLong());
}

} // namespace quorvik::modGlobal
