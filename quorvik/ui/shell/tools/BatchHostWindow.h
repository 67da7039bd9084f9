#pragma once

// The batch tools' host on a window: the program's message boxes and input
// box, and the common progress window (frmMessage) with its Stop button,
// over `parent`.
//
//     quorvik::BatchHostWindow host(mainWindow);
//     quorvik::batch::InvoiceFromDeliveryNotes(parameters, host);

#include "quorvik/services/BatchHost.h"

class QWidget;

namespace quorvik {

class BatchHostWindow final : public BatchHost {
public:
    explicit BatchHostWindow(QWidget *parent) : m_parent(parent) {}
    ~BatchHostWindow() override;

    bool ask(const QString &text, Icon icon, bool noByDefault) override;
    Answer askYesNoCancel(const QString &text) override;
    QString input(const QString &prompt, const QString &title, const QString &proposal) override;
    void tell(const QString &text, Icon icon) override;
    void showText(const QString &text) override;
    void startProgress(int32_t maximum) override;
    bool advance() override;
    bool advanceTo(int32_t count) override;
    void closeProgress() override;
    void showError(const QString &context) override;

private:
    QWidget *m_parent;
    bool m_shown = false;
};

} // namespace quorvik
