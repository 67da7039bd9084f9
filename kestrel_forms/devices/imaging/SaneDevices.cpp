/*
 * Wraps the SANE C library in objects that list scanners, read and set their options by name, and
 * scan a page into a QImage. A session starts the library and opens devices; a device owns its
 * handle and closes it when destroyed. Devices must therefore go before the last session does,
 * because that one shuts the library down. Failures to start, open, configure or scan are thrown
 * as com::ComError with a text for the user, whereas a failed listing gives an empty list.
 */
#include "kestrel_forms/devices/imaging/SaneDevices.h"

#include "kestrel_forms/common/modForm.h"

#include "com/ComError.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cmath>
#include <cstring>

namespace kforms::imaging {

namespace {

// The device errors as the user reads them; SANE's own texts are English.
QString statusText(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_UNSUPPORTED: return QStringLiteral("Operazione non supportata dal dispositivo");
    case SANE_STATUS_CANCELLED: return QStringLiteral("Operazione annullata");
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("Il dispositivo è occupato");
    case SANE_STATUS_INVAL: return QStringLiteral("Valore non valido per il dispositivo");
    case SANE_STATUS_EOF: return QStringLiteral("Nessun dato dal dispositivo");
    case SANE_STATUS_JAMMED: return QStringLiteral("Carta inceppata nel dispositivo");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("Nessun documento nel caricatore");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("Il coperchio del dispositivo è aperto");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("Errore di comunicazione con il dispositivo");
    case SANE_STATUS_NO_MEM: return QStringLiteral("Memoria insufficiente");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("Accesso al dispositivo negato");
    default: return QString::fromUtf8(sane_strstatus(status));
    }
}

// The SANE status is kept in the low part of the error number, so a caller can tell the causes
// apart: SANE_STATUS_DEVICE_BUSY, which is 3, gives 0x80040003. The text in brackets names the
// option or device concerned.
[[noreturn]] void fail(SANE_Status status, const QString &what = {})
{
    QString text = statusText(status);
    if (!what.isEmpty()) text += QStringLiteral(" (") + what + QLatin1Char(')');
    throw com::ComError(int32_t(0x80040000u + uint32_t(status)), QString::fromLatin1(modForm::kProductName), text);
}

[[noreturn]] void noOption(const QString &name)
{
    fail(SANE_STATUS_UNSUPPORTED, QStringLiteral("proprietà \"%1\"").arg(name));
}

SANE_Handle handle(void *h) { return static_cast<SANE_Handle>(h); }

// Samples of one line into pixels of a grey or colour picture.
void putLine(QImage &img, int y, const SANE_Parameters &p, const unsigned char *line)
{
    uchar *out = img.scanLine(y);
    const bool colour = p.format == SANE_FRAME_RGB;
    for (int x = 0; x < p.pixels_per_line; ++x) {
        int v[3] = {0, 0, 0};
        for (int c = 0; c < (colour ? 3 : 1); ++c) {
            // Colour samples are interleaved red, green, blue, so the green of pixel 2 is sample
            // 7; a grey line has one sample per pixel.
            const int s = colour ? x * 3 + c : x;
            if (p.depth == 1) v[c] = (line[s / 8] & (0x80 >> (s % 8))) ? 0 : 255;   // 1 is black
            else if (p.depth == 16) v[c] = line[s * 2 + 1];     // the high byte (native order is little-endian)
            else v[c] = line[s];
        }
        // A colour row holds one 32-bit QRgb per pixel and a grey row one byte, which must match
        // the image format chosen in scan.
        if (colour) reinterpret_cast<QRgb *>(out)[x] = qRgb(v[0], v[1], v[2]);
        else out[x] = uchar(v[0]);
    }
}

} // namespace

SaneDevice::SaneDevice(void *h, QString name) : m_handle(h), m_name(std::move(name)) {}

SaneDevice::~SaneDevice() { sane_close(handle(m_handle)); }

// Option 0 holds SANE's option count, so the search begins at 1 and stops at the first null
// descriptor. Inactive options count as not found. The index is looked up afresh for each call,
// since setting one option can activate or deactivate others.
int SaneDevice::indexOf(const QString &name) const
{
    const QByteArray key = name.toLatin1();
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle(m_handle), i);
        if (!d) return -1;
        if (d->name && key == d->name && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
    }
}

bool SaneDevice::hasOption(const QString &name) const { return indexOf(name) > 0; }

// Unlike indexOf, this keeps inactive options and group headings in the result, marked by their
// flag and kind, so an entry listed here may still be refused by option or setOption.
std::vector<SaneOption> SaneDevice::options() const
{
    std::vector<SaneOption> result;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle(m_handle), i);
        if (!d) break;
        SaneOption o;
        o.name = QString::fromLatin1(d->name ? d->name : "");
        o.title = QString::fromUtf8(d->title ? d->title : "");
        switch (d->type) {
        case SANE_TYPE_BOOL: o.kind = SaneOption::Kind::Bool; break;
        case SANE_TYPE_INT: o.kind = SaneOption::Kind::Int; break;
        case SANE_TYPE_FIXED: o.kind = SaneOption::Kind::Fixed; break;
        case SANE_TYPE_STRING: o.kind = SaneOption::Kind::String; break;
        case SANE_TYPE_BUTTON: o.kind = SaneOption::Kind::Button; break;
        default: o.kind = SaneOption::Kind::Group; break;
        }
        o.active = SANE_OPTION_IS_ACTIVE(d->cap);
        o.settable = SANE_OPTION_IS_SETTABLE(d->cap);
        const bool fixed = d->type == SANE_TYPE_FIXED;
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const *s = d->constraint.string_list; *s; ++s) o.choices << QString::fromUtf8(*s);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // The first word of a SANE word list is its length, so the values start at 1.
            for (SANE_Int k = 1; k <= d->constraint.word_list[0]; ++k) {
                const SANE_Word w = d->constraint.word_list[k];
                // Fixed values are 16.16 binary fractions: the word 4915200 reads as 75.
                o.choices << QString::number(fixed ? SANE_UNFIX(w) : double(w));
            }
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range *r = d->constraint.range;
            o.min = fixed ? SANE_UNFIX(r->min) : r->min;
            o.max = fixed ? SANE_UNFIX(r->max) : r->max;
            o.step = fixed ? SANE_UNFIX(r->quant) : r->quant;
        }
        result.push_back(std::move(o));
    }
    return result;
}

QString SaneDevice::option(const QString &name) const
{
    const int i = indexOf(name);
    if (i <= 0) noOption(name);
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle(m_handle), i);
    // At least one word is allotted so that the copy into w stays inside the buffer even for a
    // smaller option, and the extra zero byte ends a string that fills its whole size.
    QByteArray buf(std::max<int>(d->size, int(sizeof(SANE_Word))) + 1, '\0');
    const SANE_Status st = sane_control_option(handle(m_handle), i, SANE_ACTION_GET_VALUE, buf.data(), nullptr);
    if (st != SANE_STATUS_GOOD) fail(st, name);
    SANE_Word w = 0;
    // For an option with several words, only the first one is reported.
    std::memcpy(&w, buf.constData(), sizeof w);
    switch (d->type) {
    case SANE_TYPE_STRING: return QString::fromUtf8(buf.constData());
    case SANE_TYPE_BOOL: return w ? QStringLiteral("1") : QStringLiteral("0");
    case SANE_TYPE_FIXED: return QString::number(SANE_UNFIX(w));
    case SANE_TYPE_INT: return QString::number(w);
    default: noOption(name);
    }
}

void SaneDevice::setOption(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i <= 0) noOption(name);
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle(m_handle), i);
    // Refused here with the option's name, before the driver is asked.
    if (!SANE_OPTION_IS_SETTABLE(d->cap)) fail(SANE_STATUS_ACCESS_DENIED, name);
    QByteArray buf;
    if (d->type == SANE_TYPE_STRING) {
        buf = value.toUtf8();
        // The buffer is padded with zeros to the size the option declares, because the driver may
        // use that many bytes; a longer value gets room for its own bytes and the closing zero.
        buf.resize(std::max<int>(d->size, int(buf.size()) + 1), '\0');
    } else {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number)) fail(SANE_STATUS_INVAL, name);
        // Fixed options take the scaled fraction, so 75 becomes 4915200; whole-number options are
        // rounded, so "2.5" becomes 3.
        SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(number) : SANE_Word(std::lround(number));
        if (d->type == SANE_TYPE_BOOL) w = number != 0 ? SANE_TRUE : SANE_FALSE;
        // A multi-valued option (a gamma table) gets the value in every place.
        const int words = std::max<int>(1, d->size / int(sizeof(SANE_Word)));
        buf.resize(words * int(sizeof(SANE_Word)));
        for (int k = 0; k < words; ++k) std::memcpy(buf.data() + k * sizeof(SANE_Word), &w, sizeof w);
    }
    SANE_Int info = 0;
    const SANE_Status st = sane_control_option(handle(m_handle), i, SANE_ACTION_SET_VALUE, buf.data(), &info);
    if (st != SANE_STATUS_GOOD) fail(st, name);
}

// Starts the device, gathers its raw bytes until SANE reports the end, then builds the picture
// from whole lines. A cancelled scan returns a null image, while a failed one throws. Both
// pointers may be null.
QImage SaneDevice::scan(const std::atomic_bool *cancel, std::atomic_int *progress)
{
    SANE_Handle h = handle(m_handle);
    SANE_Status st = sane_start(h);
    if (st != SANE_STATUS_GOOD) fail(st);
    // Created only after a successful start, so sane_cancel runs on every way out, thrown errors
    // included, and the device can be started again.
    struct Ender {
        SANE_Handle h;
        ~Ender() { sane_cancel(h); }
    } ender{h};
    SANE_Parameters p;
    // Asked after sane_start, because before it SANE gives only an estimate.
    st = sane_get_parameters(h, &p);
    if (st != SANE_STATUS_GOOD) fail(st);
    // Devices that send red, green and blue as separate frames are refused, since only one frame
    // is read.
    if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) fail(SANE_STATUS_UNSUPPORTED);
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0) fail(SANE_STATUS_INVAL);
    const bool colour = p.format == SANE_FRAME_RGB;
    // A hand scanner does not know the height in advance (-1): lines are
    // gathered first and the picture is made at the end.
    QByteArray data;
    if (p.lines > 0) data.reserve(qsizetype(p.lines) * p.bytes_per_line);
    QByteArray chunk(64 * 1024, '\0');
    for (;;) {
        // Looked at between reads, so a cancel takes effect once the current sane_read returns.
        if (cancel && cancel->load()) return {};
        SANE_Int got = 0;
        st = sane_read(h, reinterpret_cast<SANE_Byte *>(chunk.data()), SANE_Int(chunk.size()), &got);
        if (st == SANE_STATUS_EOF) break;
        if (st != SANE_STATUS_GOOD) fail(st);
        // A read may end in the middle of a line, so bytes are simply joined here and cut into
        // lines afterwards.
        data.append(chunk.constData(), got);
        if (progress && p.lines > 0)
            progress->store(int(std::min<qsizetype>(100, data.size() * 100 / (qsizetype(p.lines) * p.bytes_per_line))));
    }
    // The division drops an incomplete last line: 1050 bytes at 100 per line give 10 lines.
    const int lines = int(data.size() / p.bytes_per_line);
    if (lines == 0) fail(SANE_STATUS_EOF);
    QImage img(p.pixels_per_line, lines, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y)
        putLine(img, y, p, reinterpret_cast<const unsigned char *>(data.constData()) + qsizetype(y) * p.bytes_per_line);
    // Every pixel is already 0 or 255, so the threshold changes none of them and only the storage
    // shrinks to one bit each.
    if (p.depth == 1 && !colour) img = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (progress) progress->store(100);
    return img;
}

// The library is one per process: sessions share it, and the last one to
// end closes it (closing it under an open device would close the device).
namespace {
int g_sessions = 0;
}

SaneSession::SaneSession()
{
    if (g_sessions == 0) {
        SANE_Int version = 0;
        const SANE_Status st = sane_init(&version, nullptr);
        if (st != SANE_STATUS_GOOD) fail(st);
    }
    // Counted only after sane_init succeeded: a constructor that throws runs no destructor, so the
    // count stays at 0 and the next session tries again.
    ++g_sessions;
}

SaneSession::~SaneSession()
{
    if (--g_sessions == 0) sane_exit();
}

// SANE_FALSE asks for network scanners as well as local ones. The texts are copied because the
// list belongs to SANE and may change at the next call.
std::vector<SaneDeviceInfo> SaneSession::devices() const
{
    const SANE_Device **list = nullptr;
    std::vector<SaneDeviceInfo> result;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return result;
    for (const SANE_Device **d = list; *d; ++d) {
        result.push_back({QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
                          QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type)});
    }
    return result;
}

std::unique_ptr<SaneDevice> SaneSession::open(const QString &name) const
{
    SANE_Handle h = nullptr;
    const SANE_Status st = sane_open(name.toUtf8().constData(), &h);
    // A good status with a null handle is reported as an invalid value, since the error would
    // otherwise carry the number for success.
    if (st != SANE_STATUS_GOOD || !h) fail(st == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : st, name);
    return std::unique_ptr<SaneDevice>(new SaneDevice(h, name));
}

// Tells whether the library starts, not whether a scanner is attached. The trial session ends at
// once, closing the library again unless another session holds it.
bool SaneSession::available()
{
    try {
        SaneSession session;
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

} // namespace kforms::imaging
