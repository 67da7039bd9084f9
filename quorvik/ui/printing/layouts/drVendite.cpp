// The sales of the view: date, amount, customer, document and notes; the
// amounts' sum and the count at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drVendite_design {

namespace p = printing;
using K = p::ControlKind;

const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"Title", p::BandKind::PageHeader, 1020, false},
    {u"Detail", p::BandKind::Detail, 270, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 680, false},
};

// section, kind, name, left, top, width, height, caption or column, style;
// the document's type is given the room of its longest names ("SCONTRINO
// NON FISCALE"), the sale's number needs little.
const p::ControlRow kControls[] = {
    {u"Title", K::Label, u"lblTitolo", 0, 0, 7700, 360, u"%i", p::dsBold | p::dsLarge},
    {u"Title", K::Label, u"lblPagina", 7900, 0, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"Title", K::Label, u"lblData", 0, 420, 10900, 240, u"Data", p::dsItalic},
    {u"Title", K::Label, u"lblData", 0, 720, 1100, 240, u"Data", p::dsBold},
    {u"Detail", K::Field, u"txtData", 0, 10, 1100, 240, u"Data", p::dsDate},
    {u"Title", K::Label, u"lblImportoTotale", 1160, 720, 1300, 240, u"Imp. Vendita", p::dsRight | p::dsBold},
    {u"Detail", K::Field, u"txtImportoTotale", 1160, 10, 1300, 240, u"ImportoTotale", p::dsRight | p::dsMoney},
    {u"Title", K::Label, u"lblCliente", 2520, 720, 2700, 240, u"Cliente", p::dsBold},
    {u"Detail", K::Field, u"txtCliente", 2520, 10, 2700, 240, u"Cliente", 0},
    {u"Title", K::Label, u"lblTipoDocumento", 5280, 720, 1900, 240, u"Documento", p::dsBold},
    {u"Detail", K::Field, u"txtTipoDocumento", 5280, 10, 1900, 240, u"TipoDocumento", 0},
    {u"Detail", K::Field, u"txtNumero", 7240, 10, 900, 240, u"Numero", 0},
    {u"Title", K::Label, u"lblNote", 8200, 720, 2700, 240, u"Note", p::dsBold},
    {u"Detail", K::Field, u"txtNote", 8200, 10, 2700, 240, u"Note", 0},
    {u"Title", K::Line, u"linIntestazioni", 0, 990, 10900, 0, nullptr, 0},
    {u"PageFooter", K::Line, u"linPiede", 0, 30, 10900, 0, nullptr, 0},
    {u"PageFooter", K::Label, u"lblData", 0, 60, 1300, 240, u"%d", 0},
    {u"PageFooter", K::Label, u"lblOra", 1400, 60, 1300, 240, u"%T", 0},
    {u"PageFooter", K::Label, u"lblPaginaPiede", 7900, 60, 3000, 240, u"Pag. %p / %P", p::dsRight},
    {u"ReportFooter", K::Line, u"linImportoTotale", 1593, 40, 867, 0, nullptr, 0},
    {u"ReportFooter", K::Sum, u"fnImportoTotale", 1160, 80, 1300, 240, u"ImportoTotale", p::dsRight | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumero", 0, 380, 3300, 240, u"Numero delle vendite conteggiate:", p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 3360, 380, 900, 240, nullptr, p::dsBold},
};

} // namespace drVendite_design

std::unique_ptr<printing::BandedReport> drVendite()
{
    using namespace drVendite_design;
    return printing::BandedReport::fromDesign(QStringLiteral("drVendite"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
