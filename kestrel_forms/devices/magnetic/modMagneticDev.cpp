#include "kestrel_forms/devices/magnetic/modMagneticDev.h"

#include "kestrel_forms/devices/magnetic/clsMSR106.h"
#include "kestrel_forms/devices/magnetic/clsMSR206HL.h"

#include "forms_common/modForm_config.h"

#include "script/FilterFunction.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/UserSettings.h"
#include "ui/runtime/Prompts.h"

#include <QTimer>

namespace modMagneticDev {

namespace {

using namespace Qt::StringLiterals;

const QString kSection = u"MagneticDevParam"_s;

QString app() { return QString::fromLatin1(modForm::kProductName); }

std::unique_ptr<kforms::itfMagneticCard> &device()
{
    static std::unique_ptr<kforms::itfMagneticCard> kept;
    return kept;
}

// A device released in the middle of its own wait (its window closed by an
// event that ran there) goes once the wait has unwound.
void release(std::unique_ptr<kforms::itfMagneticCard> gone)
{
    if (!gone || !gone->Working()) return;
    gone->Retire();
    auto *held = gone.release();
    auto *sweep = new QTimer();
    sweep->setInterval(20);
    QObject::connect(sweep, &QTimer::timeout, sweep, [held, sweep] {
        if (held->Working()) return;
        delete held;
        sweep->deleteLater();
    });
    sweep->start();
}

script::FilterFunction &filter()
{
    static script::FilterFunction kept(u"CodeFilter"_s);
    return kept;
}

QString setting(const QString &key, const QString &defaultValue)
{
    return vb::GetSetting(app(), kSection, key, defaultValue);
}

// The numeric value of a text, to the nearest whole number; 0 for no number.
int32_t nearestWhole(const QString &text) { return vb::CLng(com::Variant(vb::Val(com::Variant(text)))).toLong(); }

bool isStartChar(QChar c) { return c == u'%' || c == u';'; }
bool isEndChar(QChar c) { return c == u'_' || c == u'?'; }

} // namespace

MagneticDevParam &Param()
{
    static MagneticDevParam param;
    return param;
}

QString DefaultFilterScript()
{
    return u"Function CodeFilter( sOriginalCode )\r\n"
           u"  ' Composizione del codice per il filtro sui codici\r\n"
           u"  ' usando VBScript\r\n"
           u"  ' In <sOriginalCode> c'è il codice originale, riportare\r\n"
           u"  ' il codice impostando <CodeFilter>.\r\n"
           u"  ' Impostare CodeFilter = \"\" per annullare il codice.\r\n"
           u"  CodeFilter = sOriginalCode\r\n"
           u"\r\n"
           u"  ' Ignora i codici che iniziano con caratteri inferiori alla spazio\r\n"
           u"  ' If Len(sOriginalCode) > 0 Then\r\n"
           u"  '   If Asc(sOriginalCode) < 32 Then CodeFilter = \"\"\r\n"
           u"  ' End If\r\n"
           u"End function\r\n"_s;
}

void LoadMagneticDevParam()
{
    MagneticDevParam loaded;
    loaded.Type = nearestWhole(setting(u"Type"_s, u"9999"_s));
    loaded.COMPortNumber = vb::CInt(com::Variant(nearestWhole(setting(u"COMPortNumber"_s, u"1"_s)))).toInteger();
    loaded.COMPortParam = setting(u"COMPortParam"_s, u"9600,n,8,1"_s);
    loaded.VBFilterScript = setting(u"VBFilterScript"_s, DefaultFilterScript());
    loaded.KeyEmulation = vb::CInt(com::Variant(setting(u"KeyEmulation"_s, u"0"_s))).toInteger();
    Param() = loaded;
}

void SaveMagneticDevParam()
{
    const MagneticDevParam &p = Param();
    vb::SaveSetting(app(), kSection, u"Type"_s, QString::number(p.Type));
    vb::SaveSetting(app(), kSection, u"COMPortNumber"_s, QString::number(p.COMPortNumber));
    vb::SaveSetting(app(), kSection, u"COMPortParam"_s, p.COMPortParam);
    vb::SaveSetting(app(), kSection, u"VBFilterScript"_s, p.VBFilterScript);
    vb::SaveSetting(app(), kSection, u"KeyEmulation"_s, QString::number(p.KeyEmulation));
    filter().reset();
}

bool InitMagneticDevice(bool releaseOnly)
{
    release(std::move(device()));
    if (releaseOnly) return true;
    const MagneticDevParam &p = Param();
    std::unique_ptr<kforms::itfMagneticCard> made;
    std::vector<com::Variant> parameters{com::Variant(p.COMPortNumber), com::Variant(p.COMPortParam)};
    switch (p.Type) {
    case 0: made = std::make_unique<kforms::clsMSR106>(); break;
    case 1:
    case 2:
        made = std::make_unique<kforms::clsMSR206HL>();
        parameters.emplace_back(p.Type == 2);
        break;
    case kKeyboardEmulation: return true;
    default: return false;
    }
    made->SetParameters(parameters);
    device() = std::move(made);
    return true;
}

kforms::itfMagneticCard *CurrentDevice() { return device().get(); }

std::shared_ptr<clsDatabase> &RegisteredDatabase()
{
    static std::shared_ptr<clsDatabase> registered;
    return registered;
}

bool DeviceSupportWrite()
{
    if (Param().COMPortNumber <= 0) return false;
    if (device()) return device()->SupportWrite();
    InitMagneticDevice(false);
    if (!device()) return false;
    const bool supports = device()->SupportWrite();
    InitMagneticDevice(true);
    return supports;
}

QString RunCodeFilter(const QString &code, const QString &script)
{
    QString failure;
    const QString result = filter().run(code, script, Param().VBFilterScript, failure);
    if (!failure.isEmpty()) ui::MsgBox(u"Errore in esecuzione del filtro codice carta: \r\r"_s + failure, ui::vbCritical);
    return result;
}

QString CheckCardCode(const QString &code, const QString &requiredPrefix, bool unscramble)
{
    QString filtered = RunCodeFilter(code, {});
    if (filtered.isEmpty()) return {};
    bool framed = false;
    if (isStartChar(filtered.front())) {
        filtered.remove(0, 1);
        framed = true;
    }
    if (!filtered.isEmpty() && isEndChar(filtered.back())) {
        filtered.chop(1);
        framed = true;
    }
    if (unscramble && framed) std::reverse(filtered.begin(), filtered.end());
    if (requiredPrefix.isEmpty()) return filtered;
    if (!filtered.startsWith(requiredPrefix, Qt::CaseInsensitive)) return {};
    return filtered.mid(requiredPrefix.size());
}

} // namespace modMagneticDev
