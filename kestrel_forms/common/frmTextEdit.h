#pragma once

// The text editor dialog ("Testo"): a long text (a memo, a note) in a plain
// multi-line box, with a search (F3 again finds the next match) and the
// caret's line shown as "3 / 10".
//
//     QString note = row.note();
//     kforms::frmTextEdit dlg;
//     if (dlg.Edit(note, QStringLiteral("Impostazione <Note>"), krxdLargeText, this, -1, -1, false)) row.setNote(note);
//
// The text is replaced only when the user confirmed ("&Conferma", also in
// read-only mode); "&Annulla", Esc and the close box leave it as it was.
// The top and left place the dialog (DialogPlacement.h).

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>

class QLabel;

namespace ui {
class MultiLineTextBox;
class PictureBox;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmTextEdit final : public ui::Form {
    Q_OBJECT
public:
    explicit frmTextEdit(QWidget *owner = nullptr);
    ~frmTextEdit() override;

    /// Shows the text modally over `owner`; True when confirmed, `text` then
    /// holding the edited text. An empty title keeps "Testo"; the field type
    /// is not used.
    bool Edit(QString &text, const QString &title, int fieldType, QWidget *owner, int32_t top, int32_t left,
              bool readOnly);

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void showLine();
    /// Looks for the last search text from the start of the text or right
    /// after the selection; a match becomes the selection.
    void find(bool next);

    // Events.
    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();

    ui::MultiLineTextBox *txtContent;
    ui::PictureBox *picBottom;
    QLabel *lblLine;
    vy::ctlVyCommand *cmdSearch;

    bool m_confirmed = false;
    QString m_text;
    QString m_lastSearch;
};

} // namespace kforms
