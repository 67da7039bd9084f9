#pragma once

// The question box of the counter: a message with a beep and two large
// buttons, "&SI  [Invio]" and "&NO  [Esc]", shown modally over its parent.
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
    /// True for Yes (Enter), False for No (Esc, or the window closed). An
    /// empty title reads "Attenzione". The cancel button and the
    /// repeat-for-all check are not offered by this box: `repeatForAll`
    /// comes back as given.
    static bool ShowMessage(QWidget *parent, const QString &message, const QString &title, bool showCancel,
                            bool showRepeatForAll, bool &repeatForAll);

    explicit frmMsgBeep(QWidget *owner = nullptr);
    ~frmMsgBeep() override;

private:
    QLabel *lblMessage = nullptr;
    vy::ctlVyCommand *cmdYes = nullptr, *cmdNo = nullptr;
    bool m_answer = false;
};

} // namespace quorvik
