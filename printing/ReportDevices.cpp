// The page object's devices: printers from the printer catalog, the
// spreadsheet pseudo-printers as .xlsx files handed to the desktop's
// spreadsheet program, the measuring printer's paper, the event pump and the
// message box.

#include "printing/PainterSurface.h"
#include "printing/devices_p.h"

#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Desktop.h"
#include "ui/runtime/Prompts.h"
#include "xlsx/XlsxSheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPageSize>
#include <QPrinterInfo>

namespace printing {

namespace {

// The cells of a report written as a spreadsheet: kept until the end of the
// report, then made into a workbook that the desktop opens.
class SheetSurface final : public ReportSurface {
public:
    Kind kind() const override { return Kind::Sheet; }
    QString typeName() const override { return QStringLiteral("Worksheet"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override { raiseNoSuchMember(); }

    void writeCell(int row, int column, const com::Variant &value) override
    {
        // Cells before the first row or column do not exist.
        if (row < 1 || column < 1) com::raiseError(1004, QStringLiteral("Worksheet"), QStringLiteral("Errore di applicazione o definito dall'oggetto"));
        m_cells.push_back({row - 1, column - 1, value});
    }

    void endDoc() override
    {
        const QString file = QDir::temp().filePath(
            QStringLiteral("Report_%1.xlsx").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
        kforms::XlsxSheet sheet(file);
        for (const Cell &c : m_cells) {
            switch (c.value.varType()) {
            case com::vbDouble: sheet.setNumber(c.row, c.column, c.value.toDouble()); break;
            case com::vbDate: sheet.setDate(c.row, c.column, c.value.toDouble()); break;
            default: sheet.setText(c.row, c.column, c.value.toString()); break;
            }
        }
        sheet.close();
        m_cells.clear();
        ui::ShellOpen(file);
    }

    // Sheets have no drawing members.
    double scaleWidth() const override { return 0; }
    double scaleHeight() const override { return 0; }
    void setScale(double, double) override { raiseNoSuchMember(); }
    double physicalWidth() const override { return 0; }
    double physicalHeight() const override { return 0; }
    void setPhysicalSize(double, double) override { raiseNoSuchMember(); }
    double pixelSize() const override { raiseNoSuchMember(); }
    void clear() override { raiseNoSuchMember(); }
    QString fontName() const override { raiseNoSuchMember(); }
    void setFontName(const QString &) override { raiseNoSuchMember(); }
    double fontSize() const override { raiseNoSuchMember(); }
    void setFontSize(double) override { raiseNoSuchMember(); }
    bool fontBold() const override { raiseNoSuchMember(); }
    void setFontBold(bool) override { raiseNoSuchMember(); }
    bool fontItalic() const override { raiseNoSuchMember(); }
    void setFontItalic(bool) override { raiseNoSuchMember(); }
    bool fontUnderline() const override { raiseNoSuchMember(); }
    void setFontUnderline(bool) override { raiseNoSuchMember(); }
    void setColor(uint32_t) override { raiseNoSuchMember(); }
    double textWidth(const QString &) override { raiseNoSuchMember(); }
    double textHeight(const QString &) override { raiseNoSuchMember(); }
    void printText(double, double, const QString &) override { raiseNoSuchMember(); }
    void printTurnedText(double, double, double, double, const QString &, bool) override { raiseNoSuchMember(); }
    void line(double, double, double, double) override { raiseNoSuchMember(); }
    void box(double, double, double, double, BoxMode, int64_t) override { raiseNoSuchMember(); }
    void circle(double, double, double, bool) override { raiseNoSuchMember(); }
    bool drawImage(const QString &, double, double, double, double, double, double) override { raiseNoSuchMember(); }
    void imageSize(const QString &, double &, double &) override { raiseNoSuchMember(); }

private:
    struct Cell {
        int row, column;
        com::Variant value;
    };
    std::vector<Cell> m_cells;
};

} // namespace

namespace detail {

ReportSurfacePtr openPrinter(const QString &name)
{
    if (ui::Printers().empty()) return nullptr;
    const ui::PrinterInfo printer = modOSWinUtil::GetPrinterByName(name, true);
    if (printer.isNull()) return nullptr;
    return std::make_shared<PrinterSurface>(printer.DeviceName);
}

ReportSurfacePtr openSheet(const QString &, const QString &workbookFile)
{
    // Spreadsheet files are only written here: a workbook to fill cannot be
    // opened, so the report goes into a new one.
    if (!workbookFile.trimmed().isEmpty())
        showMessage(QStringLiteral("Impossibile aprire la cartella di lavoro:\r%1\r\rI dati saranno scritti in una nuova cartella.")
                        .arg(workbookFile),
                    48);
    return std::make_shared<SheetSurface>();
}

bool measuringPaper(const QString &printerName, double &widthMm, double &heightMm, int &orientation)
{
    if (ui::Printers().empty()) return false;
    const ui::PrinterInfo printer = modOSWinUtil::GetPrinterByName(printerName, false);
    if (printer.isNull()) return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.DeviceName);
    // A printer the system does not know (a PDF file printer) has A4 paper.
    const QPageSize size = info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    widthMm = mm.width();
    heightMm = mm.height();
    orientation = 1;
    return true;
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

void pumpEvents() { QCoreApplication::processEvents(); }

void showMessage(const QString &text, int32_t style) { ui::MsgBox(text, style); }

} // namespace detail

} // namespace printing
