#pragma once

// The about box, shown modally over the main window. Not available yet:
// showing it says so and no window opens.
//
//     quorvik::frmAbout about;
//     about.Show(ui::vbModal, mainWindow);

#include "quorvik/ui/common/NotYetAvailableForm.h"

namespace quorvik {

class frmAbout final : public NotYetAvailableForm {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner = nullptr);
    ~frmAbout() override;
};

} // namespace quorvik
