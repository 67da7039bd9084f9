// The warehouse summary: stock value, quantities and amounts moved,
// bought and sold, under their group headings.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drRiepilogoArticoli_design {

namespace p = printing;
using K = p::ControlKind;

// The page header is stacked in steps: title to 567, details from 627 to 867, group headings from
// 927 to 1167, column captions from 1197 to 1437, the rule at 1467 and the band's end at 1497. A
// change to one height shifts those below it. A group heading spans its two columns and the gap
// between them: 1400 + 60 + 1400 = 2860 over the stock value, 1200 + 60 + 1200 = 2460 over the
// quantities moved. The digits in a group label's name are its left position.
const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"SectionTitle", p::BandKind::PageHeader, 1497, false},
    {u"SectionDetail", p::BandKind::Detail, 270, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"SectionTitle", K::Label, u"lblTitolo", 0, 0, 16280, 567, u"%i", p::dsBold | p::dsTitle},
    {u"SectionTitle", K::Label, u"OptionalDetailInfo", 0, 627, 16280, 240, u"OptionalDetailInfo", p::dsItalic},
    {u"SectionTitle", K::Label, u"lblGruppo7980", 7980, 927, 2860, 240, u"Valore Magazzino", p::dsCenter | p::dsBold | p::dsGrey},
    {u"SectionTitle", K::Label, u"lblGruppo10900", 10900, 927, 2460, 240, u"Quantità Movimentate", p::dsCenter | p::dsBold | p::dsGrey},
    {u"SectionTitle", K::Label, u"lblGruppo13420", 13420, 927, 2860, 240, u"Importi Movimentati", p::dsCenter | p::dsBold | p::dsGrey},
    {u"SectionTitle", K::Label, u"lblCodice", 0, 1197, 1500, 240, u"Codice", p::dsBold},
    {u"SectionDetail", K::Field, u"txtCodice", 0, 10, 1500, 240, u"Codice", 0},
    {u"SectionTitle", K::Label, u"lblDescrizione", 1560, 1197, 5200, 240, u"Descrizione", p::dsBold},
    {u"SectionDetail", K::Field, u"txtDescrizione", 1560, 10, 5200, 240, u"Descrizione", 0},
    {u"SectionTitle", K::Label, u"lblQuantità", 6820, 1197, 1100, 240, u"Giacenza", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantità", 6820, 10, 1100, 240, u"Quantità", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblValoreAcquisto", 7980, 1197, 1400, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtValoreAcquisto", 7980, 10, 1400, 240, u"ValoreAcquisto", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblValoreVendita", 9440, 1197, 1400, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtValoreVendita", 9440, 10, 1400, 240, u"ValoreVendita", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblQuantitàCarichi", 10900, 1197, 1200, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantitàCarichi", 10900, 10, 1200, 240, u"QuantitàCarichi", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblQuantitàScarichi", 12160, 1197, 1200, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtQuantitàScarichi", 12160, 10, 1200, 240, u"QuantitàScarichi", p::dsRight | p::dsQuantity},
    {u"SectionTitle", K::Label, u"lblImportoCarichi", 13420, 1197, 1400, 240, u"Acquisto", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImportoCarichi", 13420, 10, 1400, 240, u"ImportoCarichi", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Label, u"lblImportoScarichi", 14880, 1197, 1400, 240, u"Vendita", p::dsRight | p::dsBold},
    {u"SectionDetail", K::Field, u"txtImportoScarichi", 14880, 10, 1400, 240, u"ImportoScarichi", p::dsRight | p::dsMoney},
    {u"SectionTitle", K::Line, u"linIntestazioni", 0, 1467, 16280, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 16280, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 13280, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linQuantità", 7186, 40, 734, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantità", 6820, 80, 1100, 240, u"Quantità", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linValoreAcquisto", 8446, 40, 934, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnValoreAcquisto", 7980, 80, 1400, 240, u"ValoreAcquisto", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linValoreVendita", 9906, 40, 934, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnValoreVendita", 9440, 80, 1400, 240, u"ValoreVendita", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linQuantitàCarichi", 11300, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantitàCarichi", 10900, 80, 1200, 240, u"QuantitàCarichi", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linQuantitàScarichi", 12560, 40, 800, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnQuantitàScarichi", 12160, 80, 1200, 240, u"QuantitàScarichi", p::dsRight | p::dsBold | p::dsQuantity},
    {u"ReportFooter", K::Line, u"linImportoCarichi", 13886, 40, 934, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoCarichi", 13420, 80, 1400, 240, u"ImportoCarichi", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linImportoScarichi", 15346, 40, 934, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoScarichi", 14880, 80, 1400, 240, u"ImportoScarichi", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 2400, 240, u"Numero degli articoli:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2460, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drRiepilogoArticoli_design

// Gives the caller a report it owns. The captions Acquisto and Vendita each occur three times,
// under stock value, quantities moved and amounts moved, so only the group heading above tells
// them apart; the control names and data columns do differ. Moving a column out of its group would
// therefore change what its caption means to the reader. The seven numeric columns, from the stock
// on hand to the amounts sold, are each summed in the footer from the column their detail field
// prints.
std::unique_ptr<printing::BandedReport> drRiepilogoArticoli()
{
    using namespace drRiepilogoArticoli_design;
    // The last argument is 2 here, where the other layouts pass 1; this one is also the widest,
    // its last column ending at 14880 + 1400 = 16280 against 11200 or less in the others. The
    // title, the details, both rules and the page label in the footer are laid out to that same
    // right edge, the label as 13280 + 3000, so a change of width has to reach them all.
    return printing::BandedReport::fromDesign(QStringLiteral("drRiepilogoArticoli"), kSections, kControls, 2);
}

} // namespace quorvik::layouts
