// The stock inventory: quantity, unit cost and value of each article.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drInventarioMagazzino_design {

namespace p = printing;
using K = p::ControlKind;

// A column is kept in line by hand across several rows of kControls: caption, field, total line
// and sum repeat its left and width. A total line starts a third of the width in, rounded down,
// and ends at the column's right edge. For the 1400 wide column at 7680 the third is 466, so the
// line starts at 8146, is 934 wide and ends at 9080. Columns stand 60 apart: quantity ends at 7620
// and the next begins at 7680.
const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"SectionTitle", p::BandKind::PageHeader, 1020, false},
    {u"SectionDetail", p::BandKind::Detail, 270, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"SectionTitle", K::Label, u"lblTitolo", 0, 0, 8000, 360, u"%i", p::dsBold | p::dsLarge},
    {u"SectionTitle", K::Label, u"lblPagina", 8200, 0, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"SectionTitle", K::Label, u"OptionalDetailInfo", 0, 420, 11200, 240, u"OptionalDetailInfo", p::dsItalic},
    {u"SectionTitle", K::Label, u"lblCodice", 0, 720, 1800, 240, u"Codice", p::dsBold},
    {u"SectionDetail", K::Field, u"txtCodice", 0, 10, 1800, 240, u"Codice", 0},
    {u"SectionTitle", K::Label, u"lblDescrizione", 1860, 720, 4400, 240, u"Descrizione", p::dsBold},
    {u"SectionDetail", K::Field, u"txtDescrizione", 1860, 10, 4400, 240, u"Descrizione", 0},
    {u"SectionTitle", K::Label, u"lblQuantità", 6320, 720, 1300, 240, u"Giacenza", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantità", 6320, 10, 1300, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblCostoUnitario", 7680, 720, 1400, 240, u"Costo Unitario", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtCostoUnitario", 7680, 10, 1400, 240, u"CostoUnitario", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblValore", 9140, 720, 1500, 240, u"Valore", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtValore", 9140, 10, 1500, 240, u"Valore", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Line, u"linIntestazioni", 0, 990, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 8200, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 6753, 40, 867, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 6320, 80, 1300, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linValore", 9640, 40, 1000, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnValore", 9140, 80, 1500, 240, u"Valore", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
    {u"ReportFooter", K::Line, u"linCosto", 8146, 40, 934, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnCosto", 7680, 80, 1400, 240, u"Costo", p::dsRight | p::dsBold | p::dsMoney},
};

} // namespace drInventarioMagazzino_design

// Turns the tables into a report owned by the caller. The stock on hand is captioned Giacenza, but
// its field and its sum both read the data column Quantità; the caption can be reworded freely,
// the column name only together with the data.
std::unique_ptr<printing::BandedReport> drInventarioMagazzino()
{
    using namespace drInventarioMagazzino_design;
    // The order of the arguments matters to a reader of the tables: sections come first because
    // the control rows refer to them by name. The count control at the end has no data column,
    // since it counts rows instead of adding up a value.
    return printing::BandedReport::fromDesign(QStringLiteral("drInventarioMagazzino"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
