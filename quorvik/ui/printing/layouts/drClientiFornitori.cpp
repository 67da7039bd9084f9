// Customers, suppliers and carriers: name, address, town, VAT number,
// phones and code, a line across the page over each row.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drClientiFornitori_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 460, false},
    {u"PageHeader", p::BandKind::PageHeader, 300, false},
    {u"Detail", p::BandKind::Detail, 290, false},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 380, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"ReportHeader", K::Label, u"lblTitolo", 0, 0, 15160, 400, u"%i", p::dsBold | p::dsLarge},
    {u"PageHeader", K::Label, u"lblRagioneSociale", 0, 0, 3600, 240, u"Ragione Sociale", p::dsBold},
    {u"Detail", K::Field, u"txtRagioneSociale", 0, 30, 3600, 240, u"RagioneSociale", 0},
    {u"PageHeader", K::Label, u"lblIndirizzo", 3660, 0, 3400, 240, u"Indirizzo", p::dsBold},
    {u"Detail", K::Field, u"txtIndirizzo", 3660, 30, 3400, 240, u"Indirizzo", 0},
    {u"PageHeader", K::Label, u"lblCittà", 7120, 0, 2200, 240, u"Città", p::dsBold},
    {u"Detail", K::Field, u"txtCittà", 7120, 30, 2200, 240, u"Città", 0},
    {u"PageHeader", K::Label, u"lblPartitaIva", 9380, 0, 1500, 240, u"Partita IVA", p::dsBold},
    {u"Detail", K::Field, u"txtPartitaIva", 9380, 30, 1500, 240, u"PartitaIva", 0},
    {u"PageHeader", K::Label, u"lblTelefono", 10940, 0, 1500, 240, u"Telefono", p::dsBold},
    {u"Detail", K::Field, u"txtTelefono", 10940, 30, 1500, 240, u"Telefono", 0},
    {u"PageHeader", K::Label, u"lblFax", 12500, 0, 1500, 240, u"Fax", p::dsBold},
    {u"Detail", K::Field, u"txtFax", 12500, 30, 1500, 240, u"Fax", 0},
    {u"PageHeader", K::Label, u"lblCodice", 14060, 0, 1100, 240, u"Codice", p::dsBold},
    {u"Detail", K::Field, u"txtCodice", 14060, 30, 1100, 240, u"Codice", 0},
    {u"PageHeader", K::Line, u"linIntestazioni", 0, 270, 15160, 0, nullptr, 0},
    {u"Detail", K::Line, u"linRiga", 0, 0, 15160, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblPag", 0, 60, 500, 240, u"Pag.", 0},
    {u"PageFooter", K::Label, u"lblPaginaN", 500, 60, 700, 240, u"%p", p::dsRight},
    {u"PageFooter", K::Label, u"lblBarra", 1250, 60, 200, 240, u"/", p::dsCenter},
    {u"PageFooter", K::Label, u"lblPagineN", 1500, 60, 700, 240, u"%P", 0},
    {u"PageFooter", K::Label, u"lblData", 13660, 60, 1500, 240, u"%d", p::dsRight},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 80, 1600, 240, u"Numero Totale:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 1660, 80, 900, 240, nullptr, p::dsBold},
};

} // namespace drClientiFornitori_design

std::unique_ptr<printing::BandedReport> drClientiFornitori()
{
    using namespace drClientiFornitori_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drClientiFornitori"), kSections, kControls, 2);
}

} // namespace quorvik::layouts
