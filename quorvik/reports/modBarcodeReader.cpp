#include "quorvik/reports/modBarcodeReader.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/ProgramState.h"

#include "script/ScriptControl.h"

#include "com/ComError.h"

#include <memory>

namespace quorvik::modBarcodeReader {

using namespace Qt::StringLiterals;

namespace {

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

std::shared_ptr<script::ScriptControl> &engine()
{
    static std::shared_ptr<script::ScriptControl> kept;
    return kept;
}

constexpr int kCritical = 16;

} // namespace

QString &StoredFilterScript()
{
    static QString stored;
    return stored;
}

bool HasFilterEngine() { return engine() != nullptr; }

void ResetFilterEngine() { engine().reset(); }

QString FilterScannedCode(const QString &text)
{
    QString rest = text;
    // Leading line breaks go one by one, a lone one gives an empty code.
    while (rest.size() > 1 && isLineBreak(rest.front())) rest.remove(0, 1);
    qsizetype end = -1;
    for (qsizetype i = 0; i < rest.size() && end < 0; ++i)
        if (isLineBreak(rest[i])) end = i;
    if (end < 0) return {};
    return RunBarCodeFilter(rest.left(end), QString());
}

QString RunBarCodeFilter(const QString &code, const QString &script)
{
    std::shared_ptr<script::ScriptControl> running;
    try {
        if (!script.isEmpty() || !engine()) {
            const QString text = script.isEmpty() ? StoredFilterScript() : script;
            if (text.isEmpty()) return code;
            auto made = std::make_shared<script::ScriptControl>();
            made->setLanguage(u"vbscript"_s);
            made->setTimeout(script::userScriptTimeout());
            running = made;
            made->addCode(text);
            engine() = made;
        }
        running = engine();
        com::Variant args[] = {com::Variant(code)};
        const QString result = running->run(u"BarCodeFilter"_s, args).toString();
        if (!script.isEmpty()) engine().reset();
        return result;
    } catch (const com::ComError &e) {
        QString message = u"Errore in esecuzione del filtro codici a barre: \r\r"_s + e.description() + u"\r"_s;
        if (running && running->error().number != 0)
            message += u"\rLinea VB: "_s + QString::number(running->error().line);
        if (!script.isEmpty()) engine().reset();
        modPDFPrint::MsgBox(message, kCritical, kProductName);
        return {};
    }
}

} // namespace quorvik::modBarcodeReader
