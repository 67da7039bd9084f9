#pragma once

// The question box of the counter: a message with a beep and two large
// buttons, "&SI  [Invio]" and "&NO  [Esc]", shown modally over its parent;
// optionally "Annulla", which ends the whole operation (error 124), and the
// check "&Ripeti per tutti i successivi". A Yes that follows typed keys (a
// scanner still typing) beeps and is ignored once.
//
//     bool repeat = false;
//     if (quorvik::frmMsgBeep::ShowMessage(this, text, {}, false, false, repeat)) addArticle();

#include "ui/runtime/Form.h"

#include <QString>

class QCheckBox;
class QLabel;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmMsgBeep final : public ui::Form {
    Q_OBJECT
public:
    /// True for Yes, False for No or the window closed. An empty title
    /// reads "Attenzione". `repeatForAll` sets the check and comes back as
    /// the user left it. Cancel raises the cancellation 124, the title (or
    /// the program's) naming the source.
    static bool ShowMessage(QWidget *parent, const QString &message, const QString &title, bool showCancel,
                            bool showRepeatForAll, bool &repeatForAll);

    explicit frmMsgBeep(QWidget *owner = nullptr);
    ~frmMsgBeep() override;

protected:
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    void cmdYes_Click();

    QLabel *lblMessage = nullptr;
    QCheckBox *chkForAll = nullptr;
    vy::ctlVyCommand *cmdYes = nullptr, *cmdNo = nullptr, *cmdCancel = nullptr;
    int m_typedKeys = 0;
    bool m_answer = false;
    bool m_cancelled = false;
};

} // namespace quorvik
