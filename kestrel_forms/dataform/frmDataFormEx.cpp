#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

namespace {
const QString kClass = QStringLiteral("frmDataFormEx");

frmDataFormEx::Maker &maker()
{
    static frmDataFormEx::Maker m;
    return m;
}
} // namespace

frmDataFormEx *frmDataFormEx::Create() { return maker() ? maker()() : new frmDataFormEx(); }

void frmDataFormEx::setMaker(Maker m) { maker() = std::move(m); }

bool frmDataFormEx::Available() { return bool(maker()); }

frmDataFormEx::frmDataFormEx(QWidget *owner) : ui::Form(owner) { setObjectName(kClass); }

frmDataFormEx::~frmDataFormEx() = default;

com::Variant frmDataFormEx::AddRow(std::shared_ptr<clsDataSource> &, QWidget *&, bool, bool, const com::Variant &)
{
    raiseNotAvailable(kClass, QStringLiteral("AddRow"));
}

com::Variant frmDataFormEx::EditRow(std::shared_ptr<clsDataSource> &, bool, const QString &, bool, QWidget *&, bool,
                                    bool)
{
    raiseNotAvailable(kClass, QStringLiteral("EditRow"));
}

com::Variant frmDataFormEx::EditRowFields(std::shared_ptr<clsDataSource> &, const QString &, const QString &,
                                          const QString &, const QString &, const QString &, bool, bool,
                                          const QString &, bool, QWidget *&)
{
    raiseNotAvailable(kClass, QStringLiteral("EditRowFields"));
}

void frmDataFormEx::ShowRow(std::shared_ptr<clsDataSource> &, bool, bool, QWidget *&, bool, bool)
{
    raiseNotAvailable(kClass, QStringLiteral("ShowRow"));
}

} // namespace kforms
