#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/common/RunReported.h"

#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/common/frmShowException.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_errors.h"

#include "ado/engine/Reach.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/CaughtError.h"
#include "com/ComError.h"


#include <cstdint>

namespace modZentoFormUtility {

namespace {

constexpr int64_t kObjectErrorBase = int64_t(int32_t(0x80040000));
constexpr int64_t kCancelCode = 124;
constexpr int64_t kMessageCode = 32755;
constexpr qsizetype kShortTextLength = 255;

QString hex32(int64_t value) { return QString::number(uint32_t(value), 16).toUpper(); }

/// The code and number line of the viewer: "title: 124 (7C)" for a
/// component error, "title: 53 (35)" for a runtime one, "title: " without
/// an error.
QString headingOf(const QString &title, int32_t number, int64_t code)
{
    QString heading = title + QStringLiteral(": ");
    if (number < 0 && code != 0) heading += QString::number(code) + QStringLiteral(" (") + hex32(code) + QLatin1Char(')');
    else if (number > 0) heading += QString::number(number) + QStringLiteral(" (") + hex32(number) + QLatin1Char(')');
    return heading;
}

/// The full text: the message when it already says what the error says,
/// else the error's description and, after a blank line, the message.
QString detailsOf(const QString &message, const QString &description)
{
    if (!message.isEmpty() && (description.isEmpty() || message.contains(description))) return message;
    QString details = description;
    if (!message.isEmpty() && message != description) details += QStringLiteral("\r\r") + message;
    return details;
}

/// The program's own exception viewer, over the active form.
void showViewer(const QString &heading, const QString &details)
{
    kforms::ReportIdentity identity{quorvik::kProductName, quorvik::kExecutableName, QUORVIK_VERSION_MAJOR,
                                    QUORVIK_VERSION_MINOR, QUORVIK_VERSION_PATCH,
                                    quorvik::kExecutableName + QStringLiteral("_LastError.html")};
    kforms::frmShowException viewer(nullptr, std::move(identity));
    viewer.SetException(heading, details);
    viewer.Show(ui::vbModal, ui::Screen::ActiveForm());
}

} // namespace

void ShowError(const QString &message, const QString &title)
{
    try {
        // Whatever runs below may change the pending error: read it first.
        const int32_t number = com::Err().number;
        const QString description = com::Err().description;
        const QString caption = title.isEmpty() ? quorvik::kExecutableName : title;
        const int64_t code = int64_t(number) - kObjectErrorBase;

        // A cancellation is no failure: the user's own ends quietly; one that
        // another rule made says that rule first, the codes only in the details.
        const modGlobal::CancellationText cancellation = modGlobal::ReadCancellation(description);
        if (cancellation.byUser) return;
        // An archive out of reach is told once for the whole outage: what
        // fails meanwhile for that reason (the window's timers, the
        // background cycles, a command) keeps quiet until it is back.
        const QString unreachable = modGlobal::UnreachableArchiveText(message + description);
        if (!unreachable.isEmpty() && ado::engine::databaseUnreachable() && !ado::engine::claimUnreachableNotice())
            return;
        QString text;
        if (!unreachable.isEmpty()) {
            text = unreachable;
        } else if (!cancellation.reason.isEmpty()) {
            text = modGlobal::PersonsText(cancellation.reason).left(kShortTextLength) + QStringLiteral(" ...");
        } else if (cancellation.cancellation || code == kCancelCode || code == kMessageCode) {
            text = clsKestrel::GetErrorDescription(krxrInternalCancelException, ollDefault);
        } else {
            // The library's technical lines (signatures, recovery steps) are
            // the details' alone: the box says what happened in the shop's words.
            text = clsKestrel::ExtractPlainMessage(
                       modGlobal::PersonsText(message.isEmpty() ? description : message).left(kShortTextLength))
                 + QStringLiteral(" ...");
        }
        const ui::VbMsgBoxResult answer =
            ui::MsgBox(text + QStringLiteral("\r\rVisualizzare dettagli ?"),
                       ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2, caption);
        if (answer != ui::vbYes) return;

        const QString heading = headingOf(caption, number, code);
        const QString details = detailsOf(message, description);
        com::Err().clear();
        showViewer(heading, details);
    } catch (...) {
        // The error box is where failures end: it never raises one of its own.
    }
}

bool ArchiveOutOfReach(const com::ComError &e) { return ado::engine::isUnreachableFailure(e.description()); }

void ShowCaughtError(const QString &message, const QString &title)
{
    try {
        com::Err().set(com::caughtError(quorvik::kExecutableName));
    } catch (...) {
        // Even without memory for the text, the box below still tells.
    }
    ShowError(message, title);
}

bool RunReported(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        ShowCaughtError({}, {});
        return false;
    }
}

} // namespace modZentoFormUtility
