// The free articles: no code of their own; a line across the page over
// each row.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drArticoliLiberi_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"PageHeader", p::BandKind::PageHeader, 720, false},
    {u"Detail", p::BandKind::Detail, 290, false},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"PageHeader", K::Label, u"lblTitolo", 0, 0, 8000, 360, u"%i", p::dsBold | p::dsLarge},
    {u"PageHeader", K::Label, u"lblPagina", 8200, 0, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"PageHeader", K::Label, u"lblDescrizione", 0, 420, 5400, 240, u"Descrizione", p::dsBold},
    {u"Detail", K::Field, u"txtDescrizione", 0, 30, 5400, 240, u"Descrizione", 0},
    {u"PageHeader", K::Label, u"lblQuantità", 5460, 420, 1200, 240, u"Giacenza", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtQuantità", 5460, 30, 1200, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"PageHeader", K::Label, u"lblPrezzoVendita", 6720, 420, 1300, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtPrezzoVendita", 6720, 30, 1300, 240, u"PrezzoVendita", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblPrezzoAcquisto", 8080, 420, 1300, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtPrezzoAcquisto", 8080, 30, 1300, 240, u"PrezzoAcquisto", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblIva", 9440, 420, 1500, 240, u"IVA", p::dsBold},
    {u"Detail", K::Field, u"txtIva", 9440, 30, 1500, 240, u"Iva", 0},
    {u"PageHeader", K::Line, u"linIntestazioni", 0, 690, 11200, 0, nullptr, 0},
    {u"Detail", K::Line, u"linRiga", 0, 0, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 8200, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 5860, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 5460, 80, 1200, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drArticoliLiberi_design

std::unique_ptr<printing::BandedReport> drArticoliLiberi()
{
    using namespace drArticoliLiberi_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drArticoliLiberi"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
