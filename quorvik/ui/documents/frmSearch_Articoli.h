#pragma once

// The article search window ("Cerca articolo..."), opened without blocking
// from the main window (F4) and owned by it: a code or a description typed
// or scanned narrows the main window's article section to the matching
// articles and selects the first of them in the main grid. Its buttons
// open that article, print its labels or start an on-line service on it.
// The window stays open for the next search.
//
//     quorvik::frmSearch_Articoli::Open(frame, view);    // shown, or brought to the front
//
// The quick add window of the same menu (Ctrl+F4) is frmArticoli.

#include "ui/runtime/Form.h"

class QLabel;
class QLineEdit;

namespace ui {
class OptionButton;
class PictureBox;
} // namespace ui
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class DataView;
class MainFrame;

class frmSearch_Articoli final : public ui::Form {
    Q_OBJECT
public:
    /// The window over the main window's frame and data view, made at the
    /// first use and shown modeless; a second call brings it forward.
    static frmSearch_Articoli &Open(MainFrame &frame, DataView &view);
    /// The window when it is loaded, else null.
    static frmSearch_Articoli *existing();

    frmSearch_Articoli(MainFrame &frame, DataView &view);
    ~frmSearch_Articoli() override;

    void cmdSearch_Click();
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdOnLineService_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    bool event(QEvent *e) override;

private:
    void optFind_Click();
    void txtFind_Articolo_Change();
    /// Narrows the article section to the first criterion of the search
    /// kind that matches `key`; false when none does.
    bool findArticle(const QString &key);

    MainFrame &m_frame;
    DataView &m_view;
    ui::PictureBox *Image1 = nullptr;
    QLineEdit *txtFind_Articolo = nullptr;
    ui::OptionButton *optFind_Codice = nullptr, *optFind_Descrizione = nullptr, *optFind_CodiceAggiuntivo = nullptr;
    vy::ctlVyCommand *cmdOnLineService = nullptr, *cmdSearch = nullptr, *cmdEdit = nullptr, *cmdPrint = nullptr;
    QLabel *lblNotFound = nullptr;
};

} // namespace quorvik
