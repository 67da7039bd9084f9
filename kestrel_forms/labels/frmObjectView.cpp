// The object view window of label printing, as the report page object
// reaches it to print an outside component. Hosting components by their
// class name comes with label printing; until then the window's creation
// fails the way the window reports a failure: a message box with the
// error's description, and no component.

#include "kestrel_forms/common/NotAvailable.h"

#include "printing/ObjectView.h"

#include "com/ComError.h"
#include "ui/runtime/Prompts.h"

namespace kforms {

namespace {

class frmObjectView final : public printing::itfObjectView {
public:
    com::DispatchPtr SetObject(const QString &, const QString &, const QString &, bool, bool) override
    {
        try {
            raiseNotAvailable(QStringLiteral("frmObjectView"), QStringLiteral("SetObject"));
        } catch (const com::ComError &e) {
            ui::MsgBox(e.description());
        }
        return nullptr;
    }
    void SizeToPage(double, double) override {}
    void ShowModal() override {}
    void Unload() override {}
};

// Registered when the forms library loads: the print library never links it.
const bool registered = [] {
    printing::setObjectView(std::make_shared<frmObjectView>());
    return true;
}();

} // namespace

} // namespace kforms
