#include "kestrel_forms/entry/frmControls.h"

#include "net/InetControl.h"
#include "ui/design/FormDesign.h"

namespace kforms {

namespace {

const ui::FormDesign kForm = {
    .Caption = "Controls Support Form",
    .Width = 1800,
    .Height = 1200,
    .ShowInTaskbar = false,
};

} // namespace

frmControls::frmControls(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmControls"));
    ui::buildForm(this, kForm, {});
    m_inet = new net::InetControl(this);
    m_inet->setObjectName(QStringLiteral("Inet"));
}

} // namespace kforms
