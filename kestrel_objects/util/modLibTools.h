#pragma once

// The library trace, and the questions the library asks its user through the
// host's message box.

#include "util/ObjectRef.h"

#include <QString>

#include <functional>

namespace modLibTools {

// Message box buttons, icons and answers, with the platform's values.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbCritical = 16,
    vbExclamation = 48,
    vbDefaultButton2 = 256,
};
enum VbMsgBoxResult : int { vbOK = 1, vbYes = 6, vbNo = 7 };

/// Shows a message box and returns the answer (a VbMsgBoxResult).
using MessageBoxHandler = std::function<int(const QString &prompt, int buttons, const QString &title)>;

/// Installs the host's message box (the forms library's, or a test's);
/// an empty handler removes it.
void SetMessageBoxHandler(MessageBoxHandler handler);
/// Asks through the installed handler. Without one there is nobody to ask:
/// the prompt goes to the log and the default button is the answer (No for
/// vbDefaultButton2 on a Yes/No box, else the first button).
int MsgBox(const QString &prompt, int buttons, const QString &title);

/// The trace switch: on while a trace file path is set.
bool IsTraceEnabled();
/// Appends one line to the trace file: "+" and a deeper nesting for an
/// object's creation (no details, not terminating), "-" and a shallower one
/// for its termination, a blank for any other line. Callers test
/// IsTraceEnabled() first; a failing append raises the file error.
void TraceClass(const kestrel::ObjectRef &objClass, const QString &details = {}, bool terminate = false);

/// Sets the trace file (the application object's LibraryTraceFile): tracing
/// is on exactly when the path is not empty, the start time is the library
/// timer and the depth 0; an existing file of that path is deleted, and when
/// that fails the user is told and tracing is off again. Never raises.
void SetTraceFile(const QString &path);
QString GetTraceFile();

} // namespace modLibTools
