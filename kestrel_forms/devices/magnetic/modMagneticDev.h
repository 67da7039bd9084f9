#pragma once

// The card device settings of the process (per-user section
// "MagneticDevParam" of application "KestrelForm"), the configured driver,
// and the code filter every code read or typed goes through.
//
//     modMagneticDev::LoadMagneticDevParam();
//     if (modMagneticDev::InitMagneticDevice(false) && modMagneticDev::CurrentDevice())
//         modMagneticDev::CurrentDevice()->NewSession(events);
//     QString code = modMagneticDev::CheckCardCode(u"%P10042?"_s, u"P1"_s, false);   // "0042"
//
// Device types: 0 MSR 106, 1 MSR 206 HL at high coercivity, 2 the same at
// low coercivity, 9999 a reader that types into the keyboard (no driver).
// The filter is a VBScript function CodeFilter(code) returning the code to
// use; an empty result rejects the code.

#include <QString>

#include <cstdint>
#include <memory>

class clsDatabase;

namespace serial {
class MSComm;
}

namespace kforms {
class itfMagneticCard;
}

namespace modMagneticDev {

inline constexpr int32_t kKeyboardEmulation = 9999;

/// The settings as loaded, and as the options window leaves them.
struct MagneticDevParam {
    int32_t Type = kKeyboardEmulation;
    int16_t COMPortNumber = 1;
    QString COMPortParam = QStringLiteral("9600,n,8,1");
    QString VBFilterScript;
    /// The keyboard reader's kind: 0 barcode, 1 magnetic card.
    int16_t KeyEmulation = 0;
};
MagneticDevParam &Param();

/// The filter script a new installation starts with: every code unchanged.
QString DefaultFilterScript();

/// Reads the five settings; a missing one takes its default. A KeyEmulation
/// that is not a number raises 13.
void LoadMagneticDevParam();
/// Writes them and drops the loaded filter, so the next code runs the saved one.
void SaveMagneticDevParam();

/// Releases the current device (closing its port); unless `releaseOnly`,
/// creates the configured one. False for a type it does not know. The
/// driver's errors (a port the serial control refuses) reach the caller.
bool InitMagneticDevice(bool releaseOnly);
/// The device InitMagneticDevice created; null for none.
kforms::itfMagneticCard *CurrentDevice();
/// Whether the configured device can write: never without a port; a device
/// made only to ask is released again.
bool DeviceSupportWrite();

/// The code through CodeFilter of `script`, or of the stored script when
/// `script` is empty (kept loaded between codes). A script that fails is
/// shown to the user and rejects the code (empty result).
QString RunCodeFilter(const QString &code, const QString &script);
/// The filtered code, without a start ("%" ";") and end ("?" "_") character,
/// reversed when `unscramble` and one of them was there, and without the
/// required prefix (compared without regard to case); empty when rejected.
QString CheckCardCode(const QString &code, const QString &requiredPrefix, bool unscramble);

/// The archive registered with the forms library, whose user's level a
/// card write checks; nothing in the library registers one.
std::shared_ptr<clsDatabase> &RegisteredDatabase();

/// Drops what waits in the port's input.
void FlushCommInput(serial::MSComm &comm);

} // namespace modMagneticDev
