// The catalogue articles: code, description, stock and the three prices;
// the count and the stock's sum at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drArticoli_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"PageHeader", p::BandKind::PageHeader, 720, false},
    {u"Detail", p::BandKind::Detail, 270, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"PageHeader", K::Label, u"lblTitolo", 0, 0, 8000, 360, u"%i", p::dsBold | p::dsLarge},
    {u"PageHeader", K::Label, u"lblPagina", 8200, 0, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"PageHeader", K::Label, u"lblCodice", 0, 420, 1800, 240, u"Codice", p::dsBold},
    {u"Detail", K::Field, u"txtCodice", 0, 10, 1800, 240, u"Codice", 0},
    {u"PageHeader", K::Label, u"lblDescrizione", 1860, 420, 4200, 240, u"Descrizione", p::dsBold},
    {u"Detail", K::Field, u"txtDescrizione", 1860, 10, 4200, 240, u"Descrizione", 0},
    {u"PageHeader", K::Label, u"lblQuantità", 6120, 420, 1100, 240, u"Giacenza", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtQuantità", 6120, 10, 1100, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"PageHeader", K::Label, u"lblPrezzoVendita", 7280, 420, 1200, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtPrezzoVendita", 7280, 10, 1200, 240, u"PrezzoVendita", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblPrezzoAcquisto", 8540, 420, 1200, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtPrezzoAcquisto", 8540, 10, 1200, 240, u"PrezzoAcquisto", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblPrezzoAcquistoMedio", 9800, 420, 1200, 240, u"Acq. Medio", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtPrezzoAcquistoMedio", 9800, 10, 1200, 240, u"PrezzoAcquistoMedio", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Line, u"linIntestazioni", 0, 690, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 8200, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 6486, 40, 734, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 6120, 80, 1100, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drArticoli_design

std::unique_ptr<printing::BandedReport> drArticoli()
{
    using namespace drArticoli_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drArticoli"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
