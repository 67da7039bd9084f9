// The bank receipts (Ri.Ba.) list: the company's header with its logo, one
// framed block per instalment, the total and the count at the end.

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

namespace quorvik::layouts {

// Each layout's tables in a namespace of its own: the files are built together.
namespace drListaRiBa_design {

namespace p = printing;
using K = p::ControlKind;

// The detail band is one framed block per row. The frame runs from 60 to 60 + 1880 = 1940 in a
// band of 2000, so two blocks that follow each other are 120 apart. Inside it the debtor's rows
// step by 245, from 400 to 1625, and the last ends at 1865, still within the frame; one more row
// would need a taller frame and a taller band. In the page title, six lines of 235 make 1410,
// exactly the logo's height, and the rule follows at 1480.
const p::SectionRow kSections[] = {
    {u"ReportHeader", p::BandKind::ReportHeader, 0, false},
    {u"PageTitle", p::BandKind::PageHeader, 1540, false},
    {u"Detail", p::BandKind::Detail, 2000, true},
    {u"PageFooter", p::BandKind::PageFooter, 360, false},
    {u"ReportFooter", p::BandKind::ReportFooter, 900, false},
};

// section, kind, name, left, top, width, height, caption or column, style
const p::ControlRow kControls[] = {
    {u"PageTitle", K::Image, u"imgLogo", 0, 0, 2085, 1410, nullptr, 0},
    {u"PageTitle", K::Label, u"lblName", 2300, 0, 8800, 235, u"", p::dsBold | p::dsLarge},
    {u"PageTitle", K::Label, u"lblAddress", 2300, 235, 8800, 235, u"", 0},
    {u"PageTitle", K::Label, u"lblCity", 2300, 470, 8800, 235, u"", 0},
    {u"PageTitle", K::Label, u"lblTel", 2300, 705, 8800, 235, u"", 0},
    {u"PageTitle", K::Label, u"lblDetails", 2300, 940, 8800, 235, u"", 0},
    {u"PageTitle", K::Label, u"lblInternet", 2300, 1175, 8800, 235, u"", 0},
    {u"PageTitle", K::Line, u"linTitolo", 0, 1480, 11100, 0, nullptr, 0},
    {u"Detail", K::Shape, u"shpRiBa", 0, 60, 11100, 1880, nullptr, p::dsFramed},
    {u"Detail", K::Label, u"lblImporto", 100, 120, 1900, 240, u"IMPORTO", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtImporto", 100, 400, 1900, 240, u"Importo", p::dsCenter | p::dsBold | p::dsMoney},
    {u"Detail", K::Label, u"lblScadenza", 2100, 120, 1700, 240, u"SCADENZA", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtDataScadenza", 2100, 400, 1700, 240, u"DataScadenza", p::dsCenter | p::dsDate},
    {u"Detail", K::Field, u"txtBancaPropriaRiBa", 100, 760, 3700, 240, u"BancaPropriaRiBa", 0},
    {u"Detail", K::Label, u"lblDebitore", 4000, 120, 7000, 240, u"RIFERIMENTI  DEBITORE", p::dsCenter | p::dsBold},
    {u"Detail", K::Label, u"lblCliente", 4000, 400, 900, 240, u"DEB.", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtCliente", 4950, 400, 6050, 240, u"Cliente", p::dsCenter},
    {u"Detail", K::Label, u"lblIndirizzo", 4000, 645, 900, 240, u"IND.", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtIndirizzo", 4950, 645, 6050, 240, u"Indirizzo", p::dsCenter},
    {u"Detail", K::Label, u"lblLocalità", 4000, 890, 900, 240, u"CITTA'", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtLocalità", 4950, 890, 6050, 240, u"Località", p::dsCenter},
    {u"Detail", K::Label, u"lblPartitaIVA", 4000, 1135, 900, 240, u"P.IVA", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtPartitaIVA", 4950, 1135, 6050, 240, u"PartitaIVA", p::dsCenter},
    {u"Detail", K::Label, u"lblBanca", 4000, 1380, 900, 240, u"B.A.", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtBanca", 4950, 1380, 6050, 240, u"Banca", p::dsCenter},
    {u"Detail", K::Label, u"lblFattura", 4000, 1625, 900, 240, u"FATT.", p::dsCenter | p::dsBold},
    {u"Detail", K::Field, u"txtFattura", 4950, 1625, 6050, 240, u"Fattura", p::dsCenter},
    {u"PageFooter", K::Label, u"lblPag", 8900, 60, 500, 240, u"Pag.", 0},
    {u"PageFooter", K::Label, u"lblPaginaN", 9400, 60, 700, 240, u"%p", p::dsRight},
    {u"PageFooter", K::Label, u"lblBarra", 10150, 60, 200, 240, u"/", p::dsCenter},
    {u"PageFooter", K::Label, u"lblPagineN", 10400, 60, 700, 240, u"%P", 0},
    {u"ReportFooter", K::Label, u"lblTotale", 100, 120, 1900, 240, u"TOTALE", p::dsCenter | p::dsBold},
    {u"ReportFooter", K::Sum, u"fnImporto", 100, 400, 1900, 240, u"Importo", p::dsCenter | p::dsBold | p::dsMoney},
    {u"ReportFooter", K::Label, u"lblNumeroRiBa", 2300, 120, 2000, 240, u"NUMERO RI.BA.", p::dsCenter | p::dsBold},
    {u"ReportFooter", K::Count, u"fnConteggio", 2300, 400, 2000, 240, nullptr, p::dsCenter | p::dsBold},
    {u"ReportFooter", K::Label, u"lblFirma", 6000, 120, 5000, 240, u"DATA E FIRMA", p::dsCenter | p::dsBold},
    {u"ReportFooter", K::Label, u"lblLineaFirma", 6000, 600, 5000, 240, u"________________________________________", p::dsCenter},
};

} // namespace drListaRiBa_design

// Hands the caller a new owner of the report. The amount is shown in each block and added up in
// the footer from the same column, Importo, while the number of receipts is a plain count with no
// column. The footer's signature line ends at 600 + 240 = 840, inside the band's 900.
std::unique_ptr<printing::BandedReport> drListaRiBa()
{
    using namespace drListaRiBa_design;
    // The page number is made of four labels and not one: the current page is right aligned up to
    // 10100, the slash is centred from 10150 to 10350 and the number of pages starts at 10400. The
    // digits thus stay close to the slash whatever their count, and the three must be moved
    // together.
    return printing::BandedReport::fromDesign(QStringLiteral("drListaRiBa"), kSections, kControls, 1);
}

} // namespace quorvik::layouts
