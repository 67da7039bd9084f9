#pragma once

// The card window ("Carta Magnetica"): reads a customer code from a card,
// or writes a code and its points on one, through the configured device,
// without waiting on it: the device's outcome, recorded by its receive
// event, is acted on by a 500 ms tick (the code accepted and the window
// closed, or "Riprovare..." and the operation started again). A reader that
// types into the keyboard fills a hidden entry box wherever the focus is;
// Enter, or a blank after two characters, ends the code. Every code goes
// through the filter script and the prefix check.
//
//     modMagneticDev::LoadMagneticDevParam();
//     kforms::frmMagneticDev dlg;
//     QString code = dlg.ReadCode(owner, u"P1"_s, false, -2, {});   // "" when none
//     bool written = dlg.WriteCode(owner, u"0042"_s, u"P1"_s, u"15"_s, false, 1);

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;

namespace ui {
class TimerControl;
}

namespace kforms {

class clsMagneticCardEvents;

class frmMagneticDev final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMagneticDev(QWidget *owner = nullptr);
    ~frmMagneticDev() override;

    /// Shows the window until a code is accepted or the user cancels; the
    /// code without its prefix, empty when none. The reader type is -1 for
    /// a barcode keyboard reader, 0 for a card one, -2 for the configured.
    QString ReadCode(QWidget *frmParent, const QString &p_strRequiredCodePrefix, bool p_blnCrypt,
                     int32_t p_blnBarcodeReaderType, const QString &p_strMessage);
    /// Shows the window until the device wrote the card (True) or the user
    /// cancels. A user below `p_UALevelForWrite` of the registered archive,
    /// or a device that cannot write, is told and nothing is shown.
    bool WriteCode(QWidget *frmParent, const QString &p_strCode, const QString &p_strCodePrefix,
                   const QString &p_strPoints, bool p_blnCrypt, int32_t p_UALevelForWrite);

    /// Filters and checks the code; on a rejection tells the user and asks
    /// for the code again.
    bool AcceptCode();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum PendingAction : int16_t { actNone = 0, actRead = 1, actWrite = 2 };

    bool keyboardEntry() const;
    void tryAgain();
    void startAction();
    void tmEvent_Timer();
    void txtKeyCode_KeyPress(int16_t &keyAscii);

    QLabel *lblMsg;
    QLabel *lblAction;
    QLabel *lblTryAgain;
    QLabel *imgMagnetic;
    QLabel *imgBarcode;
    QLineEdit *txtKeyCode;
    ui::TimerControl *tmEvent;

    QString m_code;
    QString m_points;
    bool m_outcome = false;
    PendingAction m_pending = actNone;
    QString m_prefix;
    bool m_scramble = false;
    bool m_enterTaken = false;
    std::shared_ptr<clsMagneticCardEvents> m_objMagneticEvents;
};

} // namespace kforms
