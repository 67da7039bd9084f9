/*
 * Fills a widget with one multi-line text box and forwards the text and the lock to it, so the box
 * holds all the state.
 */
#include "vy_data_panel/ctlVyCodeEditor.h"

#include "ui/plain/TextBoxes.h"

#include <QVBoxLayout>

namespace vy {

ctlVyCodeEditor::ctlVyCodeEditor(QWidget *parent) : QWidget(parent), m_editor(new ui::MultiLineTextBox(this))
{
    m_editor->setObjectName(QStringLiteral("qt_codeeditor_text"));
    m_editor->setFont(QFont(QStringLiteral("Courier New"), 9.75));
    m_editor->setTabChangesFocus(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    // Focus given to the wrapper lands in the text box.
    setFocusProxy(m_editor);
    setFocusPolicy(Qt::StrongFocus);
}

ctlVyCodeEditor::~ctlVyCodeEditor() = default;

QString ctlVyCodeEditor::Text() const { return m_editor->Text(); }

void ctlVyCodeEditor::setText(const QString &text) { m_editor->setText(text); }

bool ctlVyCodeEditor::Locked() const { return m_editor->Locked(); }

void ctlVyCodeEditor::setLocked(bool locked)
{
    m_editor->setLocked(locked);
    // Makes a surrounding layout ask for the size again; it does not move the box by itself.
    updateGeometry();
}

namespace kind {
const ui::ControlKind ctlVyCodeEditor = ui::kindOf<vy::ctlVyCodeEditor>("ctlVyCodeEditor");
}

} // namespace vy
