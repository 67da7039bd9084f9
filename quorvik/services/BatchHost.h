#pragma once

// What a batch tool over the tables needs of the window that runs it: its
// questions and messages, the progress window with its Stop button, and
// the common error box. The main window gives its message boxes and
// progress window (quorvik/ui/shell/BatchHostWindow.h); the tests give
// recorded answers. A tool runs on the caller's thread and returns when
// done: the progress window's advance is where window messages run.
//
//     class MyHost final : public quorvik::BatchHost { ... };
//     MyHost host;
//     quorvik::batch::InvoiceFromDeliveryNotes(parameters, host);

#include <QString>

#include <cstdint>

namespace quorvik {

class BatchHost {
public:
    enum Icon { Information, Question, Exclamation, NoIcon };

    virtual ~BatchHost() = default;

    /// A Yes/No question; true for Yes. `noByDefault`: No is the default button.
    virtual bool ask(const QString &text, Icon icon, bool noByDefault) = 0;
    /// A text asked with its proposal; empty for Cancel.
    virtual QString input(const QString &prompt, const QString &title, const QString &proposal) = 0;
    enum Answer { Yes, No, Cancel };
    /// A Yes/No/Cancel question (question icon, No the default); without
    /// its own box a host asks Yes or No.
    virtual Answer askYesNoCancel(const QString &text) { return ask(text, Question, true) ? Yes : No; }
    /// A message with only an OK button.
    virtual void tell(const QString &text, Icon icon) = 0;

    /// The progress window's phase text (shown when hidden).
    virtual void showText(const QString &text) = 0;
    /// The bar started over `maximum` steps, with the Stop button.
    virtual void startProgress(int32_t maximum) = 0;
    /// One step on; false once the user has asked to stop.
    virtual bool advance() = 0;
    /// The bar moved to `count` (0: one step on); false once the user has
    /// asked to stop. A host without a bar of positions steps it.
    virtual bool advanceTo(int32_t count)
    {
        (void)count;
        return advance();
    }
    virtual void closeProgress() = 0;

    /// The pending error (com::Err) in the common error box.
    virtual void showError(const QString &context) = 0;
};

namespace batch {
/// The line end of the tools' messages: a single carriage return.
inline constexpr char16_t CR = u'\r';
} // namespace batch

} // namespace quorvik
