#pragma once

// The MSR 206 HL series card reader-writer in its raw mode: the driver
// turns the card text into track 1's bits itself (characters of 6 bits with
// odd parity, start and end characters, a check character) and back, and
// sets high or low coercivity and 8 bits per character at every session.
//
// The track-1 alphabet holds the 64 characters from blank to "_" by their
// byte value minus 20 hex, except "@" (12), "," (13) and "-" (32); lower-case
// letters are not in it. Written bits are packed from each byte's lowest
// bit; the device gives them back on a read from each byte's highest.

#include "kestrel_forms/devices/magnetic/MagneticSerialDriver.h"

namespace kforms {

class clsMSR206HL final : public MagneticSerialDriver {
public:
    clsMSR206HL() = default;

    /// Opens the session and programs coercivity and 8 bits per character,
    /// waiting for each; a refusal or silence is raised.
    void NewSession(std::shared_ptr<clsMagneticCardEvents> events) override;
    void EndSession() override;
    /// Port, settings, and True for low coercivity.
    void SetParameters(const std::vector<com::Variant> &parameters) override;
    QString ModelDescription() const override;

    /// A copy with every character outside the alphabet made a blank.
    static QString SubstInvalidCharsForTrack1(const QString &text);
    /// The track bytes of the text framed by `startChar` and `endChar`, with
    /// the check character; a character outside the alphabet goes as "_".
    static QByteArray AsciiToHexForTrack1(const QString &text, QChar startChar, QChar endChar);
    /// The text of track bytes read back, without the start character and
    /// cut before the end character; codes of seven or eight digits are
    /// completed as the cards of the system carry them.
    static QString HexToAsciiFromTrack1(const QByteArray &bytes, QChar startChar, QChar endChar);

protected:
    QByteArray cardFrame(const QString &cardText) const override;
    QByteArray readCommand() const override { return "m"; }
    QByteArray writeCommand() const override { return "n"; }
    void parseTrack(const QByteArray &block, bool scramble, QString &id, QString &data) const override;
    void takeOtherAnswer(Operation operation, const QByteArray &answer) override;

private:
    bool m_lowCoercivity = false;
};

} // namespace kforms
