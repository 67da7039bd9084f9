#pragma once

// The cross table's print settings ("Impostazioni Parametri di Stampa"):
// four sliders for the cell sizes beside a preview of the first page, drawn
// again half a second after the last change.
//
//     vy::frmBiDimPrintSettings dlg;
//     dlg.EditSettings(grid, {}, rowsHeight, colsWidth, rowsHeaderWidth, colsHeaderHeight,
//                      gridTopMargin, gridBorder, textMargin, topMargin, this);
//
// "&Conferma" writes the four slider values back (the other four come back
// as they were); closing it in any other way changes nothing.

#include "grid_print/modCustomReport_grid.h"

#include "ui/runtime/Form.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QSlider;

namespace printing {
class PictureSurface;
}
namespace ui {
class FlexGrid;
class PictureBox;
class TimerControl;
}

namespace vy {

class ctlVyCommand;

class frmBiDimPrintSettings final : public ui::Form {
    Q_OBJECT
public:
    explicit frmBiDimPrintSettings(QWidget *owner = nullptr);
    ~frmBiDimPrintSettings() override;

    com::Variant EditSettings(ui::FlexGrid *grid, const QString &title, float &rowsHeight, float &colsWidth,
                              float &rowsHeaderWidth, float &colsHeaderHeight, float &gridTopMargin,
                              float &gridBorder, float &textMargin, float &topMargin, QWidget *parentForm);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;

private:
    void RefreshPreview();
    void cmdDefault_Click();
    void cmdOk_Click();
    void tmRefresh_Timer();
    void sliders_Change();

    ui::PictureBox *pnlSettings = nullptr;
    QSlider *sldRowsHeight = nullptr, *sldColumnsWidth = nullptr, *sldRowsHeaderWidth = nullptr,
            *sldColsHeaderHeight = nullptr;
    ctlVyCommand *cmdDefault = nullptr, *cmdOk = nullptr;
    QLabel *picPreview = nullptr;
    ui::TimerControl *tmRefresh = nullptr;

    QPointer<ui::FlexGrid> m_grid;
    QString m_title;
    GridPrintSettings m_settings;
    bool m_confirmed = false;
    std::shared_ptr<printing::PictureSurface> m_surface;
};

} // namespace vy
