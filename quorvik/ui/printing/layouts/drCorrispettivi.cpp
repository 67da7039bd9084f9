// The receipts list: number, date, customer, taxable amount, VAT and
// total of each sale, with the totals at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drCorrispettivi_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"Title", p::BandKind::ReportHeader, 900, false},
    {u"PageHeader", p::BandKind::PageHeader, 300, false},
    {u"Detail", p::BandKind::Detail, 270, false},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 380, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"Title", K::Label, u"lblNumero", 0, 0, 11220, 500, u"Lista Corrispettivi", p::dsBold | p::dsTitle},
    {u"Title", K::Label, u"lblData", 0, 560, 11220, 240, u"Data", p::dsItalic},
    {u"PageHeader", K::Label, u"lblNumero", 0, 0, 700, 240, u"N°", p::dsBold},
    {u"Detail", K::Field, u"txtNumero", 0, 10, 700, 240, u"Numero", 0},
    {u"PageHeader", K::Label, u"lblData", 760, 0, 1100, 240, u"Data", p::dsBold},
    {u"Detail", K::Field, u"txtData", 760, 10, 1100, 240, u"Data", p::dsDate},
    {u"PageHeader", K::Label, u"lblCliente", 1920, 0, 2600, 240, u"Cliente", p::dsBold},
    {u"Detail", K::Field, u"txtCliente", 1920, 10, 2600, 240, u"Cliente", 0},
    {u"PageHeader", K::Label, u"lblImportoTotale", 4580, 0, 1300, 240, u"Imponibile", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtImportoTotale", 4580, 10, 1300, 240, u"ImportoTotale", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblImportoTotaleIva", 5940, 0, 1100, 240, u"Iva", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtImportoTotaleIva", 5940, 10, 1100, 240, u"ImportoTotaleIva", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblTotale", 7100, 0, 1300, 240, u"Totale", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtTotale", 7100, 10, 1300, 240, u"Totale", p::dsRight | p::dsMoney},
    {u"PageHeader", K::Label, u"lblTipoDocumento", 8460, 0, 1400, 240, u"Tipo Doc.", p::dsBold},
    {u"Detail", K::Field, u"txtTipoDocumento", 8460, 10, 1400, 240, u"TipoDocumento", 0},
    {u"PageHeader", K::Label, u"lblNote", 9920, 0, 1300, 240, u"Note", p::dsBold},
    {u"Detail", K::Field, u"txtNote", 9920, 10, 1300, 240, u"Note", 0},
    {u"PageHeader", K::Line, u"linIntestazioni", 0, 270, 11220, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblPag", 0, 60, 500, 240, u"Pag.", 0},
    {u"PageFooter", K::Label, u"lblPaginaN", 500, 60, 700, 240, u"%p", p::dsRight},
    {u"PageFooter", K::Label, u"lblBarra", 1250, 60, 200, 240, u"/", p::dsCenter},
    {u"PageFooter", K::Label, u"lblPagineN", 1500, 60, 700, 240, u"%P", 0},
    {u"ReportFooter", K::Line, u"linImportoTotale", 5013, 40, 867, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoTotale", 4580, 80, 1300, 240, u"ImportoTotale", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linImportoTotaleIva", 6306, 40, 734, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoTotaleIva", 5940, 80, 1100, 240, u"ImportoTotaleIva", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linTotale", 7533, 40, 867, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnTotale", 7100, 80, 1300, 240, u"Totale", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Line, u"linTotali", 0, 20, 11220, 0, nullptr, 0},
    {u"ReportFooter", K::Label, u"lblTotali", 0, 80, 2000, 240, u"TOTALI :", p::dsBold},
};

} // namespace drCorrispettivi_design

std::unique_ptr<printing::BandedReport> drCorrispettivi()
{
    using namespace drCorrispettivi_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drCorrispettivi"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
