#pragma once

// The web library's shared module: reaching a transfer control, the
// library's own control, the library-wide switches, reading a reply off the
// control, and the conversions between the pages' XML documents and
// recordsets.

#include "com/Variant.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
namespace net { class InetControl; }
class QFile;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kweb::modWeb {

// ---------------------------------------------------------------- transfer controls

/// The control that answers transfer calls for the object a caller gave: the
/// control itself, or the one a host object wraps. Nothing raises the
/// object-not-set error (91), an object that holds no control 438.
net::InetControl &GetTransferControl(QObject *inetControl);
/// Cancels the control's running request, ignoring what the cancel raises;
/// an error that a state handler saved meanwhile is raised again.
void CancelTransfer(QObject *inetControl);
/// CancelTransfer when the control still runs a request or its last one
/// broke the connection, so that the next request starts a clean session.
void CancelUnfinished(QObject *inetControl);
/// Gives the control the login of the pages at `pagesURL`: it goes to that
/// server only, and an empty user leaves that server none, whatever login the
/// control kept for it. A control lent to several connections keeps each
/// server's login apart.
void LendLogin(net::InetControl &control, const QString &pagesURL, const QString &user, const QString &password);
/// "Inet" of the library's hidden support object ("Controls Support Form"),
/// made on first use; the control of callers that give none.
std::shared_ptr<net::InetControl> LibraryControl();
/// Releases the support object; a later LibraryControl makes it again.
void UnloadSupportForm();

/// The thread's switch that keeps the ADO.NET converter out of use.
bool DisableADOtoNet();
void SetDisableADOtoNet(bool value);

/// Waits for the next event of the thread (at most `maxMilliseconds`) and
/// handles what is pending: the one yield of every wait of the library, so
/// that a wait sleeps between the transfer's events instead of spinning.
void YieldToEvents(int maxMilliseconds = 20);

// ---------------------------------------------------------------- reply reading

/// A compressed reply that inflates to more than kMaxInflateRatio
/// characters for each byte the server sent, once past kInflateFloor
/// characters, is refused: zlib reaches about 1000 to 1 on runs of one
/// byte, while the pages' XML documents and files stay far below 100 to 1.
inline constexpr qint64 kMaxInflateRatio = 200;
inline constexpr qint64 kInflateFloor = 8 * 1024 * 1024;

/// Takes the reply off the control after its state 12: de-chunks and
/// inflates as asked, appends to `reply` or writes to `file` (open for
/// writing, or null), counts delivered characters, reports progress and
/// honours a stop (library error 124). A reply past the inflation bound
/// cancels the transfer and raises library error 500, with nothing of it
/// kept: `reply` empty, `file` deleted.
void ReadTransferReply(net::InetControl &control, QFile *file, QString &reply, bool decompress,
                       int32_t expectedSize, int32_t &receivedSize, bool &transferError,
                       const std::shared_ptr<itfProgress> &progress, bool showProgress);

} // namespace kweb::modWeb
