#pragma once

// The web colour picker ("Select Web Color"): a grid of the named colour
// keywords or, with "Palette" ticked, of greys and web-safe colours; a cell
// chosen (click and Ok, or a double click), a colour of the system's colour
// dialog ("...") or a text typed in the box is the result, as text the page
// takes: "Navy", "#009966", "#0A00FF", or what was typed, unchecked.
//
//     const QString color = vy::GetColor();   // empty: cancelled
//     if (!color.isEmpty()) engine.ChangeForeColor(color);
//
// The dialog is made anew by every GetColor: the named colours first, the
// box empty.

#include "ui/runtime/Colors.h"
#include "ui/runtime/Form.h"

#include <QString>

#include <functional>

class QLabel;

namespace ui {
class CheckBox;
class FlexGrid;
class PictureBox;
}
namespace vy {
class ctlVyCommand;
}

namespace vy {

class frmSelectColor final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSelectColor(QWidget *owner = nullptr);
    ~frmSelectColor() override;

    /// Shows the picker modally; the colour text chosen, empty when
    /// cancelled, closed or an empty cell was confirmed.
    QString Pick(QWidget *owner);

    /// Fill the grid with the keywords (9 x 16) or the web palette (13 x 18).
    void LoadNamedColors();
    void LoadWebPalette();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void msfColors_MouseMove();
    void msfColors_Click();
    void msfColors_DblClick();
    void chkPalette_Click();
    void cmdOther_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    /// The cell's text, with its hexadecimal value when that is not the text.
    QString cellTip(const QString &text, ui::OleColor color) const;
    void fill(int rows, int cols, const std::function<void(int, int, QString &, ui::OleColor &)> &cell);

    ui::FlexGrid *msfColors;
    ui::PictureBox *pnlCmd;
    QLabel *lblColorCur;
    vy::ctlVyCommand *cmdOther;
    ui::CheckBox *chkPalette;
    QLabel *lblColoSel;
    QWidget *txtColor;
    vy::ctlVyCommand *cmdOk;
    vy::ctlVyCommand *cmdCancel;
    QString m_result;
    bool m_resizing = false;
};

/// "#" and the red, green and blue bytes of a colour (0x00BBGGRR), each as
/// two upper-case hexadecimal digits.
QString ColorToHex(ui::OleColor color);

/// The picker, shown modally over `owner` (or no window).
QString GetColor(QWidget *owner = nullptr);

} // namespace vy
