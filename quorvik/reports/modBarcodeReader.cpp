/*
 * Cuts one code out of scanned text and runs it through a filter script engine that is kept
 * between calls, showing a message when the filter reports a failure.
 */
#include "quorvik/reports/modBarcodeReader.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/ProgramState.h"

#include "script/FilterFunction.h"

namespace quorvik::modBarcodeReader {

using namespace Qt::StringLiterals;

namespace {

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

script::FilterFunction &filter()
{
    static script::FilterFunction kept(u"BarCodeFilter"_s);
    return kept;
}

constexpr int kCritical = 16;

} // namespace

QString &StoredFilterScript()
{
    static QString stored;
    return stored;
}

bool HasFilterEngine() { return filter().loaded(); }

void ResetFilterEngine() { filter().reset(); }

QString FilterScannedCode(const QString &text)
{
    QString rest = text;
    // Leading line breaks go one by one, a lone one gives an empty code.
    while (rest.size() > 1 && isLineBreak(rest.front())) rest.remove(0, 1);
    qsizetype end = -1;
    for (qsizetype i = 0; i < rest.size() && end < 0; ++i)
        if (isLineBreak(rest[i])) end = i;
    // Without a closing line break the code counts as incomplete and the filter does not run.
    if (end < 0) return {};
    // From "\r\n8001\r\n" the filter gets "8001"; whatever follows the first closing break is
    // dropped.
    return RunBarCodeFilter(rest.left(end), QString());
}

QString RunBarCodeFilter(const QString &code, const QString &script)
{
    QString failure;
    const QString result = filter().run(code, script, StoredFilterScript(), failure);
    // The message does not stop the call: the caller still receives what the filter returned.
    if (!failure.isEmpty())
        modPDFPrint::MsgBox(u"Errore in esecuzione del filtro codici a barre: \r\r"_s + failure, kCritical, kProductName);
    return result;
}

} // namespace quorvik::modBarcodeReader
