#pragma once

// The MSR 106 series card reader-writer (low coercivity), in the device's
// text commands: the card text travels as plain characters on track 1, the
// device adding and returning the track's start and end characters.

#include "kestrel_forms/devices/magnetic/MagneticSerialDriver.h"

namespace kforms {

class clsMSR106 final : public MagneticSerialDriver {
public:
    clsMSR106() = default;
    QString ModelDescription() const override;

protected:
    QByteArray cardFrame(const QString &cardText) const override;
    QByteArray readCommand() const override { return "r"; }
    QByteArray writeCommand() const override { return "w"; }
    void parseTrack(const QByteArray &block, bool scramble, QString &id, QString &data) const override;
};

} // namespace kforms
