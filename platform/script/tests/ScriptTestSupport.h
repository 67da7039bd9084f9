#pragma once

#include "script/ScriptControl.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/UserLocale.h"

#include "testing/ErrorNumber.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace scripttest {

using com::Variant;
using script::ScriptControl;
using script::ScriptError;

using quorviktest::errorNumberOf;

/// A host object that records what scripts tell it, with by-reference
/// members, a default member, optional arguments and a collection.
class Recorder : public com::Dispatchable<Recorder> {
public:
    static const com::DispatchTable<Recorder> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Recorder>("Recorder")
            .method("Log", &Recorder::log)
            .method("Split", &Recorder::split)
            .method("Twice", &Recorder::twice)
            .method("Describe", &Recorder::describe)
            .method("Fail", &Recorder::fail)
            .property("Value", &Recorder::value, &Recorder::setValue)
            .property("Cell", &Recorder::cell, &Recorder::setCell)
            .objectProperty("Child", &Recorder::child, &Recorder::setChild)
            .defaultMember("Value")
            .enumerator([](Recorder &r) {
                std::vector<Variant> v;
                for (const QString &s : r.lines) v.emplace_back(s);
                return std::make_unique<com::VectorEnum>(v);
            });
        return t;
    }
    void log(const Variant &v) { lines << (v.isNull() ? QStringLiteral("<null>") : v.toString()); }
    void split(double amount, Variant &whole, Variant &cents)
    {
        whole = int32_t(amount);
        cents = int32_t(std::lround((amount - int32_t(amount)) * 100));
    }
    void twice(Variant &v) { v = com::Variant(v.toLong() * 2); }
    QString describe(const Variant &prefix) const
    {
        return prefix.isMissing() ? QStringLiteral("missing") : prefix.toString();
    }
    void fail(int32_t n) { throw com::ComError(n, QStringLiteral("Recorder"), QStringLiteral("host failure")); }
    Variant value() const { return m_value; }
    void setValue(const Variant &v) { m_value = v; }
    Variant cell(int32_t r, int32_t c) const { return m_cells.value(r * 100 + c); }
    void setCell(int32_t r, int32_t c, const Variant &v) { m_cells[r * 100 + c] = v; }
    com::DispatchPtr child() const { return m_child; }
    void setChild(com::DispatchPtr p) { m_child = std::move(p); }

    QStringList lines;

private:
    Variant m_value;
    QHash<int, Variant> m_cells;
    com::DispatchPtr m_child;
};

/// Italian user locale and error texts for the life of a test.
class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() : m_locale(QLocale(QLocale::Italian, QLocale::Italy))
    {
        com::setErrorLanguage(com::ErrorLanguage::Italian);
        rec = std::make_shared<Recorder>();
    }

    /// Adds `code` with the recorder as "host" and returns what it logged.
    QStringList runScript(const QString &code)
    {
        sc.addObject(QStringLiteral("host"), rec);
        sc.addCode(code);
        return rec->lines;
    }

    com::ScopedUserLocale m_locale;
    ScriptControl sc;
    std::shared_ptr<Recorder> rec;
};

/// An expression and the value it must give, strictly typed.
struct EvalCase {
    const char *expr;
    Variant expected;
};

/// Tables of EvalCase; each test file instantiates it with its own table.
class EvalTable : public ScriptTest, public ::testing::WithParamInterface<EvalCase> {};

} // namespace scripttest

