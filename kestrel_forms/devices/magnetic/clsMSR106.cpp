#include "kestrel_forms/devices/magnetic/clsMSR106.h"

#include "com/Runtime.h"

namespace kforms {

using namespace Qt::StringLiterals;

QString clsMSR106::ModelDescription() const { return u"MSR 106 Series (bassa coercività)"_s; }

// Track 1 carries the text, tracks 2 and 3 the single character "1".
QByteArray clsMSR106::cardFrame(const QString &cardText) const
{
    return QByteArray("\x1bs\x1b\x01") + vb::toAnsi(cardText) + QByteArray("\x1b\x02" "1\x1b\x03" "1?\x1c");
}

void clsMSR106::parseTrack(const QByteArray &block, bool scramble, QString &id, QString &data) const
{
    id.clear();
    data.clear();
    if (!block.startsWith("\x1b\x01")) return;
    // Track 1 runs up to the next ESC and holds at least its start and end
    // characters around one more.
    const qsizetype end = block.indexOf('\x1b', 2);
    if (end < 5) return;
    QString text = vb::fromAnsi(block.mid(3, end - 4));
    if (scramble) std::reverse(text.begin(), text.end());
    SplitIdData(text, id, data);
}

} // namespace kforms
