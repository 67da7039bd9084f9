#pragma once

// The acquisition dialogs of the library's own: the device selection, the
// pre-scan item selection, the item properties and the transfer with its
// progress. Each is modal over the active window.

#include "kestrel_forms/devices/imaging/SaneDevices.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace modWIAScripting {
class WiaDevice;
class WiaItem;
}

namespace kforms::imaging {

/// One device as the selection dialog lists it.
struct DeviceChoice {
    QString id;
    QString description;    // vendor and model
    int32_t type = 1;
};

/// The chosen device's identifier; nothing when the user cancels.
std::optional<QString> ShowSelectDevice(const std::vector<DeviceChoice> &devices);
/// A preview of the device's bed; true when the user confirms the item.
bool ShowSelectItems(modWIAScripting::WiaDevice &device);
/// The item's properties edited; true when the user confirms (the values
/// are then on the item), false on cancel.
bool ShowItemProperties(modWIAScripting::WiaItem &item);
/// The picture scanned with a progress window the user may cancel
/// (nothing then); a device failure is thrown.
std::optional<QImage> ShowTransfer(modWIAScripting::WiaItem &item);

} // namespace kforms::imaging
