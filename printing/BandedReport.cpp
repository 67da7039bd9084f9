#include "printing/BandedReport.h"

#include "printing/ReportSurface.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;
// The sheet's margins above and below the bands, and the least at the sides.
constexpr int kTopMargin = 567;
constexpr int kBottomMargin = 567;
constexpr int kSideMargin = 283;

[[noreturn]] void raiseNoSuchName(const QString &source, const QString &name)
{
    com::raiseError(9, source, QStringLiteral("Elemento non trovato: ") + name);
}

QString formatValue(const com::Variant &v, ValueStyle style)
{
    if (v.isNullish()) return {};
    switch (style) {
    case ValueStyle::Money:
        return vb::Format(v, com::Variant(QStringLiteral("#,##0.00"))).toString();
    case ValueStyle::Quantity: {
        QString text = vb::Format(v, com::Variant(QStringLiteral("#,##0.###"))).toString();
        // A whole quantity shows no decimal separator of its own.
        if (!text.isEmpty() && !text.back().isDigit()) text.chop(1);
        return text;
    }
    case ValueStyle::Percent:
        return vb::Format(v, com::Variant(QStringLiteral("0.00"))).toString();
    case ValueStyle::Date:
        return v.kind() == com::Variant::Kind::Date
                   ? vb::Format(v, com::Variant(QStringLiteral("dd/mm/yyyy"))).toString()
                   : v.toString();
    case ValueStyle::Plain:
        break;
    }
    return v.toString();
}

// A value as a box of that style shows it, as a number again: the money,
// percentage and quantity formats round half away from zero at their last
// decimal, and a total adds what its column shows, so that a printed total
// is the sum of the printed rows.
com::Variant asShown(const com::Variant &v, ValueStyle style)
{
    int decimals = -1;
    switch (style) {
    case ValueStyle::Money:
    case ValueStyle::Percent: decimals = 2; break;
    case ValueStyle::Quantity: decimals = 3; break;
    default: return v;
    }
    const com::Variant text = vb::FormatNumber(v, com::Variant(int16_t(decimals)), com::Variant(int16_t(vb::vbTrue)),
                                               com::Variant(int16_t(vb::vbFalse)), com::Variant(int16_t(vb::vbFalse)));
    return v.kind() == com::Variant::Kind::Currency ? vb::CCur(text) : vb::CDbl(text);
}

} // namespace

int ReportData::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ReportControl &ReportSection::control(const QString &controlName)
{
    for (ReportControl &c : controls)
        if (c.name.compare(controlName, Qt::CaseInsensitive) == 0) return c;
    raiseNoSuchName(name, controlName);
}

BandedReport::BandedReport(QString name) : now([] { return QDateTime::currentDateTime(); }), m_name(std::move(name)) {}

BandedReport::~BandedReport() = default;

std::unique_ptr<BandedReport> BandedReport::fromDesign(const QString &name, std::span<const SectionRow> sections,
                                                       std::span<const ControlRow> controls, int orientation)
{
    auto report = std::make_unique<BandedReport>(name);
    report->Orientation = orientation;
    for (const SectionRow &s : sections)
        report->Sections.push_back({QString::fromUtf16(s.name), s.kind, s.height, s.keepTogether, true, {}});
    for (const ControlRow &row : controls) {
        ReportControl c;
        c.kind = row.kind;
        c.name = QString::fromUtf16(row.name);
        c.left = row.left;
        c.top = row.top;
        c.width = row.width;
        c.height = row.height;
        const QString text = row.text ? QString::fromUtf16(row.text) : QString();
        switch (row.kind) {
        case ControlKind::Label: c.caption = text; break;
        case ControlKind::Field:
        case ControlKind::Sum: c.dataField = text; break;
        case ControlKind::Image: c.picture = text; break;
        default: break;
        }
        const uint32_t st = row.style;
        c.align = st & dsRight ? TextAlign::Right : st & dsCenter ? TextAlign::Center : TextAlign::Left;
        c.style = st & dsMoney      ? ValueStyle::Money
                  : st & dsQuantity ? ValueStyle::Quantity
                  : st & dsPercent  ? ValueStyle::Percent
                  : st & dsDate     ? ValueStyle::Date
                                    : ValueStyle::Plain;
        c.bold = st & dsBold;
        c.italic = st & dsItalic;
        c.underline = st & dsUnderline;
        c.fontSize = st & dsTitle ? 16 : st & dsLarge ? 12 : 8;
        if (st & dsGrey) c.backColor = 0xD8D8D8;
        report->Section(QString::fromUtf16(row.section)).controls.push_back(std::move(c));
    }
    return report;
}

ReportSection &BandedReport::Section(const QString &sectionName)
{
    for (ReportSection &s : Sections)
        if (s.name.compare(sectionName, Qt::CaseInsensitive) == 0) return s;
    raiseNoSuchName(m_name, sectionName);
}

void BandedReport::setDataSource(std::shared_ptr<const ReportData> data) { m_data = std::move(data); }

const ReportData &BandedReport::dataSource() const
{
    static const ReportData empty;
    return m_data ? *m_data : empty;
}

int BandedReport::reportWidth() const
{
    int width = 0;
    for (const ReportSection &s : Sections)
        for (const ReportControl &c : s.controls) width = std::max(width, c.left + c.width);
    return width;
}

std::vector<std::vector<BandedReport::Placement>> BandedReport::paginate(double pageHeightTwips) const
{
    const int rows = int(dataSource().rows.size());
    int headerH = 0, footerH = 0;
    for (const ReportSection &s : Sections) {
        if (!s.visible) continue;
        if (s.kind == BandKind::PageHeader) headerH += s.height;
        if (s.kind == BandKind::PageFooter) footerH += s.height;
    }
    const int bottom = int(pageHeightTwips) - kBottomMargin - footerH;
    std::vector<std::vector<Placement>> pages;
    int y = 0;
    const auto startPage = [&] {
        pages.emplace_back();
        y = kTopMargin;
        if (pages.size() == 1) {
            for (int i = 0; i < int(Sections.size()); ++i)
                if (Sections[i].visible && Sections[i].kind == BandKind::ReportHeader) {
                    pages.back().push_back({i, -1, y});
                    y += Sections[i].height;
                }
        }
        for (int i = 0; i < int(Sections.size()); ++i)
            if (Sections[i].visible && Sections[i].kind == BandKind::PageHeader) {
                pages.back().push_back({i, -1, y});
                y += Sections[i].height;
            }
    };
    // A section that does not fit starts a page, unless the page holds
    // nothing of its own yet (a section taller than a page is cut).
    const auto place = [&](int section, int row) {
        const int h = Sections[section].height;
        if (y + h > bottom && y > kTopMargin + headerH) startPage();
        pages.back().push_back({section, row, y});
        y += h;
    };
    startPage();
    for (int i = 0; i < int(Sections.size()); ++i) {
        const ReportSection &s = Sections[i];
        if (!s.visible || s.height <= 0) continue;
        if (s.kind == BandKind::Detail)
            for (int r = 0; r < rows; ++r) place(i, r);
    }
    for (int i = 0; i < int(Sections.size()); ++i)
        if (Sections[i].visible && Sections[i].kind == BandKind::ReportFooter && Sections[i].height > 0) place(i, -1);
    // The page footers stand at the foot of every page.
    for (auto &page : pages) {
        int footerY = bottom;
        for (int i = 0; i < int(Sections.size()); ++i)
            if (Sections[i].visible && Sections[i].kind == BandKind::PageFooter) {
                page.push_back({i, -1, footerY});
                footerY += Sections[i].height;
            }
    }
    return pages;
}

int BandedReport::pageCount(double pageWidthMm, double pageHeightMm) const
{
    (void)pageWidthMm;
    return int(paginate(pageHeightMm * kTwipsPerMm).size());
}

void BandedReport::computeTotals()
{
    const ReportData &data = dataSource();
    m_totals.assign(Sections.size(), {});
    for (size_t s = 0; s < Sections.size(); ++s) {
        const auto &controls = Sections[s].controls;
        m_totals[s].resize(controls.size());
        for (size_t c = 0; c < controls.size(); ++c) {
            const ReportControl &control = controls[c];
            if (control.kind == ControlKind::Count) {
                m_totals[s][c] = com::Variant(int32_t(data.rows.size()));
            } else if (control.kind == ControlKind::Sum) {
                const int col = data.column(control.dataField);
                if (col < 0) raiseNoSuchName(m_name, control.dataField);
                // Exact sums of the values as shown, in their own types,
                // Null rows skipped.
                com::Variant sum(int32_t(0));
                for (const auto &row : data.rows)
                    if (!row[col].isNullish()) sum = com::opAdd(sum, asShown(row[col], control.style));
                m_totals[s][c] = sum;
            }
        }
    }
}

QString BandedReport::controlText(const Placement &at, size_t ci, int page, int pages) const
{
    const ReportControl &c = Sections[at.section].controls[ci];
    switch (c.kind) {
    case ControlKind::Label: {
        QString text = c.caption;
        if (!text.contains(u'%')) return text;
        const QDateTime when = now();
        text.replace(QStringLiteral("%i"), Title);
        text.replace(QStringLiteral("%p"), QString::number(page));
        text.replace(QStringLiteral("%P"), QString::number(pages));
        text.replace(QStringLiteral("%d"), when.toString(QStringLiteral("dd/MM/yyyy")));
        text.replace(QStringLiteral("%T"), when.toString(QStringLiteral("HH:mm:ss")));
        return text;
    }
    case ControlKind::Field: {
        const ReportData &data = dataSource();
        const int col = data.column(c.dataField);
        if (col < 0) raiseNoSuchName(m_name, c.dataField);
        return at.row >= 0 ? formatValue(data.rows[at.row][col], c.style) : QString();
    }
    case ControlKind::Sum:
    case ControlKind::Count: return formatValue(m_totals[at.section][ci], c.style);
    default: return {};
    }
}

void BandedReport::render(double pageWidthMm, double pageHeightMm, const std::function<ReportSurface &(int)> &page)
{
    computeTotals();
    const double pageW = pageWidthMm * kTwipsPerMm, pageH = pageHeightMm * kTwipsPerMm;
    const auto pages = paginate(pageH);
    const int count = int(pages.size());
    const int left = std::max(kSideMargin, int(pageW - reportWidth()) / 2);
    for (int n = 1; n <= count; ++n) {
        ReportSurface &s = page(n);
        s.setScale(pageW, pageH);
        // The surface keeps its font between calls: set only what changes.
        QString font;
        double size = -1;
        int bold = -1, italic = -1, underline = -1;
        int64_t color = -1;
        for (const Placement &at : pages[n - 1]) {
            const ReportSection &section = Sections[at.section];
            for (size_t ci = 0; ci < section.controls.size(); ++ci) {
                const ReportControl &c = section.controls[ci];
                if (!c.visible) continue;
                const double x = left + c.left, y = at.y + c.top;
                if (c.kind == ControlKind::Line) {
                    s.line(x, y, x + c.width, y + c.height);
                    continue;
                }
                if (c.backColor >= 0) s.box(x, y, x + c.width, y + c.height, ReportSurface::Filled, c.backColor);
                if (c.kind == ControlKind::Shape) {
                    if (c.backColor < 0) s.box(x, y, x + c.width, y + c.height, ReportSurface::Outline);
                    continue;
                }
                if (c.kind == ControlKind::Image) {
                    if (!c.picture.isEmpty()) s.drawImage(c.picture, x, y, c.width, c.height);
                    continue;
                }
                const QString text = controlText(at, ci, n, count);
                if (text.isEmpty()) continue;
                if (font != c.fontName) s.setFontName(font = c.fontName);
                if (size != c.fontSize) s.setFontSize(size = c.fontSize);
                if (bold != int(c.bold)) s.setFontBold(bold = c.bold);
                if (italic != int(c.italic)) s.setFontItalic(italic = c.italic);
                if (underline != int(c.underline)) s.setFontUnderline(underline = c.underline);
                if (color != int64_t(c.foreColor)) s.setColor(uint32_t(color = c.foreColor));
                // A text wider than its box is drawn smaller, down to three
                // quarters of its size, before it is cut at the box's edge: a
                // list's column keeps its words whole, still readable.
                QString shown = text;
                double w = s.textWidth(shown);
                for (const double least = c.fontSize * 0.75; w > c.width && size > least;) {
                    s.setFontSize(size = std::max(least, std::min(size - 0.25, std::floor(size * c.width / w * 4) / 4)));
                    w = s.textWidth(shown);
                }
                if (w > c.width) {
                    int lo = 0, hi = int(shown.size());
                    while (lo < hi) {
                        const int mid = (lo + hi + 1) / 2;
                        if (s.textWidth(text.left(mid)) <= c.width) lo = mid;
                        else hi = mid - 1;
                    }
                    shown = text.left(lo);
                    w = s.textWidth(shown);
                }
                const double tx = c.align == TextAlign::Right    ? x + c.width - w
                                  : c.align == TextAlign::Center ? x + (c.width - w) / 2
                                                                 : x;
                s.printText(tx, y, shown);
            }
        }
    }
}

} // namespace printing
