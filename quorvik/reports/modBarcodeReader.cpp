#include "quorvik/reports/modBarcodeReader.h"

namespace quorvik::modBarcodeReader {

namespace {

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

} // namespace

QString FilterScannedCode(const QString &text)
{
    QString rest = text;
    // Leading line breaks go one by one, a lone one gives an empty code.
    while (rest.size() > 1 && isLineBreak(rest.front())) rest.remove(0, 1);
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (isLineBreak(rest[i])) return rest.left(i);
    return {};
}

} // namespace quorvik::modBarcodeReader
