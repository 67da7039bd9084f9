#pragma once

// A banded report: sections in the order report header, page header,
// detail, page footer, report footer, each with its controls placed in
// twips; the detail repeats for every row of its data, the page header and
// footer on every page, the report header and footer once. Controls are
// labels (a caption with the codes %i title, %p page, %P pages, %d date,
// %T time), field boxes (one column of the current row), totals over all
// rows (the sum of a column, the count of rows), lines, framed boxes and
// images. Sections and controls are addressed by name, as the openers of
// the program's fixed lists do.
//
//     auto report = printing::BandedReport::fromDesign(u"drArticoli"_s, kSections, kControls);
//     report->Section(u"SectionTitle"_s).control(u"lblCodice"_s).visible = false;
//     report->setDataSource(std::make_shared<printing::ReportData>(rows));
//     report->Title = u"Articoli"_s;
//     report->Show(window);            // preview; PrintReport(true, 0), ExportReport()
//
// A name that does not exist raises 9 (subscript out of range) with the
// report's name as source. Sections are never split across pages: a
// section that does not fit in what is left of a page starts the next one.

#include "com/Variant.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QWidget;

namespace printing {

class ReportSurface;

/// The rows a report prints: column names and one value per column a row.
struct ReportData {
    QStringList columns;
    std::vector<std::vector<com::Variant>> rows;
    /// The column's position, names compared without regard to case; -1
    /// for a name the data does not hold.
    int column(const QString &name) const;
};

enum class BandKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
enum class ControlKind { Label, Field, Sum, Count, Line, Shape, Image };
enum class TextAlign { Left, Right, Center };
/// How a field box or a total shows its value: as it reads, an amount
/// (two decimals, digits grouped), a quantity (grouped, decimals only
/// where it has some), a percentage figure, a date.
enum class ValueStyle { Plain, Money, Quantity, Percent, Date };

struct ReportControl {
    ControlKind kind = ControlKind::Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QString caption;   ///< labels
    QString dataField; ///< field boxes and sums
    QString picture;   ///< images: a picture file
    TextAlign align = TextAlign::Left;
    ValueStyle style = ValueStyle::Plain;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 8;
    bool bold = false, italic = false, underline = false;
    uint32_t foreColor = 0; ///< 0x00BBGGRR
    int64_t backColor = -1; ///< a filled background; -1 none
    bool visible = true;
};

struct ReportSection {
    QString name;
    BandKind kind = BandKind::Detail;
    int height = 0;
    bool keepTogether = false;
    bool visible = true;
    std::vector<ReportControl> controls;
    /// The control of that name; raises 9 when there is none.
    ReportControl &control(const QString &name);
};

/// One line of a design table: a section of the layout.
struct SectionRow {
    const char16_t *name;
    BandKind kind;
    int height;
    bool keepTogether;
};

/// Style bits of a design table's control.
enum DesignStyle : uint32_t {
    dsRight = 1,
    dsCenter = 2,
    dsBold = 4,
    dsItalic = 8,
    dsUnderline = 16,
    dsMoney = 32,
    dsQuantity = 64,
    dsPercent = 128,
    dsDate = 256,
    dsLarge = 512,  ///< 12 pt
    dsTitle = 1024, ///< 16 pt
    dsGrey = 2048,  ///< light grey background
    dsFramed = 4096,
};

/// One line of a design table: a control, placed in twips. `text` is a
/// label's caption, a field box's or a sum's column, an image's file.
struct ControlRow {
    const char16_t *section;
    ControlKind kind;
    const char16_t *name;
    int left, top, width, height;
    const char16_t *text;
    uint32_t style;
};

class BandedReport {
public:
    explicit BandedReport(QString name);
    ~BandedReport();
    /// The report made from its design tables.
    static std::unique_ptr<BandedReport> fromDesign(const QString &name, std::span<const SectionRow> sections,
                                                    std::span<const ControlRow> controls, int orientation = 1);

    const QString &name() const { return m_name; }
    /// The report's title: shown wherever a label holds "%i".
    QString Title;
    /// 1 portrait, 2 landscape.
    int Orientation = 1;
    /// The preview window's state: 2 opens it maximised.
    int WindowState = 0;
    std::vector<ReportSection> Sections;
    /// The section of that name; raises 9 when there is none.
    ReportSection &Section(const QString &name);

    void setDataSource(std::shared_ptr<const ReportData> data);
    const ReportData &dataSource() const;
    /// The date and time the codes %d and %T show (the clock by default).
    std::function<QDateTime()> now;

    /// The pages the report takes on a sheet of that size, in millimetres
    /// of the page in the report's orientation.
    int pageCount(double pageWidthMm, double pageHeightMm) const;
    /// Draws every page: `page(n)` (n from 1) hands out the surface of page
    /// n, sized and ready; the report sets its scale to twips.
    void render(double pageWidthMm, double pageHeightMm, const std::function<ReportSurface &(int)> &page);

    /// Prints on the current printer, after the print dialog when asked
    /// (Cancel: nothing printed). `pages` 0 is every page.
    void PrintReport(bool showDialog, int pages);
    /// Prints every page on a printer of the catalog.
    void printOn(const QString &printerName);
    /// The preview window, modal over `owner`.
    void Show(QWidget *owner);
    /// Asks the file and its format (HTML or text) and writes the report
    /// into it; Cancel writes nothing.
    void ExportReport();
    enum class ExportFormat { Html, Text };
    void exportTo(const QString &file, ExportFormat format);

private:
    struct Placement {
        int section; // index in Sections
        int row;     // the detail's row; -1 for the other sections
        int y;       // top, in twips from the sheet's top
    };
    std::vector<std::vector<Placement>> paginate(double pageHeightTwips) const;
    void computeTotals();
    /// The text control `ci` of the placed section shows (empty for lines,
    /// boxes and images).
    QString controlText(const Placement &at, size_t ci, int page, int pages) const;
    int reportWidth() const;

    QString m_name;
    std::shared_ptr<const ReportData> m_data;
    std::vector<std::vector<com::Variant>> m_totals; // by section and control
};

} // namespace printing
