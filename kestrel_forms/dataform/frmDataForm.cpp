#include "kestrel_forms/dataform/frmDataForm.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

namespace {
const QString kClass = QStringLiteral("frmDataForm");

frmDataForm::Maker &maker()
{
    static frmDataForm::Maker m;
    return m;
}
} // namespace

frmDataForm *frmDataForm::Create() { return maker() ? maker()() : new frmDataForm(); }

void frmDataForm::setMaker(Maker m) { maker() = std::move(m); }

frmDataForm::frmDataForm(QWidget *owner) : ui::Form(owner) { setObjectName(kClass); }

frmDataForm::~frmDataForm() = default;

com::Variant frmDataForm::AddRow(std::shared_ptr<clsDataSource> &, const com::Variant &)
{
    raiseNotAvailable(kClass, QStringLiteral("AddRow"));
}

com::Variant frmDataForm::EditRow(std::shared_ptr<clsDataSource> &, bool, const QString &, bool)
{
    raiseNotAvailable(kClass, QStringLiteral("EditRow"));
}

void frmDataForm::ShowRow(std::shared_ptr<clsDataSource> &, bool, bool)
{
    raiseNotAvailable(kClass, QStringLiteral("ShowRow"));
}

} // namespace kforms
