// The stock's taxable value: taxable amount, its share and the VAT of
// each article.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drImponibileMagazzino_design {

namespace p = printing;
using K = p::ControlKind;

// Each control row names its section by text, so a section renamed here must be renamed in
// kControls too. The heights leave room for what the bands hold: the page header's captions end at
// 720 + 240 = 960 and the rule sits at 990, inside 1020; a detail row ends at 10 + 240 = 250,
// inside 270; the article count ends at 380 + 240 = 620, inside 680. The report header has no
// controls and takes no height.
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
    {u"SectionTitle", K::Label, u"lblDescrizione", 1560, 720, 3400, 240, u"Descrizione", p::dsBold},
    {u"SectionDetail", K::Field, u"txtDescrizione", 1560, 10, 3400, 240, u"Descrizione", 0},
    {u"SectionTitle", K::Label, u"lblQuantità", 5020, 720, 1000, 240, u"Quantita'", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantità", 5020, 10, 1000, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblImponibile", 6080, 720, 1300, 240, u"Imponibile", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImponibile", 6080, 10, 1300, 240, u"Imponibile", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblPercentualeImponibile", 7440, 720, 700, 240, u"%", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtPercentualeImponibile", 7440, 10, 700, 240, u"PercentualeImponibile", p::dsRight | p::dsPercent},
    {u"SectionTitle", K::Label, u"lblImportoIVA", 8200, 720, 1200, 240, u"Importo IVA", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImportoIVA", 8200, 10, 1200, 240, u"ImportoIVA", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblIva", 9460, 720, 1600, 240, u"IVA", p::dsBold},
    {u"SectionDetail", K::Field, u"txtIva", 9460, 10, 1600, 240, u"Iva", 0},
    {u"SectionTitle", K::Line, u"linIntestazioni", 0, 990, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 11200, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 8200, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 5353, 40, 667, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 5020, 80, 1000, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linImponibile", 6513, 40, 867, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImponibile", 6080, 80, 1300, 240, u"Imponibile", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linImportoIVA", 8600, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoIVA", 8200, 80, 1200, 240, u"ImportoIVA", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drImponibileMagazzino_design

// Builds the report from the two tables and gives it to the caller, who owns it through the
// unique_ptr. Quantity, taxable amount and VAT amount are summed at the end, while the percentage
// column has neither line nor sum. The sums name the same data columns as the detail fields, so a
// renamed column has to change in both rows.
std::unique_ptr<printing::BandedReport> drImponibileMagazzino()
{
    using namespace drImponibileMagazzino_design;
    // The tables go in as whole arrays with no row count beside them, so a row can be added
    // without touching this call. The unqualified names resolve through the using directive, which
    // is kept inside the function: at namespace scope, kSections would become ambiguous between
    // layouts built together.
    return printing::BandedReport::fromDesign(QStringLiteral("drImponibileMagazzino"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
