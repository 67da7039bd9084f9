#pragma once

// Ticket sheets: small fixed-size forms laid out in a grid on the printer's
// pages (module columns across, as many rows of tickets as fit), each with
// an optional background picture and a rows area whose lines go one below
// the other. The same object draws on a preview surface instead: sized to
// show one sheet in its proportions, fonts scaled to it, every ticket and
// its rows area outlined. Positions and sizes are millimetres.
//
//     clsScriptPrinter sheet;
//     sheet.SetPrinter(com::Variant(u"Ufficio"_s), 70, 65, 10, 7.5, 3, 6, 20, 60, u"sfondo.png"_s, 10);
//     sheet.TxtOut(3, 2, u"Biglietto 1"_s);      // from the ticket's corner
//     sheet.setRowPrinting(true);
//     sheet.TxtOut(0, 2, u"Prima riga"_s);       // from the current row
//     sheet.NextTicketRow();
//     sheet.NextTicket();
//     sheet.EndTickets();                        // the print job goes

#include "com/Variant.h"

#include <QImage>
#include <QString>

#include <memory>

namespace printing {
class ReportSurface;
}

namespace quorvik {

class clsScriptPrinter {
public:
    clsScriptPrinter();
    /// Ends the tickets (EndTickets).
    ~clsScriptPrinter();
    clsScriptPrinter(const clsScriptPrinter &) = delete;
    clsScriptPrinter &operator=(const clsScriptPrinter &) = delete;

    /// `p_vntDevice`: a printer's device name, made the current printer
    /// (the current one stays when no name matches), or a drawing surface
    /// used as preview. A background picture that cannot be loaded raises
    /// the platform's error (53 missing, 481 unreadable) before anything
    /// else changes.
    void SetPrinter(const com::Variant &p_vntDevice, float p_sngTicketHeight, float p_sngTicketWidth,
                    float p_sngTicketTop, float p_sngTicketLeft, int16_t p_intModuleColumns,
                    float p_sngTicketRowsDim, float p_sngTicketRowsTop, float p_sngTicketRowsBottom,
                    const QString &p_strBackImageFile, float p_sngBottomImageBorder);
    /// Back to the first ticket; sizes of 0 taken from the page; a preview
    /// sized to show one sheet.
    void InitializeVars();
    void TxtOut(float p_sngPosY, float p_sngPosX, const QString &p_strText);
    void BoxOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngDimX);
    void LoadBackImage();
    void NextTicket();
    void NextTicketRow();
    void SetFont(int16_t p_intSize, bool p_blnBold, bool p_blnItalic, const QString &p_strFontName);
    void EndTickets();

    bool RowPrinting() const { return m_rowPrinting; }
    /// A change of the mode starts the rows over.
    void setRowPrinting(bool on);
    float CurX() const;
    float CurY() const;
    bool LastRow() const;
    QString BackImageFile() const { return m_backImageFile; }
    const QImage &BackImage() const { return m_backImage; }
    int16_t TicketCount() const { return m_ticketCount; }

    /// The surface drawn on.
    std::shared_ptr<printing::ReportSurface> device() const { return m_device; }

private:
    bool onPrinter() const;
    printing::ReportSurface &surface() const;
    void paintBackImageOnce();

    std::shared_ptr<printing::ReportSurface> m_device;
    float m_ticketHeight = 0, m_ticketWidth = 0, m_ticketTop = 0, m_ticketLeft = 0;
    int16_t m_moduleColumns = 1;
    float m_rowsDim = 0, m_rowsTop = 0, m_rowsBottom = 0;
    QString m_backImageFile;
    QImage m_backImage;
    float m_bottomImageBorder = 0;
    float m_ticketX = 0, m_ticketY = 0, m_rowOffset = 0;
    int16_t m_column = 0;
    int16_t m_ticketCount = 0;
    bool m_rowPrinting = false;
    bool m_picturePainted = false;
};

} // namespace quorvik
