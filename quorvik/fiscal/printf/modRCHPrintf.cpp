#include "quorvik/fiscal/printf/modRCHPrintf.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace quorvik::modRCHPrintf {

namespace {

int16_t g_sequence = 0;
// Whether the register answered the last command at all.
bool g_answered = false;

// The silence after which an answer is complete, or given up.
constexpr qint64 kSilenceMs = 100;
// A line that never falls silent is cut here: no register answer is so long.
constexpr qsizetype kMaxAnswer = 64 * 1024;

// A text written into room made for it at once: a receipt writes a
// command and its frame for every line, and each of QString's appends asks
// for room and grows it on its own. The room grows here only for what was
// not foreseen (a number beyond the quick forms).
class TextWriter {
public:
    explicit TextWriter(qsizetype room) : m_text(room, Qt::Uninitialized), m_at(m_text.data()) {}
    TextWriter &operator+=(QChar c)
    {
        reserve(1);
        *m_at++ = c;
        return *this;
    }
    TextWriter &operator+=(QLatin1StringView text)
    {
        reserve(text.size());
        for (const char c : text) *m_at++ = QLatin1Char(c);
        return *this;
    }
    TextWriter &operator+=(QStringView text)
    {
        reserve(text.size());
        m_at = std::copy(text.begin(), text.end(), m_at);
        return *this;
    }
    TextWriter &operator+=(const QString &text) { return *this += QStringView(text); }
    /// What was written so far.
    QStringView written() const { return QStringView(m_text.constData(), m_at - m_text.constData()); }
    QString take()
    {
        m_text.truncate(m_at - m_text.constData());
        return std::move(m_text);
    }

private:
    void reserve(qsizetype more)
    {
        const qsizetype used = m_at - m_text.constData();
        if (used + more <= m_text.size()) return;
        m_text.resize(std::max(2 * m_text.size(), used + more));
        m_at = m_text.data() + used;
    }

    QString m_text;
    QChar *m_at;
};

// The digits of `n` written just before `end`; answers where they start.
char *digitsBefore(char *end, uint64_t n)
{
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

// The digits of `n` appended: a receipt writes two numbers a line.
template <class Out> void appendWhole(Out &out, uint64_t n)
{
    char digits[20];
    char *const end = digits + sizeof digits;
    const char *const start = digitsBefore(end, n);
    out += QLatin1StringView(start, end - start);
}

template <class Out> void appendHundredths(Out &out, double amount)
{
    // Half to even, as the register's own rounding.
    const double hundredths = std::nearbyint(std::fabs(amount) * 100.0);
    if (hundredths < 1e18) appendWhole(out, uint64_t(hundredths));
    else out += QString::number(std::llround(hundredths));
}

template <class Out> void appendQuantity(Out &out, double quantity)
{
    const double thousandths = std::nearbyint(std::fabs(quantity) * 1000.0);
    if (thousandths < 1e15) {
        // The whole thousandths written out: what three decimals of their
        // thousandth part give, without formatting a double.
        const auto n = uint64_t(thousandths);
        appendWhole(out, n / 1000);
        uint64_t rest = n % 1000;
        if (rest != 0) {
            int digits = 3;
            while (rest % 10 == 0) {
                rest /= 10;
                --digits;
            }
            out += QLatin1Char('.');
            for (uint64_t scale = 10; --digits > 0; scale *= 10)
                if (rest < scale) out += QLatin1Char('0');
            appendWhole(out, rest);
        }
        return;
    }
    QString text = QString::number(thousandths / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    out += text;
}

} // namespace

std::shared_ptr<MSComm> &PrintfComm()
{
    static std::shared_ptr<MSComm> comm;
    return comm;
}

int16_t frameSequence() { return g_sequence; }

namespace {

// The exclusive or of the Windows-1252 bytes of `text`. A character below
// 0x80 is its own byte there: only a text with others needs converting.
uint8_t checksumOf(QStringView text)
{
    uint8_t sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            sum = 0;
            for (const char byte : vb::toAnsi(text.toString())) sum ^= uint8_t(byte);
            return sum;
        }
        sum ^= uint8_t(c.unicode());
    }
    return sum;
}

template <class Out> void appendHex(Out &out, uint8_t sum)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += QLatin1Char(kDigits[sum >> 4]);
    out += QLatin1Char(kDigits[sum & 0xF]);
}

} // namespace

QString RCHChecksum(const QString &text)
{
    QString out;
    appendHex(out, checksumOf(text));
    return out;
}

QString BuildRCHFrame(const QString &data, const QString &address, const QString &frameType)
{
    g_sequence = g_sequence < 9 ? int16_t(g_sequence + 1) : int16_t(1);
    // STX, address, the data's length in three digits, type, data, sequence.
    TextWriter frame(data.size() + address.size() + frameType.size() + 8);
    frame += STX;
    frame += address;
    const qsizetype length = data.size();
    if (length < 1000) {
        frame += QLatin1Char(char('0' + length / 100));
        frame += QLatin1Char(char('0' + length / 10 % 10));
        frame += QLatin1Char(char('0' + length % 10));
    } else {
        frame += QString::number(length);
    }
    frame += frameType;
    frame += data;
    frame += QChar(u'0' + g_sequence);
    appendHex(frame, checksumOf(frame.written()));
    frame += ETX;
    return frame.take();
}

QString ParseRCHFrame(const QString &text)
{
    const qsizetype start = text.indexOf(STX);
    if (start < 0) return {};
    const qsizetype end = text.indexOf(ETX, start);
    if (end < 0) return {};
    // STX, address, length, type and sequence take eight characters; a
    // shorter body is read as a frame with a wrong checksum.
    if (end - start < 10) return {};
    const QString received = text.mid(end - 2, 2);
    const QString body = text.mid(start, end - 2 - start);
    if (RCHChecksum(body) != received) return {};
    return body.mid(7, body.size() - 8);
}

namespace {

template <class Code>
QString buildCommand(const Code &code, double amount, double quantity, const QString &description)
{
    // Room for the code, both numbers in their quick forms, the
    // description and the marks around them.
    TextWriter command(code.size() + description.size() + 56);
    command += QLatin1Char('=');
    command += code;
    if (amount != 0) {
        command += QLatin1StringView("/$");
        appendHundredths(command, amount);
    }
    if (quantity != 0) {
        command += QLatin1StringView("/*");
        appendQuantity(command, quantity);
    }
    if (!description.isEmpty()) {
        command += QLatin1StringView("/(");
        // The register reads brackets and slashes as the command's own.
        for (const QChar c : description) {
            switch (c.unicode()) {
            case u'(': command += QLatin1Char('{'); break;
            case u')': command += QLatin1Char('}'); break;
            case u'/': command += QLatin1Char('-'); break;
            default: command += c;
            }
        }
        command += QLatin1Char(')');
    }
    if (amount < 0 || quantity < 0) command += QLatin1StringView("/-");
    return command.take();
}

} // namespace

QString BuildCommand(const QString &code, double amount, double quantity, const QString &description)
{
    return buildCommand(code, amount, quantity, description);
}

QString BuildSaleCommand(int16_t department, double amount, double quantity, const QString &description)
{
    // "R" and the department's number, as QString::number writes it.
    char code[8];
    char *const end = code + sizeof code;
    char *start = digitsBefore(end, uint64_t(std::abs(int(department))));
    if (department < 0) *--start = '-';
    *--start = 'R';
    return buildCommand(QLatin1StringView(start, end - start), amount, quantity, description);
}

bool SendCommand(const QString &command, MSComm &comm, QString &answer, bool wait)
{
    modRCHPrintf::ClearInput(comm);
    comm.setOutput(BuildRCHFrame(command, QStringLiteral("01"), QStringLiteral("N")));
    return ReadAnswer(comm, answer, wait);
}

bool ReadAnswer(MSComm &comm, QString &answer, bool wait)
{
    answer.clear();
    g_answered = false;
    QElapsedTimer clock;
    clock.start();
    const qint64 timeout = fiscalPrinterParam().Timout;
    const qint64 limit = wait ? timeout : std::min<qint64>(timeout, kSilenceMs);
    QString buffer;

    while (buffer.isEmpty()) {
        const qint64 elapsed = clock.elapsed();
        if (elapsed >= limit) return false;
        // A wait for input runs the window messages itself; with input
        // already there they are let run once here.
        if (comm.InBufferCount() == 0) comm.waitForInput(int(limit - elapsed));
        else QCoreApplication::processEvents();
        if (comm.InBufferCount() > 0) {
            com::Err().clear();
            try {
                buffer += comm.Input();
            } catch (const com::ComError &e) {
                // The port's read error with nothing read counts as an
                // accepted command.
                if (e.number() == MSComm::comReadError) return true;
                throw;
            }
        }
    }

    g_answered = true;
    qint64 lastReception = clock.elapsed();
    // An answer that opens with ACK or NAK is judged by that character
    // alone, whatever follows it: waiting out the silence after it would
    // change no result and cost every such command a tenth of a second.
    const bool judgedAtOnce = buffer.front() == ACK || buffer.front() == NAK;
    // A register that chatters without ever closing its answer is given
    // up at the driver's time-out too, not only when it falls silent.
    while (!judgedAtOnce && !buffer.endsWith(ETX) && buffer.size() < kMaxAnswer && clock.elapsed() < timeout) {
        const qint64 silent = clock.elapsed() - lastReception;
        if (silent > kSilenceMs) break;
        QCoreApplication::processEvents();
        if (comm.InBufferCount() == 0) comm.waitForInput(int(kSilenceMs - silent + 1));
        if (comm.InBufferCount() != 0) {
            const QString piece = comm.Input();
            if (!piece.isEmpty()) {
                buffer += piece;
                lastReception = clock.elapsed();
            }
        }
    }

    const QChar first = buffer.front();
    if (first == ACK) return true;
    if (first == NAK) return false;
    if (first != STX) {
        modRCHPrintf::ClearInput(comm);
        return false;
    }
    if (!buffer.endsWith(ETX)) return false;

    bool accepted = false;
    for (;;) {
        const QString data = ParseRCHFrame(buffer);
        if (data.size() < 3) break;
        if (!answer.isEmpty()) answer += QStringLiteral("\r\n");
        answer += data;
        if (data.startsWith(QLatin1Char('O'))) accepted = true;
        const qsizetype end = buffer.indexOf(ETX);
        if (end < 0) break;
        buffer.remove(0, end + 1);
    }
    return accepted;
}

void ClearInput(MSComm &comm) { quorvik::ClearInput(comm); }

bool LastCommandAnswered() { return g_answered; }

QString GetErrorCode(const QString &answer)
{
    if (!answer.startsWith(QLatin1Char('E'))) return {};
    QString code = answer.mid(2, 4);
    while (code.endsWith(QLatin1Char(' '))) code.chop(1);
    if (vb::IsNumeric(code)) code = QStringLiteral("%1").arg(int(com::Variant(code).toDouble()), 2, 10, QLatin1Char('0'));
    return QLatin1Char('E') + code;
}

} // namespace quorvik::modRCHPrintf
