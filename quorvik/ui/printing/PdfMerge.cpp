#include "quorvik/ui/printing/PdfMerge.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace quorvik::pdf {

namespace {

struct Parsed {
    QMap<int, QByteArray> objects;  // number -> "n 0 obj ... endobj"
    int root = 0;
    int info = 0;
};

int trailerRef(const QByteArray &trailer, const char *key)
{
    static const QRegularExpression refs(QStringLiteral("/(Root|Info)\\s+(\\d+)\\s+\\d+\\s+R"));
    auto it = refs.globalMatch(QString::fromLatin1(trailer));
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String(key)) return m.captured(2).toInt();
    }
    return 0;
}

bool parse(const QByteArray &data, Parsed &out, QString &error)
{
    const qsizetype sx = data.lastIndexOf("startxref");
    if (!data.startsWith("%PDF") || sx < 0) {
        error = QStringLiteral("non è un file PDF");
        return false;
    }
    const qsizetype xref = data.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (xref <= 0 || xref >= data.size() || !data.mid(xref, 4).startsWith("xref")) {
        error = QStringLiteral("tabella dei riferimenti non leggibile");
        return false;
    }
    // Classic cross-reference sections, as the program's own PDF writer makes them.
    QList<QByteArray> lines = data.mid(xref, sx - xref).split('\n');
    QMap<qsizetype, int> byOffset;
    int i = 1;
    while (i < lines.size()) {
        const QList<QByteArray> head = lines[i].trimmed().split(' ');
        if (head.size() != 2) break;
        const int first = head[0].toInt();
        const int count = head[1].toInt();
        for (int k = 0; k < count && i + 1 + k < lines.size(); ++k) {
            const QList<QByteArray> entry = lines[i + 1 + k].trimmed().split(' ');
            if (entry.size() >= 3 && entry[2] == "n") byOffset.insert(entry[0].toLongLong(), first + k);
        }
        i += 1 + count;
    }
    const qsizetype trailerAt = data.indexOf("trailer", xref);
    const QByteArray trailer = data.mid(trailerAt, sx - trailerAt);
    out.root = trailerRef(trailer, "Root");
    out.info = trailerRef(trailer, "Info");
    QList<qsizetype> offsets = byOffset.keys();
    for (int k = 0; k < offsets.size(); ++k) {
        const qsizetype end = k + 1 < offsets.size() ? offsets[k + 1] : xref;
        QByteArray raw = data.mid(offsets[k], end - offsets[k]);
        const qsizetype close = raw.lastIndexOf("endobj");
        if (close < 0) {
            error = QStringLiteral("oggetto non chiuso");
            return false;
        }
        out.objects.insert(byOffset.value(offsets[k]), raw.left(close + 6));
    }
    if (!out.root || !out.objects.contains(out.root)) {
        error = QStringLiteral("catalogo mancante");
        return false;
    }
    return true;
}

/// The object with its number and every reference outside its stream moved
/// by `shift`.
QByteArray renumber(const QByteArray &raw, int shift)
{
    static const QRegularExpression ref(QStringLiteral("(\\d+) (\\d+) (R|obj)\\b"));
    qsizetype streamAt = raw.indexOf("stream");
    if (streamAt < 0) streamAt = raw.size();
    const QString head = QString::fromLatin1(raw.left(streamAt));
    QString moved;
    qsizetype last = 0;
    auto it = ref.globalMatch(head);
    while (it.hasNext()) {
        const auto m = it.next();
        moved += head.mid(last, m.capturedStart() - last);
        moved += QString::number(m.captured(1).toInt() + shift) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ')
                 + m.captured(3);
        last = m.capturedEnd();
    }
    moved += head.mid(last);
    return moved.toLatin1() + raw.mid(streamAt);
}

int pagesRoot(const Parsed &p)
{
    static const QRegularExpression pages(QStringLiteral("/Pages\\s+(\\d+)\\s+\\d+\\s+R"));
    const auto m = pages.match(QString::fromLatin1(p.objects.value(p.root)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int pageCount(const QByteArray &pagesObject)
{
    static const QRegularExpression count(QStringLiteral("/Count\\s+(\\d+)"));
    const auto m = count.match(QString::fromLatin1(pagesObject));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

bool MergeFiles(const QStringList &inputs, const QString &output, QString &error)
{
    error.clear();
    if (inputs.isEmpty()) {
        error = QStringLiteral("nessuna stampa da unire");
        return false;
    }
    QList<Parsed> files;
    for (const QString &path : inputs) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = path + QStringLiteral(": ") + f.errorString();
            return false;
        }
        Parsed p;
        if (!parse(f.readAll(), p, error) || !pagesRoot(p)) {
            if (error.isEmpty()) error = QStringLiteral("albero delle pagine mancante");
            error = path + QStringLiteral(": ") + error;
            return false;
        }
        files << p;
    }

    // Objects 1 and 2 are the new catalogue and page tree; each file's page
    // tree becomes a branch of it.
    QMap<int, QByteArray> out;
    QByteArray kids;
    int total = 0, next = 3, info = 0;
    for (int k = 0; k < files.size(); ++k) {
        const Parsed &p = files[k];
        const int shift = next - 1;
        const int pages = pagesRoot(p);
        for (auto it = p.objects.cbegin(); it != p.objects.cend(); ++it) {
            if (it.key() == p.root) continue;
            QByteArray moved = renumber(it.value(), shift);
            if (it.key() == pages) {
                moved.replace("/Type /Pages", "/Type /Pages\n/Parent 2 0 R");
                total += pageCount(moved);
            }
            out.insert(it.key() + shift, moved);
        }
        kids += QByteArray::number(pages + shift) + " 0 R ";
        if (k == 0 && p.info) info = p.info + shift;
        next += p.objects.isEmpty() ? 0 : p.objects.lastKey();
    }
    out.insert(1, "1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj");
    out.insert(2, "2 0 obj\n<<\n/Type /Pages\n/Kids [" + kids.trimmed() + "]\n/Count " + QByteArray::number(total)
                      + "\n>>\nendobj");

    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    const int size = out.lastKey() + 1;
    QList<qsizetype> offsets(size, -1);
    for (auto it = out.cbegin(); it != out.cend(); ++it) {
        offsets[it.key()] = pdf.size();
        pdf += it.value() + "\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        if (offsets[n] < 0) pdf += "0000000000 65535 f \n";
        else pdf += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root 1 0 R\n";
    if (info) pdf += "/Info " + QByteArray::number(info) + " 0 R\n";
    pdf += ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";

    QFile f(output);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pdf) != pdf.size()) {
        error = output + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace quorvik::pdf
