#pragma once

// The script code editor control, for now a plain text editor in a
// fixed-pitch font: the text and whether the user may change it. The
// editing aids of the code editor (colours, lists of members) come with the
// control itself; callers already use only these members.
//
//     {"cedText", vy::kind::ctlVyCodeEditor, {0, 0, 7035, 5505}, {.TabIndex = 0}},
//     editor->setText(script);
//     editor->setLocked(readOnly);

#include "ui/design/FormDesign.h"

#include <QString>
#include <QWidget>

namespace ui {
class MultiLineTextBox;
}

namespace vy {

class ctlVyCodeEditor : public QWidget {
    Q_OBJECT
public:
    explicit ctlVyCodeEditor(QWidget *parent = nullptr);
    ~ctlVyCodeEditor() override;

    /// The script; its line ends CR LF.
    QString Text() const;
    void setText(const QString &text);
    /// True keeps the user from changing the text; setting it lays the
    /// control out again.
    bool Locked() const;
    void setLocked(bool locked);

private:
    ui::MultiLineTextBox *m_editor;
};

namespace kind {
extern const ui::ControlKind ctlVyCodeEditor;
}

} // namespace vy
