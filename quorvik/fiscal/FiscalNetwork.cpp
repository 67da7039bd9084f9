#include "quorvik/fiscal/FiscalNetwork.h"

#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "serial/MSComm.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/ScopedUncommittedReads.h"
#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>

namespace quorvik {

namespace {

constexpr int32_t kWarningYesNoCancelNo = 3 + 48 + 256;
constexpr int32_t kYes = 6;
constexpr int32_t kCancel = 2;
constexpr int kRequestPollMs = 500;
constexpr int kDeletePollMs = 200;
// How long a served sale may stay uncommitted before its stamp is given up:
// the requester commits as soon as it sees its request taken.
constexpr qint64 kCommitWaitMs = 30000;
constexpr qint64 kDeleteRetryMs = 2000;

const QString kPrefix = QStringLiteral("FP_REQUEST_");

QString pathOf(const QString &folder, const QString &fileName) { return QDir(folder).filePath(fileName); }

[[noreturn]] void raiseFileError(const QString &path)
{
    throw com::ComError(com::vbErrPermissionDenied, kProductName, com::errorText(com::vbErrPermissionDenied) + QStringLiteral(": ") + path);
}

/// A sale's row and its payment's as one read sees them: whether the sale
/// is there, and the signatures of both rows (the payment by its OID too: a
/// payment made anew is another row).
struct SaleMark {
    bool found = false;
    double sale = 0;
    QString payment;
    double paid = 0;
    bool operator==(const SaleMark &) const = default;
};

/// The mark of the sale `sale` selects; its payment, read for its stamp, in `payment`.
SaleMark markOf(const std::shared_ptr<clsDataSource> &sale, std::shared_ptr<clsDataSource> *payment = nullptr)
{
    if (!sale->RowFirst()) return {};
    SaleMark mark{.found = true, .sale = sale->RowSignature(false)};
    const auto stamped = StampedPayment(*sale);
    if (stamped->RowFirst()) {
        mark.payment = stamped->RowOID().toString();
        mark.paid = stamped->RowSignature(false);
    }
    if (payment) *payment = stamped;
    return mark;
}

} // namespace

QString NetworkRequestFileName()
{
    return kPrefix + modOSWinUtil::RemoveInvalidFileChars(modOSWinUtil::GetLocalComputerName()) + QStringLiteral(".tmp");
}

bool RemoveRequestFile(const QString &folder, const QString &fileName)
{
    const QString path = pathOf(folder, fileName);
    if (!QFile::exists(path)) return false;
    QElapsedTimer clock;
    clock.start();
    while (QFile::exists(path) && clock.elapsed() < kDeleteRetryMs) {
        if (QFile::remove(path)) break;
        serial::waitProcessingEvents(kDeletePollMs);
    }
    if (QFile::exists(path) && !QFile::remove(path) && QFile::exists(path)) {
        try {
            raiseFileError(path);
        } catch (const com::ComError &e) {
            com::Err().set(e);
            FiscalShowError(e, QStringLiteral("Errore in eliminazione file: ") + path);
        }
        return false;
    }
    return true;
}

bool QueueNetworkReceiptRequest(const QString &folder, const QString &operatorName, clsDataSource &sale,
                                const com::Variant &oid, const ReceiptWindow &window)
{
    const QString fileName = NetworkRequestFileName();
    const QString path = pathOf(folder, fileName);
    bool result = false;
    try {
        while (QFile::exists(path)) {
            const int32_t answer = FiscalMsgBox(
                QStringLiteral("< ATTENZIONE >\r\rUna precedente richiesta di emissione scontrino non è stata "
                               "completata, vuoi annullarla ?\r\r(Premere No per riprovare)"),
                kWarningYesNoCancelNo);
            if (answer == kCancel) return false;
            if (answer == kYes) QFile::remove(path);
        }
        const com::Variant rowOid = oid.isMissing() || oid.isEmpty() ? sale.RowOID() : oid;
        const QStringList lines = {com::formatDateDefault(clock::now()), modOSWinUtil::GetLocalComputerName(),
                                   operatorName, sale.Table()->Name(), rowOid.toString()};
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) raiseFileError(path);
        file.write(vb::toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        file.close();

        window.showText(QStringLiteral("Richiesta di emissione scontrino in rete da altro computer..."));
        while (QFile::exists(path)) {
            if (window.progress && !window.progress()) break;
            serial::waitProcessingEvents(kRequestPollMs);
        }
        result = !QFile::exists(path);
        if (!result) RemoveRequestFile(folder, fileName);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        FiscalShowError(e, QString());
        result = false;
    }
    return result;
}

bool ServeNetworkReceiptRequest(const QString &folder, bool showMessage, const ReceiptWindow &window)
{
    const QStringList requests = QDir(folder).entryList({kPrefix + QStringLiteral("*.tmp")}, QDir::Files);
    if (requests.isEmpty()) return false;
    const QString fileName = requests.first();
    const QString path = pathOf(folder, fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = vb::fromAnsi(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    if (lines.size() < 5) {
        try {
            throw com::ComError(com::vbErrInputPastEnd, kProductName, com::errorText(com::vbErrInputPastEnd));
        } catch (const com::ComError &e) {
            com::Err().set(e);
            FiscalShowError(e, QStringLiteral("Errore di accesso al file: ") + path);
        }
        return false;
    }
    QString information;
    const char *labels[] = {"DATA: ", "COMPUTER: ", "UTENTE: "};
    for (int i = 0; i < 3; ++i)
        if (!lines[i].isEmpty()) information += QString::fromLatin1(labels[i]) + lines[i] + QLatin1Char('\r');
    const QString tableName = lines[3];
    const QString oidText = lines[4].trimmed();
    if (!vb::IsNumeric(oidText)) return false;

    window.tellStatus(QStringLiteral("Stampa scontrino in rete..."));
    if (!RemoveRequestFile(folder, fileName)) {
        window.tellStatus(QStringLiteral("Stampa scontrino in rete annullata..."));
        return false;
    }
    const auto table = modZentoFormUtility::GetTable(tableName);
    const com::Variant oid(int32_t(std::llround(com::Variant(oidText).toDouble())));
    // The requester asks from inside its sales form's transaction, which
    // commits only once the request is taken: the sale and its rows are
    // read as written, not yet committed, so that the receipt is not lost;
    // the payment is stamped once the requester has committed (it stamps
    // it too, and a stamp over an uncommitted row would collide with it).
    const auto openSale = [&] {
        return table->GetDataSource(program().connection, oqoComplete, false, table->GetOIDQueryCriteria(oid));
    };
    SaleAccess access;
    access.reads = [](const std::function<void()> &read) {
        ScopedUncommittedReads dirty(*program().connection);
        read();
    };
    // The payment is reached through the sale read again once committed,
    // not through the one read before: the payment's write rewrites the
    // sale's row too, checked by the signature read with it, which the
    // requester's own stamp has changed meanwhile. The requester has
    // committed once its sale and payment, as read uncommitted, are the
    // rows committed: a new sale shows in committed reads only then, and a
    // stored sale it edited, read committed meanwhile, is still the one it
    // was before the edit. A sale nobody holds agrees at once.
    access.committedPayment = [&]() -> std::shared_ptr<clsDataSource> {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            std::shared_ptr<clsDataSource> payment;
            const SaleMark committed = markOf(openSale(), &payment);
            SaleMark held;
            access.reads([&] { held = markOf(openSale()); });
            if (committed == held) return committed.found ? payment : nullptr;
            if (clock.elapsed() >= kCommitWaitMs) return nullptr;
            serial::waitProcessingEvents(kDeletePollMs);
        }
    };
    std::shared_ptr<clsDataSource> sale;
    bool found = false;
    access.reads([&] {
        sale = openSale();
        found = sale->RowFirst();
    });
    if (!found) return false;
    information.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const bool printed = SendSaleReceipt(sale, showMessage, window, access);
    window.tellStatus((printed ? QStringLiteral("SCONTRINO STAMPATO [") : QStringLiteral("STAMPA SCONTRINO NON COMPLETATA ["))
                            + information + QLatin1Char(']'));
    return printed;
}

} // namespace quorvik
