#include "kestrel_forms/devices/magnetic/clsMSR206HL.h"

#include "com/Runtime.h"

#include <QVarLengthArray>

namespace kforms {

namespace {

using namespace Qt::StringLiterals;

constexpr int kCodeBits = 6;
constexpr int kFrameBits = 7;
constexpr int kNotInAlphabet = 63;
// The length of track 1 travels in one byte.
constexpr qsizetype kMaxTrackBytes = 255;

// The character of each 6-bit code.
QChar alphabetChar(int code)
{
    switch (code) {
    case 12: return u'@';
    case 13: return u',';
    case 32: return u'-';
    default: return QChar(char16_t(0x20 + code));
    }
}

int codeOf(QChar c)
{
    for (int code = 0; code < 64; ++code)
        if (alphabetChar(code) == c) return code;
    return -1;
}

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString clsMSR206HL::ModelDescription() const { return u"MSR 206 HL Series (alta coercività)"_s; }

void clsMSR206HL::SetParameters(const std::vector<com::Variant> &parameters)
{
    MagneticSerialDriver::SetParameters(parameters);
    m_lowCoercivity = parameters.at(2).toBool();
}

void clsMSR206HL::NewSession(std::shared_ptr<clsMagneticCardEvents> events)
{
    MagneticSerialDriver::NewSession(std::move(events));
    SendCommand(m_lowCoercivity ? "y" : "x");
    WaitResponse(opWrite, true, false);
    if (m_status != u"0"_s)
        RaiseDeviceError(2, (m_lowCoercivity ? u"Impostazione bassa coercività non riuscita, codice "_s
                                             : u"Impostazione alta coercività non riuscita, codice "_s) +
                                m_status);
    SendCommand("o\x08\x08\x08");
    WaitResponse(opBitsPerCharacter, true, false);
    if (m_status != u"0"_s) RaiseDeviceError(2, u"Impostazione 8 bit traccia 1 non riuscita, codice "_s + m_status);
}

void clsMSR206HL::EndSession()
{
    if (portOpen()) sendReset();
}

void clsMSR206HL::takeOtherAnswer(Operation operation, const QByteArray &answer)
{
    if (operation != opBitsPerCharacter) return;
    m_status = vb::fromAnsi(answer.mid(1, 1));
    m_success = m_status == u"0"_s;
}

QByteArray clsMSR206HL::cardFrame(const QString &cardText) const
{
    const QByteArray track = AsciiToHexForTrack1(cardText, u'%', u'?');
    if (track.size() > kMaxTrackBytes)
        RaiseDeviceError(2, u"Testo troppo lungo per la traccia 1 della carta (al massimo 288 caratteri)"_s);
    return QByteArray("\x1bs\x1b\x01") + char(track.size()) + track + QByteArray("\x1b\x02\x00\x1b\x03\x00?\x1c", 8);
}

void clsMSR206HL::parseTrack(const QByteArray &block, bool scramble, QString &id, QString &data) const
{
    id.clear();
    data.clear();
    if (!block.startsWith("\x1b\x01") || block.size() < 3) return;
    const int length = uint8_t(block[2]);
    if (length == 0) return;
    QString text = HexToAsciiFromTrack1(block.mid(3, length), u'%', u'?');
    if (scramble) std::reverse(text.begin(), text.end());
    SplitIdData(text, id, data);
}

QString clsMSR206HL::SubstInvalidCharsForTrack1(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (codeOf(c) < 0) c = u' ';
    return out;
}

QByteArray clsMSR206HL::AsciiToHexForTrack1(const QString &text, QChar startChar, QChar endChar)
{
    const QString framed = startChar + text + endChar;
    QVarLengthArray<bool, 512> bits;
    auto frame = [&bits](int code) {
        int ones = 0;
        for (int b = 0; b < kCodeBits; ++b) {
            const bool bit = (code >> b) & 1;
            ones += bit;
            bits.append(bit);
        }
        bits.append(ones % 2 == 0);
    };
    int check = 0;
    for (const QChar c : framed) {
        int code = codeOf(c);
        if (code < 0) code = kNotInAlphabet;
        check ^= code;
        frame(code);
    }
    frame(check);
    QByteArray out((bits.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] = char(uint8_t(out[i / 8]) | (1 << (i % 8)));
    return out;
}

QString clsMSR206HL::HexToAsciiFromTrack1(const QByteArray &bytes, QChar startChar, QChar endChar)
{
    QByteArray track = bytes;
    while (!track.isEmpty() && track.back() == '\0') track.chop(1);
    QString text;
    int code = 0, taken = 0;
    for (const char byte : track) {
        for (int b = 7; b >= 0; --b) {
            const int bit = (uint8_t(byte) >> b) & 1;
            if (taken < kCodeBits) code |= bit << taken;
            if (++taken == kFrameBits) {
                text += alphabetChar(code);
                code = 0;
                taken = 0;
            }
        }
    }
    if (text.startsWith(startChar)) text.remove(0, 1);
    if (const qsizetype end = text.indexOf(endChar); end >= 0) {
        text.truncate(end);
        if (text.size() == 7 && allDigits(text)) text += u'1';
        return text;
    }
    qsizetype firstOther = 0;
    while (firstOther < text.size() && allDigits(QStringView(text).mid(firstOther, 1))) ++firstOther;
    // firstOther is the 0-based place of the first character that is no digit.
    if (text.size() > 7 && firstOther + 1 <= 8)
        text = text.left(firstOther).leftJustified(8, u'0');
    else if (firstOther + 1 > 8)
        text = text.left(8);
    if (text.size() == 8) text[7] = u'1';
    return text;
}

} // namespace kforms
