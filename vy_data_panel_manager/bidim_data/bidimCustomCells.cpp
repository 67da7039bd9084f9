// The host's custom fixed cells: their count, the direct setter and getter,
// the refresh through OnCustomCellUpdate, and the interaction look (label,
// button, check box, picture, link) kept in the grid cell's own text style
// and picture, from which it is read back.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "ui/controls/ProgressBar.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Picture.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QImage>
#include <QPainter>

namespace vy {

namespace {

// The check-box pictures of the custom cells: one object each for the
// process, so that a cell's picture tells its state by identity.
ui::PicturePtr checkPicture(bool checked)
{
    static const auto make = [](bool on) {
        QImage image(13, 13, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QColor(0x40, 0x40, 0x40));
        // With a one pixel pen, drawRect(0, 0, 12, 12) reaches pixels 0 to 12, so the frame fills
        // the 13 by 13 image exactly. Antialiasing is turned on only afterwards, for the tick,
        // which keeps the frame sharp.
        p.drawRect(0, 0, 12, 12);
        if (on) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygonF({{3, 6.5}, {5.5, 9}, {10, 3.5}}));
        }
        // Painting must end before the image goes into the Picture, so that no active painter
        // still holds it.
        p.end();
        return std::make_shared<ui::Picture>(image);
    };
    // Both pictures are built once, on the first call, and the same two pointers are handed out
    // from then on. ReadCellInteraction compares pointers, not pixels, so building a new picture
    // per call would make check boxes read back as images.
    static const ui::PicturePtr on = make(true), off = make(false);
    return checked ? on : off;
}

// The current grid cell, its selection and the moving guard, put back at the end.
class CellVisit {
public:
    CellVisit(ui::MSFlexGrid &g, bool &moving)
        : m_g(g), m_col(g.Col()), m_row(g.Row()), m_colSel(g.ColSel()), m_rowSel(g.RowSel()), m_moving(moving, true)
    {
    }
    ~CellVisit()
    {
        // The cell goes back before the selection, because setting Col or Row on a FlexGrid
        // collapses the selection onto that cell. In the other order the saved ColSel and RowSel
        // would be lost.
        m_g.setCol(m_col);
        m_g.setRow(m_row);
        m_g.setColSel(m_colSel);
        m_g.setRowSel(m_rowSel);
    }

private:
    ui::MSFlexGrid &m_g;
    int m_col, m_row, m_colSel, m_rowSel;
    // The guard is a member, so it is released only after the destructor body has run. The moves
    // that restore the cell are therefore still covered by it.
    FlagScope m_moving;
};

} // namespace

int16_t ctlVyBidimData::CustomFixedCols() const { return d->m_nCustomFixedCols; }

void ctlVyBidimData::setCustomFixedCols(int16_t value)
{
    // The new count is stored before the notification and the rebuild, so both run with it already
    // in place.
    d->m_nCustomFixedCols = value;
    PropertyChanged(QStringLiteral("CustomFixedCols"));
    d->RebuildGrid();
}

void ctlVyBidimData::SetCustomFixedCellHeader(const QString &p_txtHeader, int16_t p_nCustomCol, int32_t p_nFgColor,
                                              int32_t p_nBgColor, bool p_bFontBold, bool p_bFontItalic,
                                              bool p_bFontStrikeThrough, bool p_blnHeaderImagePath)
{
    // A header is a custom cell of row 0, unchecked. With p_blnHeaderImagePath the text is taken
    // as the path of a picture, otherwise it is shown as plain text.
    SetCustomFixedCell(com::Variant(p_txtHeader), 0, p_nCustomCol, p_nFgColor, p_nBgColor, p_bFontBold, p_bFontItalic,
                       p_bFontStrikeThrough, p_blnHeaderImagePath ? oitImage : oitDefault, false);
}

void ctlVyBidimData::Impl::checkCustomCoordinates(int16_t y, int16_t x) const
{
    // Rows count from 0, the header included, while custom columns count from 1. With 5 rows and 2
    // custom columns, y runs from 0 to 4 and x from 1 to 2; with no custom columns every x is
    // refused.
    if (y < 0 || y > rowsProperty() - 1 || x < 1 || x > m_nCustomFixedCols)
        raiseBidimError(QStringLiteral("Coordinate non valide, specificare la posizione da 1 al numero totale delle "
                                       "righe/colonne (vedi anche <CustomFixedCols> e <Rows>)"));
}

void ctlVyBidimData::SetCustomFixedCell(const com::Variant &p_vntValue, int16_t p_nY, int16_t p_nX,
                                        int32_t p_nFgColor, int32_t p_nBgColor, bool p_bFontBold, bool p_bFontItalic,
                                        bool p_bFontStrikeThrough, Kestrel_InteractionType p_InteractionType,
                                        bool p_blnChecked)
{
    d->checkCustomCoordinates(p_nY, p_nX);
    ui::MSFlexGrid &g = *d->dgData;
    // The cell properties below act on the grid's current cell, so the cell has to be moved there
    // first. The visit puts the user's cell back on every way out, exceptions included.
    CellVisit visit(g, d->m_blnMovingCursor);
    g.setCol(d->shape().customGridCol(p_nX));
    g.setRow(p_nY);
    // A colour of -1 stands for the grid's own fixed-cell colour, here and for the text colour
    // below.
    g.setCellBackColor(p_nBgColor == -1 ? g.BackColorFixed() : ui::OleColor(p_nBgColor));
    g.setCellForeColor(p_nFgColor == -1 ? g.ForeColorFixed() : ui::OleColor(p_nFgColor));
    g.setCellFontBold(p_bFontBold);
    g.setCellFontItalic(p_bFontItalic);
    g.setCellFontStrikeThrough(p_bFontStrikeThrough);
    g.setText(::modOSWinUtil::IsNullOrEmpty(p_vntValue) ? QString() : p_vntValue.toString());
    // This must follow setText: the image type reads the cell's text as a path, and the check type
    // indents the text already there.
    d->ApplyCellInteraction(p_InteractionType, p_blnChecked);
}

com::Variant ctlVyBidimData::GetCustomFixedCell(int16_t p_nRow, int16_t p_nCustomCol, bool &p_blnChecked,
                                                Kestrel_InteractionType &p_InteractionType, int32_t &p_nFgColor,
                                                int32_t &p_nBgColor, bool &p_bFontBold, bool &p_bFontItalic,
                                                bool &p_bFontStrikeThrough)
{
    d->checkCustomCoordinates(p_nRow, p_nCustomCol);
    ui::MSFlexGrid &g = *d->dgData;
    CellVisit visit(g, d->m_blnMovingCursor);
    g.setCol(d->shape().customGridCol(p_nCustomCol));
    g.setRow(p_nRow);
    p_nBgColor = int32_t(g.CellBackColor());
    p_nFgColor = int32_t(g.CellForeColor());
    p_bFontBold = g.CellFontBold();
    p_bFontItalic = g.CellFontItalic();
    p_bFontStrikeThrough = g.CellFontStrikeThrough();
    d->ReadCellInteraction(p_InteractionType, p_blnChecked);
    // The text comes back as the cell holds it, not as it was passed in: a check box includes its
    // leading blanks, and a cell whose picture was loaded gives an empty text.
    return com::Variant(g.Text());
}

// Works on the grid's current cell, so the caller moves there first. The default type returns at
// once and leaves style, alignment and picture as they are.
void ctlVyBidimData::Impl::ApplyCellInteraction(Kestrel_InteractionType type, bool checked)
{
    ui::MSFlexGrid &g = *dgData;
    switch (type) {
    case oitDefault: return;
    case oitLabel:
    // A link is stored with the same style as a label, so ReadCellInteraction reports it as
    // oitLabel.
    case oitLink:
        g.setCellTextStyle(checked ? ui::flexTextInsetLight : ui::flexTextRaisedLight);
        g.setCellAlignment(ui::flexAlignLeftCenter);
        g.setCellPicture(nullptr);
        break;
    case oitButton:
        g.setCellTextStyle(checked ? ui::flexTextInset : ui::flexTextRaised);
        g.setCellAlignment(ui::flexAlignCenterCenter);
        g.setCellPicture(nullptr);
        break;
    case oitCheck: {
        g.setCellTextStyle(ui::flexTextFlat);
        g.setCellPicture(checkPicture(checked));
        g.setCellAlignment(ui::flexAlignLeftCenter);
        g.setCellPictureAlignment(ui::flexAlignLeftCenter);
        const QString text = g.Text();
        // Six blanks make room for the box: "Yes" becomes "      Yes". A text that already starts
        // with a blank is left alone, so a text read from the cell and written again does not
        // drift further right.
        if (!text.startsWith(QLatin1Char(' '))) g.setText(QStringLiteral("      ") + text);
        break;
    }
    case oitImage:
        g.setCellTextStyle(checked ? ui::flexTextInset : ui::flexTextRaised);
        try {
            g.setCellPicture(ui::LoadPicture(g.Text()));
            // The path is cleared only after the picture has loaded. If LoadPicture throws, this
            // line is skipped and the path is still there to be shown.
            g.setText(QString());
        } catch (const com::ComError &) {
            // A path that names no picture stays visible as the cell's text.
            g.setCellPicture(nullptr);
        }
        break;
    default:
        // A type outside the list falls back to the grid's general text style, without a picture.
        g.setCellTextStyle(g.TextStyle());
        g.setCellPicture(nullptr);
        break;
    }
}

void ctlVyBidimData::Impl::ReadCellInteraction(Kestrel_InteractionType &type, bool &checked) const
{
    const ui::MSFlexGrid &g = *dgData;
    type = oitDefault;
    checked = false;
    const int style = g.CellTextStyle();
    // The picture is tested before the style, because an image cell uses the same inset and raised
    // styles as a button and only the picture tells them apart. A picture object with a zero
    // handle counts as no picture.
    if (const ui::PicturePtr picture = g.CellPicture(); picture && picture->Handle() != 0) {
        if (picture == checkPicture(true)) {
            type = oitCheck;
            checked = true;
        } else if (picture == checkPicture(false)) {
            type = oitCheck;
        } else {
            type = oitImage;
            checked = style == ui::flexTextInset || style == ui::flexTextInsetLight;
        }
        return;
    }
    switch (style) {
    case ui::flexTextInsetLight: type = oitLabel; checked = true; break;
    case ui::flexTextInset: type = oitButton; checked = true; break;
    case ui::flexTextRaisedLight: type = oitLabel; break;
    case ui::flexTextRaised: type = oitButton; break;
    // Any other style, flat included, leaves the default type and the unchecked state set above.
    default: break;
    }
}

void ctlVyBidimData::RefreshCustomFixedCell(int16_t p_nOnlyRow, int16_t p_nOnlyCustomCol,
                                            const QString &p_strDefaultValue)
{
    // A negative row means the current row, and 0 means all data rows; a current row of 0
    // therefore also refreshes them all.
    const int row = p_nOnlyRow < 0 ? d->m_nCurRow : p_nOnlyRow;
    const bidim::GridShape s = d->shape();
    const auto write = [&](int r, int c) {
        // Each cell starts from a fresh copy of the default, so a value changed for one cell
        // cannot carry over into the next.
        com::Variant value(p_strDefaultValue);
        d->WriteCell(s.gridRow(r), s.customGridCol(c), value, true);
    };
    const auto writeRow = [&](int r) {
        if (p_nOnlyCustomCol != 0) write(r, p_nOnlyCustomCol);
        else
            for (int c = 1; c <= d->m_nCustomFixedCols; ++c) write(r, c);
    };
    if (row != 0) {
        writeRow(row);
        return;
    }
    const int rows = s.rowsProperty();
    d->ShowLoadingProgress(rows);
    // The loop starts below the fixed rows, so header cells are not refreshed. Each grid row is
    // turned into a data row because writeRow expects data row numbers.
    for (int gridRow = s.fixedRows; gridRow < rows; ++gridRow) {
        writeRow(s.dataRow(gridRow));
        d->pbLoading->setValue(d->pbLoading->Value() + 1);
    }
    d->pbLoading->hide();
}

} // namespace vy
