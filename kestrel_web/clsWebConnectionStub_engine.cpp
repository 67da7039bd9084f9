// The ASP stub's request engine: one form post through the transfer
// control, a wait that yields to the event loop between the control's
// notifications, the reply read in the notification of its completion, and
// one handler that names the page in every error leaving a request.

#include "kestrel_web/clsWebConnectionStub_p.h"

#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/modZLibTools_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QElapsedTimer>

namespace kweb {

namespace {

constexpr int kGraceSeconds = 10;

} // namespace

QString clsWebConnectionStub::Impl::PostRequest(const QString &url, const QString &body, bool raw,
                                                const QString &destinationFile, int timeoutSeconds)
{
    QString result;
    bool madeFile = false;
    try {
        if (!destinationFile.isEmpty()) {
            m_file = modWeb::OpenDestinationFile(destinationFile);
            madeFile = true;
        }
        m_blnCancelled = false;
        m_blnBusy = true;
        m_blnRawTransfer = raw;

        net::InetControl &inet = control();
        modWeb::CancelUnfinished(m_objInetControl);
        inet.setProtocol(net::icHTTP);
        inet.Execute(url, QStringLiteral("POST"),
                     m_blnEnableCompression && !raw ? modZLibTools::CompressText(body) : body);

        m_blnResponseDone = false;
        m_blnResponseError = false;
        m_strResponse.clear();
        m_lngExpectedSize = 0;
        m_lngReceivedSize = 0;
        // A monotonic clock: a wait across midnight keeps its limit.
        QElapsedTimer started;
        started.start();

        bool failed = false;
        while (!m_blnCancelled) {
            if (const auto p = progress(); p && p->OnStopped()) {
                m_blnCancelled = true;
                break;
            }
            if (m_blnResponseError) {
                failed = true;
                break;
            }
            if (!inet.StillExecuting() && m_blnResponseDone) break;
            if (timeoutSeconds > 0 && started.elapsed() >= qint64(timeoutSeconds) * 1000) {
                RaiseLibraryError(&q, krxrCustomError,
                                  QStringLiteral("Timeout! (max %1 sec.)").arg(timeoutSeconds));
            }
            if (timeoutSeconds == 0 && !inet.StillExecuting()) {
                // The transfer is over without a complete reply: a last grace.
                started.restart();
                timeoutSeconds = kGraceSeconds;
            }
            ClearError();
            modWeb::YieldToEvents();
            if (HasSavedError()) RaiseSavedError();
        }
        // A reply whose body the server cut short is no reply; a file cut
        // short is judged by its size below.
        if (!failed && !m_blnCancelled && !m_file && inet.ResponseCode() != 0) failed = true;
        if (failed || m_blnResponseError || m_blnCancelled) {
            const int code = inet.ResponseCode();
            const QString info = code != 0 ? inet.ResponseInfo() : QString();
            modWeb::CancelTransfer(m_objInetControl);
            if (m_blnCancelled) RaiseLibraryError(&q, krxrInternalCancelException, QStringLiteral("Operazione annullata."));
            RaiseLibraryError(&q, krxrCustomError, QStringLiteral("(%1) ").arg(code) + info);
        }
        result = m_strResponse;
        if (inet.StillExecuting()) {
            inet.Cancel();
            ClearError();
        }
    } catch (...) {
        SaveError(CaughtError());
        m_blnBusy = false;
        // A file made for a request that failed holds nothing of use.
        if (m_file) {
            m_file->close();
            if (madeFile) m_file->remove();
            m_file.reset();
        }
        NamePageInSavedError(url);
        RaiseSavedError();
    }

    m_blnBusy = false;
    if (m_file) {
        m_file->close();
        const QString path = m_file->fileName();
        m_file.reset();
        if (control().GetHeader(QStringLiteral("Content-type")).contains(QLatin1String("text/html"), Qt::CaseInsensitive)) {
            // A page in place of the file: its text is the answer.
            result = m_strResponse;
            QFile::remove(path);
        } else if (m_lngReceivedSize > 0 && (m_lngExpectedSize == 0 || m_lngReceivedSize == m_lngExpectedSize)) {
            result.clear();
        } else {
            QFile::remove(path);
            // The body stays out of the message: what came is the file's
            // start, not a text for the user.
            result = QStringLiteral("La dimensione %1 non corrisponde a quella richiesta %2, ")
                         .arg(m_lngReceivedSize)
                         .arg(m_lngExpectedSize);
        }
    }
    return result;
}

void clsWebConnectionStub::Impl::OnTransferStateChanged(int state)
{
    if (!m_blnBusy) return;
    try {
        net::InetControl &inet = control();
        switch (state) {
        case net::icError: m_blnResponseError = true; break;
        case net::icRequesting:
        case net::icReceivingResponse:
            if (const auto p = progress(); p && p->OnStopped()) m_blnCancelled = true;
            break;
        case net::icResponseReceived: m_blnResponseDone = true; break;
        case net::icResponseCompleted:
            if (m_lngExpectedSize == 0) m_lngExpectedSize = inet.GetHeader(QStringLiteral("Content-length")).toLongLong();
            modWeb::ReadTransferReply(inet, m_file.get(), m_strResponse, !m_blnRawTransfer && m_blnEnableCompression,
                                      m_lngExpectedSize, m_lngReceivedSize, m_blnResponseError, progress(), false);
            if (!m_blnResponseError) m_blnResponseDone = true;
            break;
        default: break;
        }
        if (m_blnCancelled) inet.Cancel();
    } catch (...) {
        // Raised by the waiting engine after its next yield.
        SaveError(CaughtError());
    }
}

QString clsWebConnectionStub::Impl::postRaw(const QString &page, const FormParams &params, const QString &data,
                                            const QString &destinationFile)
{
    control().setURL(m_strDataEngineURL);
    const QString body = q.ComposeCustomRequest(params.text(), data).toString();
    return PostRequest(pageURL(page), body, true, destinationFile, 0);
}

} // namespace kweb
