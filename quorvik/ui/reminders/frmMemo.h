#pragma once

// The reminders window. Not available yet: loading it (hidden, as the
// session start does) starts no reminder timer.

#include "ui/runtime/Form.h"

namespace quorvik {

class frmMemo final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMemo(QWidget *owner = nullptr);
    ~frmMemo() override;
};

} // namespace quorvik
