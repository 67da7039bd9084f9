#pragma once

// Magnetic card devices: their settings (section MagneticDevParam), the
// options window, and the reader and writer window. Not available yet: the
// members say so (error 113 of the forms library).

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>

namespace modMagneticDev {

/// Reads the card device settings into the module.
void LoadMagneticDevParam();

} // namespace modMagneticDev

namespace kforms {

/// The card device options window, shown modeless.
class frmMagneticOptions final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMagneticOptions(QWidget *owner = nullptr);
    ~frmMagneticOptions() override;

protected:
    void Form_Load() override;
};

/// The card reader and writer window.
class frmMagneticDev final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMagneticDev(QWidget *owner = nullptr);
    ~frmMagneticDev() override;

    /// The code read from a card.
    QString ReadCode(QWidget *&p_objOwnerForm, QString &p_strRequiredCodePrefix, bool &p_blnCrypt,
                     int32_t &p_nBarCodeReader, QString &p_strMessage);
    /// Writes the code on a card; True when written.
    bool WriteCode(QWidget *&p_objOwnerForm, QString &p_strCode, QString &p_strCodePrefix, QString &p_strPoints,
                   bool &p_blnCrypt, int32_t &p_nRequiredLevel);
};

} // namespace kforms
