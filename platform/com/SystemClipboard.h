#pragma once

// The system clipboard as the libraries below the user interface see it: the
// forms runtime installs the real one when the program has a GUI, so that a
// library that only links Qt Core can still put text on it.

#include <QString>

#include <memory>

namespace com {

class SystemClipboard {
public:
    virtual ~SystemClipboard();
    /// Empties the clipboard of every form.
    virtual void clear() = 0;
    /// Puts `text` on the clipboard as plain text.
    virtual void setText(const QString &text) = 0;
};

/// Installs the clipboard (null removes it).
void setSystemClipboard(std::shared_ptr<SystemClipboard> clipboard);
/// The installed clipboard; raises "Can't open Clipboard" (521) when the
/// process has none (no GUI).
SystemClipboard &systemClipboard();

} // namespace com
