// The cash book: date, description with its party below it, and the four
// amount columns; the totals and the boxes for the earlier sums at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drPrimanota_design {

namespace p = printing;
using K = p::ControlKind;

// Unlike a layout with its title in the page header, this one puts the title and the period in the
// report header and leaves the column captions in a page header of their own, 300 high. The detail
// band is 530 high because it holds two lines: the movement at 10 and its party at 270, in italics
// under the description, ending at 510. The four amount columns are 1300 wide and 60 apart, from
// 5220 to 9300 + 1300 = 10600, which is also the length of the rules.
const p::SectionRow kSections[] = {
    {u"SectionTitle", p::BandKind::ReportHeader, 900, false},
    {u"PageHeader", p::BandKind::PageHeader, 300, false},
    {u"Detail", p::BandKind::Detail, 530, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 1100, true},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"SectionTitle", K::Label, u"txtDescrizione", 0, 0, 10600, 500, u"Prima Nota", p::dsBold | p::dsTitle},
    {u"SectionTitle", K::Label, u"lblPeriodo", 0, 560, 10600, 240, u"%d", p::dsItalic},
    {u"PageHeader", K::Label, u"lblDataMovimento", 0, 0, 1100, 240, u"Data", p::dsBold},
    {u"Detail", K::Field, u"txtDataMovimento", 0, 10, 1100, 240, u"DataMovimento", p::dsDate},
    {u"PageHeader", K::Label, u"lblDescrizioneCompleta", 1160, 0, 4000, 240, u"Descrizione", p::dsBold},
    {u"Detail", K::Field, u"txtDescrizioneCompleta", 1160, 10, 4000, 240, u"DescrizioneCompleta", 0},
    {u"PageHeader", K::Label, u"lblEntrataCassa", 5220, 0, 1300, 240, u"Entrata Cassa", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtEntrataCassa", 5220, 10, 1300, 240, u"EntrataCassa", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblUscitaCassa", 6580, 0, 1300, 240, u"Uscita Cassa", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtUscitaCassa", 6580, 10, 1300, 240, u"UscitaCassa", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblEntrataFuoriCassa", 7940, 0, 1300, 240, u"Ent. Fuori C.", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtEntrataFuoriCassa", 7940, 10, 1300, 240, u"EntrataFuoriCassa", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblUscitaFuoriCassa", 9300, 0, 1300, 240, u"Usc. Fuori C.", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtUscitaFuoriCassa", 9300, 10, 1300, 240, u"UscitaFuoriCassa", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Line, u"linIntestazioni", 0, 270, 10600, 0, nullptr, 0},
    {u"Detail", K::Field, u"txtSoggetto", 1160, 270, 4000, 240, u"Soggetto", p::dsItalic},
    {u"PageFooter", K::Label, u"lblPag", 0, 60, 500, 240, u"Pag.", 0},
    {u"PageFooter", K::Label, u"lblPaginaN", 500, 60, 700, 240, u"%p", p::dsRight},
    {u"PageFooter", K::Label, u"lblBarra", 1250, 60, 200, 240, u"/", p::dsCenter},
    {u"PageFooter", K::Label, u"lblPagineN", 1500, 60, 700, 240, u"%P", 0},
    {u"PageFooter", K::Label, u"lblData", 9100, 60, 1500, 240, u"%d", p::dsRight},
    {u"ReportFooter", K::Line, u"linTotali", 0, 40, 10600, 0, nullptr, 0},
    {u"ReportFooter", K::Label, u"lblTotaliPagina", 2200, 100, 2900, 240, u"Totali della Pagina:", p::dsRight | p::dsBold},
    {u"ReportFooter", K::Sum, u"fnEntrataCassa", 5220, 100, 1300, 240, u"EntrataCassa", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Sum, u"fnUscitaCassa", 6580, 100, 1300, 240, u"UscitaCassa", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Sum, u"fnEntrataFuoriCassa", 7940, 100, 1300, 240, u"EntrataFuoriCassa", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Sum, u"fnUscitaFuoriCassa", 9300, 100, 1300, 240, u"UscitaFuoriCassa", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblSommePrecedenti", 2200, 440, 2900, 240, u"Somme precedenti:", p::dsRight | p::dsBold},
    {u"ReportFooter", K::Label, u"lblTotaliOggi", 2200, 780, 2900, 240, u"Totali a tutt'oggi:", p::dsRight | p::dsBold},
    {u"ReportFooter", K::Shape, u"shpPrecedenti1", 5220, 400, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpOggi1", 5220, 740, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpPrecedenti2", 6580, 400, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpOggi2", 6580, 740, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpPrecedenti3", 7940, 400, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpOggi3", 7940, 740, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpPrecedenti4", 9300, 400, 1300, 300, nullptr, p::dsFramed},
    {u"ReportFooter", K::Shape, u"shpOggi4", 9300, 740, 1300, 300, nullptr, p::dsFramed},
};

} // namespace drPrimanota_design

// Returns the report to its new owner. The footer has three rows: the sums at 100, then two rows
// of framed boxes, one box under each amount column. The boxes are shapes with no data column, so
// the tables supply only their frames. Each is 300 high and starts 40 above its row's label, which
// centres the text roughly: the first row's label is at 440 and its boxes run from 400 to 700.
std::unique_ptr<printing::BandedReport> drPrimanota()
{
    using namespace drPrimanota_design;
    // Since both headings are fixed labels, txtDescrizione in the title is not bound to data in
    // spite of its prefix; the field that prints a movement's description is
    // txtDescrizioneCompleta. Names in this table are looked at together with the section, so keep
    // both in mind when changing a row.
    return printing::BandedReport::fromDesign(QStringLiteral("drPrimanota"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
