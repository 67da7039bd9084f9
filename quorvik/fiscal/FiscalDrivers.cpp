#include "quorvik/fiscal/FiscalDrivers.h"

#include "quorvik/fiscal/printf/clsRCHPrintf.h"
#include "quorvik/fiscal/serialdrivers/clsCRF4600.h"
#include "quorvik/fiscal/serialdrivers/clsDSProgress.h"
#include "quorvik/fiscal/serialdrivers/clsEllisse.h"
#include "quorvik/fiscal/serialdrivers/clsEllisseExt.h"
#include "quorvik/fiscal/serialdrivers/clsOmegaSAX.h"
#include "quorvik/fiscal/serialdrivers/clsSWEDA.h"
#include "quorvik/fiscal/serialdrivers/clsSaremaXonXoff.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <functional>

namespace quorvik {

namespace {

struct Model {
    int32_t type;
    FiscalParameters parameters;
    std::function<std::shared_ptr<itfFiscalPrinter>()> make;
};

// A model whose driver this program does not have yet.
std::function<std::shared_ptr<itfFiscalPrinter>()> pending(const char *name)
{
    return [name]() -> std::shared_ptr<itfFiscalPrinter> {
        throw com::ComError(modOSWinUtil::kObjectErrorBase, QStringLiteral("Quorvik"),
                            QStringLiteral("Il driver del registratore di cassa ") + QString::fromUtf8(name)
                                + QStringLiteral(" non è ancora disponibile."));
    };
}

template <class Driver> std::shared_ptr<itfFiscalPrinter> make() { return std::make_shared<Driver>(); }

const Model kModels[] = {
    {0, FiscalParameters::PortAndText, make<clsCRF4600>},
    {1, FiscalParameters::RCHCodes, pending("RCH G600")},
    {2, FiscalParameters::RCHCodes, pending("RCH G1200")},
    {3, FiscalParameters::PortAndText, make<clsEllisse>},
    {4, FiscalParameters::PortAndText, make<clsEllisseExt>},
    {5, FiscalParameters::PortAndText, pending("SID")},
    {6, FiscalParameters::PortOnly, pending("RCH Nucleo")},
    {7, FiscalParameters::PortAndText, make<clsOmegaSAX>},
    {8, FiscalParameters::PortAndText, make<clsDSProgress>},
    // The G2000 is driven as the G1200.
    {9, FiscalParameters::RCHCodes, pending("RCH G1200")},
    {10, FiscalParameters::PortAndText, make<clsSaremaXonXoff>},
    {11, FiscalParameters::PortAndText, make<clsSWEDA>},
    {12, FiscalParameters::PortAndText, pending("Olivetti ELA")},
    {13, FiscalParameters::PortAndText, make<clsRCHPrintf>},
    {14, FiscalParameters::PortAndText, make<clsRCHOnda>},
};

const Model *find(int32_t type)
{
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
