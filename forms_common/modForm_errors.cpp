#include "forms_common/modForm_errors.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_errors.h"

#include "ado/engine/Reach.h"

#include <cstdlib>

namespace modForm {

namespace {

constexpr int64_t kObjectErrorBase = int32_t(0x80040000);
constexpr int64_t kCancelledCode = 124;
constexpr int64_t kDialogCancelCode = 32755;
constexpr int kShownLength = 255;
const QString kAskDetails = QStringLiteral("\r\rVisualizzare dettagli ?");
// Upper case, without prefix; a negative number as its 32-bit two's complement.
QString hex(int64_t n) { return QString::number(uint32_t(int32_t(n)), 16).toUpper(); }

QString decimalAndHex(int64_t n) { return QString::number(n) + QStringLiteral(" (") + hex(n) + QLatin1Char(')'); }

} // namespace

ErrorTexts DescribeError(int32_t number, const QString &description, const QString &customMessage)
{
    // In 64 bits: the code of a large positive number would overflow a
    // 32-bit difference, and such a number has no code of its own anyway.
    const int64_t code = int64_t(number) - kObjectErrorBase;
    QString plain = modGlobal::ExtractPlainMessage(description);

    // 32755 over the base is a cancelled chooser, and also the number of the
    // libraries' free messages ("[source] ", a carriage return, the message),
    // such as a connection that failed: those are failures, told as such.
    const bool freeMessage = code == kDialogCancelCode && description.contains(QLatin1String("] \r"));
    ErrorTexts texts;
    // A cancellation is no failure: the user's own (a question answered No,
    // a chooser closed, a Stop) ends quietly; one that another rule made (a
    // row that others refer to) says that rule first, the codes only in the
    // details.
    const modGlobal::CancellationText cancellation = modGlobal::ReadCancellation(description);
    // An archive out of reach is told once for the whole outage, in words
    // of the shop: what fails meanwhile for that reason (a window's timers,
    // a command) keeps quiet; the driver's text stays in the details.
    const QString unreachable = modGlobal::UnreachableArchiveText(customMessage + description);
    if ((code == kDialogCancelCode && !freeMessage) || cancellation.byUser) {
        texts.quiet = true;
    } else if (!unreachable.isEmpty()) {
        texts.quiet = ado::engine::databaseUnreachable() && !ado::engine::claimUnreachableNotice();
        texts.boxText = unreachable + kAskDetails;
    } else if (!cancellation.reason.isEmpty()) {
        texts.boxText = modGlobal::PersonsText(cancellation.reason).left(kShownLength) + QStringLiteral(" ...") + kAskDetails;
    } else if (cancellation.cancellation || code == kCancelledCode) {
        texts.boxText = clsKestrel::GetErrorDescription(krxrInternalCancelException, ollItalian) + kAskDetails;
    } else {
        // The library's technical lines (signatures, recovery steps) are
        // the details' alone: the box says what happened in the shop's words.
        const QString shown = modGlobal::ExtractPlainMessage(
            modGlobal::PersonsText(customMessage.isEmpty() ? plain : customMessage).left(kShownLength));
        texts.boxText = shown + QStringLiteral(" ...") + kAskDetails;
        if (plain.isEmpty()) plain = shown;
    }

    if (number != 0) texts.detailText = QStringLiteral("CODICE: ") + decimalAndHex(number) + QLatin1Char('\r');
    texts.detailText += plain;
    texts.codeText = std::llabs(code) < -kObjectErrorBase ? decimalAndHex(code) : decimalAndHex(number);
    return texts;
}

} // namespace modForm
