#pragma once

// The form image print window: prints the picture of another form as it
// shows on the screen (a screen print). It copies the other form's image
// into its own, out of sight, then prints that image on the current printer
// and closes.
//
//     kforms::frmPrintForm printer;
//     printer.PrintFormImage(this);     // returns once the page was sent
//
// A failure (no printer, for one) shows its description in a message box.

#include "ui/runtime/Form.h"

#include <QPixmap>
#include <QPointer>

namespace kforms {

class frmPrintForm final : public ui::Form {
    Q_OBJECT
public:
    explicit frmPrintForm(QWidget *owner = nullptr);
    ~frmPrintForm() override;

    /// Shows this window modally over `formToPrint`, prints its image and
    /// returns when the window has been unloaded.
    void PrintFormImage(QWidget *formToPrint);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void printImage();

    QPointer<QWidget> m_formToPrint;
    QPixmap m_image; // what the window shows and prints
};

} // namespace kforms
