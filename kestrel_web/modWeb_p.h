#pragma once

// The web library's shared module: reaching a transfer control, the
// library's own control, the library-wide switches, reading a reply off the
// control, and the conversions between the pages' XML documents and
// recordsets.

#include "com/Variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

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

/// The most characters a reply held as text may have: the replies the
/// program reads as text (pages, XML recordsets, service answers) stay far
/// below; a server that sends more, or never ends, is refused before the
/// reply outgrows the memory of a workstation (two bytes a character).
inline constexpr qsizetype kMaxTextReply = 64 * 1024 * 1024;

/// Appends `more` to the reply text, unless that would pass kMaxTextReply:
/// then the transfer is cancelled, the text emptied and library error 500
/// raised.
void AppendReplyText(net::InetControl &control, QString &reply, const QString &more);

/// Takes the reply off the control after its state 12: de-chunks and
/// inflates as asked, appends to `reply` or writes to `file` (open for
/// writing, or null), counts delivered characters, reports progress and
/// honours a stop (library error 124). A reply past the inflation bound
/// cancels the transfer and raises library error 500, with nothing of it
/// kept: `reply` empty, `file` deleted. A text past kMaxTextReply, or a
/// reply that finds no memory, cancels the transfer and raises library
/// error 500 with `reply` empty.
void ReadTransferReply(net::InetControl &control, QFile *file, QString &reply, bool decompress,
                       qint64 expectedSize, qint64 &receivedSize, bool &transferError,
                       const std::shared_ptr<itfProgress> &progress, bool showProgress);

/// The destination file of a download, made anew (an older one of that name
/// deleted) and open for writing; a file that cannot be made raises its
/// file error naming it.
std::unique_ptr<QFile> OpenDestinationFile(const QString &path);

/// The figures of a progress report of `count` out of `total` bytes as the
/// progress interface takes them (32-bit): as they are when they fit, else
/// both scaled down alike, so that what is shown keeps its proportion.
std::pair<int32_t, int32_t> ProgressFigures(qint64 total, qint64 count);

} // namespace kweb::modWeb
