/*
 * Turns a register's Type into a driver object and the kind of parameters that driver takes. Both
 * public functions look the Type up in the same constant table, so the two answers come from one
 * row. A Type without a row gives None from one and a null pointer from the other.
 */
#include "quorvik/fiscal/FiscalDrivers.h"

#include "quorvik/fiscal/printf/clsRCHPrintf.h"
#include "quorvik/fiscal/serialdrivers/clsCRF4600.h"
#include "quorvik/fiscal/serialdrivers/clsDSProgress.h"
#include "quorvik/fiscal/serialdrivers/clsEllisse.h"
#include "quorvik/fiscal/serialdrivers/clsEllisseExt.h"
#include "quorvik/fiscal/serialdrivers/clsOmegaSAX.h"
#include "quorvik/fiscal/serialdrivers/clsSWEDA.h"
#include "quorvik/fiscal/serialdrivers/clsSaremaXonXoff.h"
#include "quorvik/fiscal/vendor/clsOlivettiELA.h"
#include "quorvik/fiscal/vendor/clsRCHG1200.h"
#include "quorvik/fiscal/vendor/clsRCHNucleo.h"
#include "quorvik/fiscal/vendor/clsSID.h"

#include <functional>

namespace quorvik {

namespace {

struct Model {
    int32_t type;
    FiscalParameters parameters;
    std::function<std::shared_ptr<itfFiscalPrinter>()> make;
};

// Gives every driver the same signature, so the table can hold them side by side. Driver must
// derive from itfFiscalPrinter and be constructible without arguments; its port settings are not
// passed here.
template <class Driver> std::shared_ptr<itfFiscalPrinter> make() { return std::make_shared<Driver>(); }

// Filled at program start because std::function needs construction at run time, so a lookup from
// another file's static initialiser may come too early.
const Model kModels[] = {
    {0, FiscalParameters::PortAndText, make<clsCRF4600>},
    {1, FiscalParameters::RCHCodes, make<clsRCHG600>},
    {2, FiscalParameters::RCHCodes, make<clsRCHG1200>},
    {3, FiscalParameters::PortAndText, make<clsEllisse>},
    {4, FiscalParameters::PortAndText, make<clsEllisseExt>},
    {5, FiscalParameters::PortAndText, make<clsSID>},
    {6, FiscalParameters::PortOnly, make<clsRCHNucleo>},
    {7, FiscalParameters::PortAndText, make<clsOmegaSAX>},
    {8, FiscalParameters::PortAndText, make<clsDSProgress>},
    // The G2000 is driven as the G1200.
    {9, FiscalParameters::RCHCodes, make<clsRCHG1200>},
    {10, FiscalParameters::PortAndText, make<clsSaremaXonXoff>},
    {11, FiscalParameters::PortAndText, make<clsSWEDA>},
    {12, FiscalParameters::PortAndText, make<clsOlivettiELA>},
    {13, FiscalParameters::PortAndText, make<clsRCHPrintf>},
    {14, FiscalParameters::PortAndText, make<clsRCHOnda>},
};

const Model *find(int32_t type)
{
    // Matches the type field, not the position, so rows may be reordered; with a repeated Type the
    // first row would win.
    for (const Model &m : kModels)
        if (m.type == type) return &m;
    return nullptr;
}

} // namespace

FiscalParameters fiscalParametersOf(int32_t type)
{
    const Model *m = find(type);
    return m ? m->parameters : FiscalParameters::None;
}

std::shared_ptr<itfFiscalPrinter> makeFiscalDriver(int32_t type)
{
    const Model *m = find(type);
    if (!m) return nullptr;
    return m->make();
}

} // namespace quorvik
