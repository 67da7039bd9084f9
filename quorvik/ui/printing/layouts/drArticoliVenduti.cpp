// The articles sold: quantity, sale amount, cost with VAT and gain of each
// row, with the count and the sums at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drArticoliVenduti_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"SectionTitle", p::BandKind::PageHeader, 720, false},
    {u"SectionDetail", p::BandKind::Detail, 270, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"SectionTitle", K::Label, u"lblTitolo", 0, 0, 7660, 360, u"%i", p::dsBold | p::dsLarge},
    {u"SectionTitle", K::Label, u"lblPagina", 7860, 0, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"SectionTitle", K::Label, u"lblCodice", 0, 420, 1500, 240, u"Codice", p::dsBold},
    {u"SectionDetail", K::Field, u"txtCodice", 0, 10, 1500, 240, u"Codice", 0},
    {u"SectionTitle", K::Label, u"lblDescrizione", 1560, 420, 3300, 240, u"Descrizione", p::dsBold},
    {u"SectionDetail", K::Field, u"txtDescrizione", 1560, 10, 3300, 240, u"Descrizione", 0},
    {u"SectionTitle", K::Label, u"lblQuantitàScarico", 4920, 420, 1000, 240, u"Quantita'", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantitàScarico", 4920, 10, 1000, 240, u"QuantitàScarico", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblImporto", 5980, 420, 1200, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImporto", 5980, 10, 1200, 240, u"Importo", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblCosto", 7240, 420, 1200, 240, u"Costo+IVA", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtCosto", 7240, 10, 1200, 240, u"Costo", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblGuadagno", 8500, 420, 1200, 240, u"Guadagno", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtGuadagno", 8500, 10, 1200, 240, u"Guadagno", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblData", 9760, 420, 1100, 240, u"Data", p::dsBold},
    {u"SectionDetail", K::Field, u"txtData", 9760, 10, 1100, 240, u"Data", p::dsDate},
    {u"SectionTitle", K::Line, u"linIntestazioni", 0, 690, 10860, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 10860, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 7860, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantitàScarico", 5253, 40, 667, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantitàScarico", 4920, 80, 1000, 240, u"QuantitàScarico", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linImporto", 6380, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImporto", 5980, 80, 1200, 240, u"Importo", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linCosto", 7640, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnCosto", 7240, 80, 1200, 240, u"Costo", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linGuadagno", 8900, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnGuadagno", 8500, 80, 1200, 240, u"Guadagno", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drArticoliVenduti_design

std::unique_ptr<printing::BandedReport> drArticoliVenduti()
{
    using namespace drArticoliVenduti_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drArticoliVenduti"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
