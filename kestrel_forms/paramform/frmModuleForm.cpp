#include "kestrel_forms/paramform/frmModuleForm.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

frmModuleForm::frmModuleForm(QWidget *owner) : ui::Form(owner) { setObjectName(QStringLiteral("frmModuleForm")); }

frmModuleForm::~frmModuleForm() = default;

QObject *frmModuleForm::AddField(const QString &, int16_t, bool, const com::Variant &)
{
    raiseNotAvailable(QStringLiteral("frmModuleForm"), QStringLiteral("AddField"));
}

bool frmModuleForm::ShowModuleForm(const QString &, const QString &, bool, QObject *&, bool, bool)
{
    raiseNotAvailable(QStringLiteral("frmModuleForm"), QStringLiteral("ShowModuleForm"));
}

com::Variant frmModuleForm::GetValues() { raiseNotAvailable(QStringLiteral("frmModuleForm"), QStringLiteral("GetValues")); }

} // namespace kforms
