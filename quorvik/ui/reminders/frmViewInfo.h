#pragma once

// A long text under a title line, to search ("CERCA [F3]"), save to a text
// file or mail to the support address: the program log's viewer.
//
//     auto *viewer = new frmViewInfo(mainWindow);
//     viewer->setTopic(u"Registro eventi dell'applicazione"_s);
//     viewer->setText(logText);
//     viewer->Show(ui::vbModeless, mainWindow);

#include "ui/runtime/Form.h"

class QLabel;
class QTextEdit;
class QWidget;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmViewInfo final : public ui::Form {
    Q_OBJECT
public:
    explicit frmViewInfo(QWidget *owner = nullptr);
    ~frmViewInfo() override;

    QString Text() const;
    void setText(const QString &text);
    QString Topic() const;
    void setTopic(const QString &topic);

    /// Selects the next occurrence (any letter case) from the start or
    /// after the selection; "non trovato" when there is none.
    void FindText(const QString &text, bool fromSelection);
    void cmdSearch_Click();
    void cmdSave_Click();
    /// The "mailto:" address the support command opens (2000 characters at most).
    QString SupportAddress() const;

protected:
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_Resize() override;

private:
    QLabel *lblInfoTopic = nullptr;
    QTextEdit *txtInfoList = nullptr;
    QWidget *pnlBottom = nullptr;
    vy::ctlVyCommand *cmdSave = nullptr, *cmdSupport = nullptr, *cmdSearch = nullptr, *cmdExit = nullptr;
    QString m_lastSearch;
};

} // namespace quorvik
