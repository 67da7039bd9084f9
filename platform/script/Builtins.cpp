// VBScript's function library and constants, over the platform's runtime
// functions, plus the engine's own objects: Err and the references of GetRef.

#include "Engine.h"
#include "ScriptErrors.h"

#include "com/Dispatchable.h"
#include "com/Runtime.h"
#include "com/TextCompare.h"
#include "com/UserLocale.h"

#include <QHash>

#include <algorithm>

namespace script::detail {

using com::Variant;

namespace {

using BC = BuiltinCall;

// Most functions are one runtime call with the arguments in order.
#define FN1(name, expr) {#name, 1, 1, [](BC &c) -> Variant { const Variant &a = c.arg(0); return expr; }}

Variant boolResult(bool b) { return b; }

// The locales scripts name by identifier in GetLocale and SetLocale.
struct LocaleId {
    int32_t lcid;
    QLocale::Language language;
    QLocale::Territory territory;
};
constexpr LocaleId kLocaleIds[] = {
    {1040, QLocale::Italian, QLocale::Italy},
    {2064, QLocale::Italian, QLocale::Switzerland},
    {1033, QLocale::English, QLocale::UnitedStates},
    {2057, QLocale::English, QLocale::UnitedKingdom},
    {1031, QLocale::German, QLocale::Germany},
    {1036, QLocale::French, QLocale::France},
    {3082, QLocale::Spanish, QLocale::Spain},
};

// The identifier of the locale's own territory, else of its language's first
// entry; locales of other languages answer as US English.
int32_t lcidOf(const QLocale &l)
{
    const LocaleId *sameLanguage = nullptr;
    for (const LocaleId &id : kLocaleIds) {
        if (id.language != l.language()) continue;
        if (id.territory == l.territory()) return id.lcid;
        if (!sameLanguage) sameLanguage = &id;
    }
    return sameLanguage ? sameLanguage->lcid : 1033;
}

QLocale localeOf(const Variant &v)
{
    if (v.isString()) {
        const QLocale l(QString(v.rawString()).replace(u'-', u'_'));
        if (l.language() == QLocale::C) raiseScript(com::vbErrInvalidCall, QStringLiteral("SetLocale"));
        return l;
    }
    const int32_t lcid = v.toLong();
    if (lcid == 0) return QLocale::system();
    for (const LocaleId &id : kLocaleIds) {
        if (id.lcid == lcid) return QLocale(id.language, id.territory);
    }
    raiseScript(com::vbErrInvalidCall, QStringLiteral("SetLocale"));
}

Variant escape(const Variant &v)
{
    if (v.isNull()) return v;
    const QString s = v.toString();
    QString out;
    static const QString keep = QStringLiteral("@*_+-./");
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u < 128 && QChar(u).isLetterOrNumber()) || keep.contains(c)) out += c;
        else if (u < 256) out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else out += QStringLiteral("%u") + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

Variant unescape(const Variant &v)
{
    if (v.isNull()) return v;
    const QString s = v.toString();
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            bool ok = false;
            if (i + 5 < s.size() + 0 && (s[i + 1] == u'u' || s[i + 1] == u'U')) {
                const ushort u = s.mid(i + 2, 4).toUShort(&ok, 16);
                if (ok) { out += QChar(u); i += 5; continue; }
            }
            if (i + 2 < s.size()) {
                const ushort u = s.mid(i + 1, 2).toUShort(&ok, 16);
                if (ok) { out += QChar(u); i += 2; continue; }
            }
        }
        out += s[i];
    }
    return out;
}

Variant filter(BC &c)
{
    const Variant &list = c.arg(0);
    if (list.isNull()) raiseScript(com::vbErrInvalidNull, QStringLiteral("Filter"));
    if (!list.isArray()) raiseScript(com::vbErrTypeMismatch, QStringLiteral("Filter"));
    const QString value = c.arg(1).toString();
    const bool include = c.has(2) ? c.arg(2).toBool() : true;
    const com::CompareMethod method = c.has(3) && c.arg(3).toLong() == 1 ? com::CompareMethod::Text : com::CompareMethod::Binary;
    std::vector<Variant> out;
    for (const Variant &v : list.array().values()) {
        const QString s = v.toString();
        // Every text contains the empty text.
        const bool contains = value.isEmpty() || com::findText(s, value, 0, method).found();
        if (contains == include) out.emplace_back(s);
    }
    auto arr = com::SafeArray::create1D(0, int32_t(out.size()) - 1, com::vbString);
    for (size_t i = 0; i < out.size(); ++i) arr->set(int32_t(i), out[i]);
    return arr;
}

Variant rgb(BC &c)
{
    auto part = [&](size_t i) {
        const int32_t v = c.arg(i).toLong();
        if (v < 0) raiseScript(com::vbErrInvalidCall, QStringLiteral("RGB"));
        return std::min(v, 255);
    };
    return int32_t(part(0) + part(1) * 256 + part(2) * 65536);
}

Variant msgBox(BC &c)
{
    Engine &e = c.engine;
    if (!e.allowUI || !e.ui) raiseScript(com::vbErrPermissionDenied, QStringLiteral("MsgBox"));
    const QString prompt = c.arg(0).isNull() ? QString() : c.arg(0).toString();
    const int buttons = c.has(1) ? int(c.arg(1).toLong()) : 0;
    const QString title = c.has(2) ? c.arg(2).toString() : QString();
    Engine::UserWait wait(e);
    return int16_t(e.ui->msgBox(prompt, buttons, title));
}

Variant inputBox(BC &c)
{
    Engine &e = c.engine;
    if (!e.allowUI || !e.ui) raiseScript(com::vbErrPermissionDenied, QStringLiteral("InputBox"));
    const QString prompt = c.arg(0).toString();
    const QString title = c.has(1) ? c.arg(1).toString() : QString();
    const QString def = c.has(2) ? c.arg(2).toString() : QString();
    Engine::UserWait wait(e);
    std::optional<QString> r = e.ui->inputBox(prompt, title, def);
    return r ? Variant(*r) : Variant(QString());
}

Variant createObject(BC &c)
{
    const QString progId = c.arg(0).toString();
    if (!com::hasFactory(progId)) raiseScript(com::vbErrCantCreateObject, progId);
    return Variant(com::CreateObject(progId));
}

void checkCount(const Variant &n)
{
    if (!n.isNull() && !n.isMissing() && n.toDouble() > double(kMaxString)) raiseScript(com::vbErrOutOfMemory);
}

// Byte functions work on the UTF-16 bytes of a text.
QByteArray bytesOf(const QString &s) { return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2); }
QString textOfBytes(const QByteArray &b)
{
    QString s(b.size() / 2, Qt::Uninitialized);
    memcpy(s.data(), b.constData(), size_t(b.size() / 2) * 2);
    if (b.size() % 2) s += QChar(uchar(b.back()));
    return s;
}

Variant midB(const Variant &s, const Variant &start, const Variant &len)
{
    if (s.isNull()) return s;
    const QByteArray b = bytesOf(s.toString());
    const int32_t st = start.toLong();
    if (st < 1) raiseScript(com::vbErrInvalidCall, QStringLiteral("MidB"));
    const qsizetype n = len.isMissing() ? b.size() : len.toLong();
    if (n < 0) raiseScript(com::vbErrInvalidCall, QStringLiteral("MidB"));
    return textOfBytes(b.mid(st - 1, n));
}

const Builtin kBuiltins[] = {
    FN1(Abs, vb::Abs(a)),
    {"Array", 0, -1, [](BC &c) -> Variant {
         std::vector<Variant> v(c.args.begin(), c.args.end());
         return com::SafeArray::fromList(std::move(v), 0);
     }},
    FN1(Asc, vb::Asc(a)),
    FN1(AscB, a.isNull() ? a : Variant(int16_t(bytesOf(a.toString()).isEmpty()
                                                ? (raiseScript(com::vbErrInvalidCall, QStringLiteral("AscB")), 0)
                                                : uchar(bytesOf(a.toString())[0])))),
    FN1(AscW, vb::AscW(a)),
    FN1(Atn, vb::Atn(a)),
    FN1(CBool, vb::CBool(a)),
    FN1(CByte, vb::CByte(a)),
    FN1(CCur, vb::CCur(a)),
    FN1(CDate, vb::CDate(a)),
    FN1(CDbl, vb::CDbl(a)),
    FN1(Chr, vb::Chr(a)),
    FN1(ChrB, a.isNull() ? (raiseScript(com::vbErrInvalidNull, QStringLiteral("ChrB")), a)
                         : Variant(QString(QChar(ushort(a.toLong() & 0xFF))))),
    FN1(ChrW, vb::ChrW(a)),
    FN1(CInt, vb::CInt(a)),
    FN1(CLng, vb::CLng(a)),
    FN1(Cos, vb::Cos(a)),
    {"CreateObject", 1, 2, createObject, true},
    FN1(CSng, vb::CSng(a)),
    FN1(CStr, vb::CStr(a)),
    {"Date", 0, 0, [](BC &) -> Variant { return vb::Date(); }},
    {"DateAdd", 3, 3, [](BC &c) -> Variant { return vb::DateAdd(c.arg(0), c.arg(1), c.arg(2)); }},
    {"DateDiff", 3, 5, [](BC &c) -> Variant { return vb::DateDiff(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4)); }},
    {"DatePart", 2, 4, [](BC &c) -> Variant { return vb::DatePart(c.arg(0), c.arg(1), c.arg(2), c.arg(3)); }},
    {"DateSerial", 3, 3, [](BC &c) -> Variant { return vb::DateSerial(c.arg(0), c.arg(1), c.arg(2)); }},
    FN1(DateValue, vb::DateValue(a)),
    FN1(Day, vb::Day(a)),
    {"Err", 0, 0, [](BC &c) -> Variant { return Variant(c.engine.errObject()); }},
    FN1(Escape, escape(a)),
    {"Eval", 1, 1, [](BC &c) -> Variant { return c.engine.evalInScope(c.arg(0).toString(), c.frame); }},
    {"Execute", 1, 1, [](BC &c) -> Variant {
         c.engine.executeInScope(c.arg(0).toString(), c.frame, false);
         return Variant();
     }, true},
    {"ExecuteGlobal", 1, 1, [](BC &c) -> Variant {
         c.engine.executeInScope(c.arg(0).toString(), c.frame, true);
         return Variant();
     }, true},
    FN1(Exp, vb::Exp(a)),
    {"Filter", 2, 4, filter},
    FN1(Fix, vb::Fix(a)),
    {"FormatCurrency", 1, 5, [](BC &c) -> Variant {
         return vb::FormatCurrency(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4));
     }},
    {"FormatDateTime", 1, 2, [](BC &c) -> Variant { return vb::FormatDateTime(c.arg(0), c.arg(1)); }},
    {"FormatNumber", 1, 5, [](BC &c) -> Variant {
         return vb::FormatNumber(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4));
     }},
    {"FormatPercent", 1, 5, [](BC &c) -> Variant {
         return vb::FormatPercent(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4));
     }},
    {"GetLocale", 0, 0, [](BC &) -> Variant { return lcidOf(com::userLocale().qlocale); }},
    {"GetObject", 0, 2, [](BC &c) -> Variant { raiseScript(com::vbErrCantCreateObject, c.arg(1).isMissing() ? QString() : c.arg(1).toString()); }, true},
    {"GetRef", 1, 1, [](BC &c) -> Variant { return Variant(c.engine.getRef(c.arg(0).toString())); }},
    FN1(Hex, vb::Hex(a)),
    FN1(Hour, vb::Hour(a)),
    {"InputBox", 1, 7, inputBox, true},
    {"InStr", 2, 4, [](BC &c) -> Variant {
         if (c.count() == 2) return vb::InStr(vb::kMissing, c.arg(0), c.arg(1));
         return vb::InStr(c.arg(0), c.arg(1), c.arg(2), c.arg(3));
     }},
    {"InStrB", 2, 4, [](BC &c) -> Variant {
         const bool shortForm = c.count() == 2;
         const Variant &s1 = shortForm ? c.arg(0) : c.arg(1), &s2 = shortForm ? c.arg(1) : c.arg(2);
         if (s1.isNull() || s2.isNull()) return Variant::null();
         const qsizetype start = shortForm ? 1 : c.arg(0).toLong();
         return int32_t(bytesOf(s1.toString()).indexOf(bytesOf(s2.toString()), start - 1) + 1);
     }},
    {"InStrRev", 2, 4, [](BC &c) -> Variant { return vb::InStrRev(c.arg(0), c.arg(1), c.arg(2), c.arg(3)); }},
    FN1(Int, vb::Int(a)),
    FN1(IsArray, boolResult(vb::IsArray(a))),
    FN1(IsDate, boolResult(vb::IsDate(a))),
    FN1(IsEmpty, boolResult(vb::IsEmpty(a))),
    FN1(IsNull, boolResult(vb::IsNull(a))),
    FN1(IsNumeric, boolResult(vb::IsNumeric(a))),
    FN1(IsObject, boolResult(vb::IsObject(a))),
    {"Join", 1, 2, [](BC &c) -> Variant { return vb::Join(c.arg(0), c.arg(1)); }},
    {"LBound", 1, 2, [](BC &c) -> Variant { return vb::LBound(c.arg(0), c.arg(1)); }},
    FN1(LCase, vb::LCase(a)),
    {"Left", 2, 2, [](BC &c) -> Variant { return vb::Left(c.arg(0), c.arg(1)); }},
    {"LeftB", 2, 2, [](BC &c) -> Variant { return midB(c.arg(0), int32_t(1), c.arg(1)); }},
    FN1(Len, vb::Len(a)),
    FN1(LenB, a.isNull() ? a : Variant(int32_t(a.toString().size() * 2))),
    FN1(Log, vb::Log(a)),
    FN1(LTrim, vb::LTrim(a)),
    {"Mid", 2, 3, [](BC &c) -> Variant { return vb::Mid(c.arg(0), c.arg(1), c.arg(2)); }},
    {"MidB", 2, 3, [](BC &c) -> Variant { return midB(c.arg(0), c.arg(1), c.arg(2)); }},
    FN1(Minute, vb::Minute(a)),
    FN1(Month, vb::Month(a)),
    {"MonthName", 1, 2, [](BC &c) -> Variant { return vb::MonthName(c.arg(0), c.arg(1)); }},
    {"MsgBox", 1, 5, msgBox, true},
    {"Now", 0, 0, [](BC &) -> Variant { return vb::Now(); }},
    FN1(Oct, vb::Oct(a)),
    {"Randomize", 0, 1, [](BC &c) -> Variant {
         vb::Randomize(c.arg(0));
         return Variant();
     }},
    {"Replace", 3, 6, [](BC &c) -> Variant {
         return vb::Replace(c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4), c.arg(5));
     }},
    {"RGB", 3, 3, rgb},
    {"Right", 2, 2, [](BC &c) -> Variant { return vb::Right(c.arg(0), c.arg(1)); }},
    {"RightB", 2, 2, [](BC &c) -> Variant {
         if (c.arg(0).isNull()) return c.arg(0);
         const QByteArray b = bytesOf(c.arg(0).toString());
         const int32_t n = c.arg(1).toLong();
         if (n < 0) raiseScript(com::vbErrInvalidCall, QStringLiteral("RightB"));
         return textOfBytes(b.right(n));
     }},
    {"Rnd", 0, 1, [](BC &c) -> Variant { return vb::Rnd(c.arg(0)); }},
    {"Round", 1, 2, [](BC &c) -> Variant { return vb::Round(c.arg(0), c.arg(1)); }},
    FN1(RTrim, vb::RTrim(a)),
    {"ScriptEngine", 0, 0, [](BC &) -> Variant { return QStringLiteral("VBScript"); }},
    {"ScriptEngineBuildVersion", 0, 0, [](BC &) -> Variant { return int32_t(16384); }},
    {"ScriptEngineMajorVersion", 0, 0, [](BC &) -> Variant { return int32_t(5); }},
    {"ScriptEngineMinorVersion", 0, 0, [](BC &) -> Variant { return int32_t(8); }},
    FN1(Second, vb::Second(a)),
    {"SetLocale", 0, 1, [](BC &c) -> Variant {
         const int32_t previous = lcidOf(com::userLocale().qlocale);
         if (c.has(0)) com::setUserLocale(localeOf(c.arg(0)));
         return previous;
     }, true},
    FN1(Sgn, vb::Sgn(a)),
    FN1(Sin, vb::Sin(a)),
    FN1(Space, (checkCount(a), vb::Space(a))),
    {"Split", 1, 4, [](BC &c) -> Variant { return vb::Split(c.arg(0), c.arg(1), c.arg(2), c.arg(3)); }},
    FN1(Sqr, vb::Sqr(a)),
    {"StrComp", 2, 3, [](BC &c) -> Variant { return vb::StrComp(c.arg(0), c.arg(1), c.arg(2)); }},
    {"String", 2, 2, [](BC &c) -> Variant {
         checkCount(c.arg(0));
         return vb::String(c.arg(0), c.arg(1));
     }},
    FN1(StrReverse, vb::StrReverse(a)),
    FN1(Tan, vb::Tan(a)),
    {"Time", 0, 0, [](BC &) -> Variant { return vb::Time(); }},
    {"Timer", 0, 0, [](BC &) -> Variant { return float(vb::Timer()); }},
    {"TimeSerial", 3, 3, [](BC &c) -> Variant { return vb::TimeSerial(c.arg(0), c.arg(1), c.arg(2)); }},
    FN1(TimeValue, vb::TimeValue(a)),
    FN1(Trim, vb::Trim(a)),
    FN1(TypeName, Variant(vb::TypeName(a))),
    {"UBound", 1, 2, [](BC &c) -> Variant { return vb::UBound(c.arg(0), c.arg(1)); }},
    FN1(UCase, vb::UCase(a)),
    FN1(Unescape, unescape(a)),
    FN1(VarType, Variant(int16_t(vb::VarType(a)))),
    {"Weekday", 1, 2, [](BC &c) -> Variant { return vb::Weekday(c.arg(0), c.arg(1)); }},
    {"WeekdayName", 1, 3, [](BC &c) -> Variant { return vb::WeekdayName(c.arg(0), c.arg(1), c.arg(2)); }},
    FN1(Year, vb::Year(a)),
};

struct Constant {
    const char *name;
    Variant value;
};

const std::vector<Constant> &constants()
{
    static const std::vector<Constant> c = {
        {"vbCr", QStringLiteral("\r")}, {"vbLf", QStringLiteral("\n")}, {"vbCrLf", QStringLiteral("\r\n")},
        {"vbNewLine", QStringLiteral("\r\n")}, {"vbNullChar", QString(QChar(0))}, {"vbNullString", QString()},
        {"vbTab", QStringLiteral("\t")}, {"vbVerticalTab", QStringLiteral("\v")}, {"vbFormFeed", QStringLiteral("\f")},
        {"vbBack", QStringLiteral("\b")},
        {"vbObjectError", int32_t(-2147221504)},
        // MsgBox buttons, icons, defaults and answers.
        {"vbOKOnly", int16_t(0)}, {"vbOKCancel", int16_t(1)}, {"vbAbortRetryIgnore", int16_t(2)},
        {"vbYesNoCancel", int16_t(3)}, {"vbYesNo", int16_t(4)}, {"vbRetryCancel", int16_t(5)},
        {"vbCritical", int16_t(16)}, {"vbQuestion", int16_t(32)}, {"vbExclamation", int16_t(48)},
        {"vbInformation", int16_t(64)}, {"vbDefaultButton1", int16_t(0)}, {"vbDefaultButton2", int16_t(256)},
        {"vbDefaultButton3", int16_t(512)}, {"vbDefaultButton4", int16_t(768)}, {"vbApplicationModal", int16_t(0)},
        {"vbSystemModal", int16_t(4096)}, {"vbMsgBoxHelpButton", int32_t(16384)},
        {"vbMsgBoxSetForeground", int32_t(65536)}, {"vbMsgBoxRight", int32_t(524288)},
        {"vbMsgBoxRtlReading", int32_t(1048576)},
        {"vbOK", int16_t(1)}, {"vbCancel", int16_t(2)}, {"vbAbort", int16_t(3)}, {"vbRetry", int16_t(4)},
        {"vbIgnore", int16_t(5)}, {"vbYes", int16_t(6)}, {"vbNo", int16_t(7)},
        // VarType.
        {"vbEmpty", int16_t(0)}, {"vbNull", int16_t(1)}, {"vbInteger", int16_t(2)}, {"vbLong", int16_t(3)},
        {"vbSingle", int16_t(4)}, {"vbDouble", int16_t(5)}, {"vbCurrency", int16_t(6)}, {"vbDate", int16_t(7)},
        {"vbString", int16_t(8)}, {"vbObject", int16_t(9)}, {"vbError", int16_t(10)}, {"vbBoolean", int16_t(11)},
        {"vbVariant", int16_t(12)}, {"vbDataObject", int16_t(13)}, {"vbDecimal", int16_t(14)},
        {"vbByte", int16_t(17)}, {"vbArray", int16_t(8192)},
        // Comparison, dates, tristate.
        {"vbBinaryCompare", int16_t(0)}, {"vbTextCompare", int16_t(1)}, {"vbDatabaseCompare", int16_t(2)},
        {"vbUseSystemDayOfWeek", int16_t(0)}, {"vbSunday", int16_t(1)}, {"vbMonday", int16_t(2)},
        {"vbTuesday", int16_t(3)}, {"vbWednesday", int16_t(4)}, {"vbThursday", int16_t(5)},
        {"vbFriday", int16_t(6)}, {"vbSaturday", int16_t(7)}, {"vbUseSystem", int16_t(0)},
        {"vbFirstJan1", int16_t(1)}, {"vbFirstFourDays", int16_t(2)}, {"vbFirstFullWeek", int16_t(3)},
        {"vbGeneralDate", int16_t(0)}, {"vbLongDate", int16_t(1)}, {"vbShortDate", int16_t(2)},
        {"vbLongTime", int16_t(3)}, {"vbShortTime", int16_t(4)},
        {"vbUseDefault", int16_t(-2)}, {"vbTrue", int16_t(-1)}, {"vbFalse", int16_t(0)},
        // Colours.
        {"vbBlack", int32_t(0)}, {"vbRed", int32_t(0xFF)}, {"vbGreen", int32_t(0xFF00)},
        {"vbYellow", int32_t(0xFFFF)}, {"vbBlue", int32_t(0xFF0000)}, {"vbMagenta", int32_t(0xFF00FF)},
        {"vbCyan", int32_t(0xFFFF00)}, {"vbWhite", int32_t(0xFFFFFF)},
    };
    return c;
}

// ---- Err -------------------------------------------------------------------

class ErrDispatch final : public com::Dispatchable<ErrDispatch> {
public:
    explicit ErrDispatch(std::weak_ptr<Engine> e) : m_e(std::move(e)) {}

    static const com::DispatchTable<ErrDispatch> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ErrDispatch>("ErrObject")
            .property("Number", &ErrDispatch::number, &ErrDispatch::setNumber)
            .property("Description", &ErrDispatch::description, &ErrDispatch::setDescription)
            .property("Source", &ErrDispatch::source, &ErrDispatch::setSource)
            .property("HelpFile", &ErrDispatch::helpFile, &ErrDispatch::setHelpFile)
            .property("HelpContext", &ErrDispatch::helpContext, &ErrDispatch::setHelpContext)
            .method("Raise", &ErrDispatch::raise)
            .method("Clear", &ErrDispatch::clear)
            .defaultMember("Number");
        return t;
    }

    int32_t number() const { return err().number; }
    void setNumber(int32_t n) { err().number = n; }
    QString description() const { return err().description; }
    void setDescription(const QString &s) { err().description = s; }
    QString source() const { return err().source; }
    void setSource(const QString &s) { err().source = s; }
    QString helpFile() const { return err().helpFile; }
    void setHelpFile(const QString &s) { err().helpFile = s; }
    int32_t helpContext() const { return err().helpContext; }
    void setHelpContext(int32_t n) { err().helpContext = n; }
    void clear() { err().clear(); }

    void raise(int32_t number, std::optional<QString> src, std::optional<QString> desc,
               std::optional<QString> helpFile, std::optional<int32_t> helpContext)
    {
        if (number == 0) raiseScript(com::vbErrInvalidCall, QStringLiteral("Err.Raise"));
        com::ComError e(number, src.value_or(runtimeErrorSource()), desc ? *desc : scriptErrorText(number));
        e.withHelp(helpFile.value_or(QString()), helpContext.value_or(0));
        throw e;
    }

private:
    com::ErrObject &err() const
    {
        auto e = m_e.lock();
        if (!e) com::raiseError(com::vbErrObjectNotSet);
        return e->err;
    }
    std::weak_ptr<Engine> m_e;
};

// ---- GetRef ------------------------------------------------------------------

class ProcRef final : public com::IDispatchable {
public:
    ProcRef(std::weak_ptr<Engine> e, const Proc *p, std::shared_ptr<Module> m)
        : m_e(std::move(e)), m_proc(p), m_module(std::move(m))
    {
    }
    QString typeName() const override { return QStringLiteral("Object"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    Variant invoke(com::DispId id, com::DispKind, std::span<Variant> args) override
    {
        if (id != com::kDispIdDefault) com::raiseError(com::vbErrNoSuchMember);
        auto e = m_e.lock();
        if (!e) com::raiseError(com::vbErrObjectNotSet);
        return e->callProcValues(*m_proc, args, nullptr);
    }

private:
    std::weak_ptr<Engine> m_e;
    const Proc *m_proc;
    std::shared_ptr<Module> m_module;
};

} // namespace

const Builtin *findBuiltin(const QString &lower)
{
    static const QHash<QString, const Builtin *> byName = [] {
        QHash<QString, const Builtin *> h;
        for (const Builtin &b : kBuiltins) h.insert(QString::fromLatin1(b.name).toLower(), &b);
        return h;
    }();
    return byName.value(lower, nullptr);
}

bool findConstant(const QString &lower, Variant &out)
{
    static const QHash<QString, const Variant *> byName = [] {
        QHash<QString, const Variant *> h;
        for (const Constant &c : constants()) h.insert(QString::fromLatin1(c.name).toLower(), &c.value);
        return h;
    }();
    const Variant *v = byName.value(lower, nullptr);
    if (!v) return false;
    out = *v;
    return true;
}

com::DispatchPtr Engine::errObject()
{
    if (!m_errObject) m_errObject = std::make_shared<ErrDispatch>(weak_from_this());
    return m_errObject;
}

com::DispatchPtr Engine::getRef(const QString &name)
{
    Global *g = lookup(name.toLower());
    if (!g || g->kind != Global::Kind::Procedure) raiseScript(com::vbErrInvalidCall, QStringLiteral("GetRef"));
    return std::make_shared<ProcRef>(weak_from_this(), g->proc, moduleOf(g->proc->module));
}

} // namespace script::detail
