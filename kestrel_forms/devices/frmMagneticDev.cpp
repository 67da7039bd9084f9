/*
 * Lets both card windows be built and named, while loading the card settings, loading the options
 * window, and reading or writing a code each end in the not-available error. That error carries
 * the module or form name and the member called. The arguments of ReadCode and WriteCode are
 * unnamed, so nothing passed by reference is changed here.
 */
#include "kestrel_forms/devices/frmMagneticDev.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace modMagneticDev {

void LoadMagneticDevParam()
{
    kforms::raiseNotAvailable(QStringLiteral("modMagneticDev"), QStringLiteral("LoadMagneticDevParam"));
}

} // namespace modMagneticDev

namespace kforms {

frmMagneticOptions::frmMagneticOptions(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmMagneticOptions"));
}

frmMagneticOptions::~frmMagneticOptions() = default;

void frmMagneticOptions::Form_Load()
{
    raiseNotAvailable(QStringLiteral("frmMagneticOptions"), QStringLiteral("Form_Load"));
}

frmMagneticDev::frmMagneticDev(QWidget *owner) : ui::Form(owner) { setObjectName(QStringLiteral("frmMagneticDev")); }

frmMagneticDev::~frmMagneticDev() = default;

QString frmMagneticDev::ReadCode(QWidget *&, QString &, bool &, int32_t &, QString &)
{
    raiseNotAvailable(QStringLiteral("frmMagneticDev"), QStringLiteral("ReadCode"));
}

bool frmMagneticDev::WriteCode(QWidget *&, QString &, QString &, QString &, bool &, int32_t &)
{
    raiseNotAvailable(QStringLiteral("frmMagneticDev"), QStringLiteral("WriteCode"));
}

} // namespace kforms
