#pragma once

// The program's fixed list layouts, each made from its design table (one
// file each). FixedLayouts.h keeps their single instances.

#include "printing/BandedReport.h"

#include <memory>

namespace quorvik::layouts {

std::unique_ptr<printing::BandedReport> drClientiFornitori();
std::unique_ptr<printing::BandedReport> drArticoli();
std::unique_ptr<printing::BandedReport> drArticoliLiberi();
std::unique_ptr<printing::BandedReport> drArticoliFornitore();
std::unique_ptr<printing::BandedReport> drInventarioMagazzino();
std::unique_ptr<printing::BandedReport> drImponibileMagazzino();
std::unique_ptr<printing::BandedReport> drRiepilogoArticoli();
std::unique_ptr<printing::BandedReport> drForniture();
std::unique_ptr<printing::BandedReport> drVendite();
std::unique_ptr<printing::BandedReport> drCorrispettivi();
std::unique_ptr<printing::BandedReport> drCorrispettiviDettagli();
std::unique_ptr<printing::BandedReport> drArticoliVenduti();
std::unique_ptr<printing::BandedReport> drImponibileVendite();
std::unique_ptr<printing::BandedReport> drPrimanota();
std::unique_ptr<printing::BandedReport> drListaRiBa();

} // namespace quorvik::layouts
