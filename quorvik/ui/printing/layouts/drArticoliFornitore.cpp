// A supplier's articles with their loads: quantities and amounts bought
// from the supplier.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drArticoliFornitore_design {

namespace p = printing;
using K = p::ControlKind;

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
    {u"SectionTitle", K::Label, u"lblCodice", 0, 720, 1500, 240, u"Codice", p::dsBold},
    {u"SectionDetail", K::Field, u"txtCodice", 0, 10, 1500, 240, u"Codice", 0},
    {u"SectionTitle", K::Label, u"lblDescrizione", 1560, 720, 3300, 240, u"Descrizione", p::dsBold},
    {u"SectionDetail", K::Field, u"txtDescrizione", 1560, 10, 3300, 240, u"Descrizione", 0},
    {u"SectionTitle", K::Label, u"lblQuantità", 4920, 720, 1000, 240, u"Giacenza", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantità", 4920, 10, 1000, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblQuantitàCarichi", 5980, 720, 1000, 240, u"Q. Carichi", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantitàCarichi", 5980, 10, 1000, 240, u"QuantitàCarichi", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblPrezzoAcqForn", 7040, 720, 1100, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtPrezzoAcqForn", 7040, 10, 1100, 240, u"PrezzoAcqForn", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblPrezzoAcqMedioForn", 8200, 720, 1100, 240, u"Acq. Medio", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtPrezzoAcqMedioForn", 8200, 10, 1100, 240, u"PrezzoAcqMedioForn", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblImportoAcqForn", 9360, 720, 1200, 240, u"Imp. Carichi", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImportoAcqForn", 9360, 10, 1200, 240, u"ImportoAcqForn", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Line, u"linIntestazioni", 0, 990, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 8200, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 5253, 40, 667, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 4920, 80, 1000, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linQuantitàCarichi", 6313, 40, 667, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantitàCarichi", 5980, 80, 1000, 240, u"QuantitàCarichi", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linImportoAcqForn", 9760, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoAcqForn", 9360, 80, 1200, 240, u"ImportoAcqForn", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drArticoliFornitore_design

std::unique_ptr<printing::BandedReport> drArticoliFornitore()
{
    using namespace drArticoliFornitore_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drArticoliFornitore"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
