#pragma once

// The reminders window. Not available yet: loading it (hidden, as the
// session start does) starts no reminder timer, and showing it (the menu
// "&Promemoria...") says that it is not available and opens no window.

#include "quorvik/ui/common/NotYetAvailableForm.h"

namespace quorvik {

class frmMemo final : public NotYetAvailableForm {
    Q_OBJECT
public:
    explicit frmMemo(QWidget *owner = nullptr);
    ~frmMemo() override;
};

} // namespace quorvik
