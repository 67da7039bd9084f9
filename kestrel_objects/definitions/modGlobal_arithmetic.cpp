// The arithmetic of custom definitions: numbers with a decimal point, the
// four operations, signs and parentheses. Definitions come from the archive,
// so they are read by this small evaluator and never reach the script engine.

#include "definitions/modGlobal_segments.h"

#include <cmath>

namespace modGlobal {

namespace {

// Recursive descent with one method per precedence level: sum calls product, product calls factor,
// and factor calls number or, at a parenthesis, sum again. All share the position m_at and the
// error m_error. 2+3*4 gives 14 because product consumes 3*4 before sum adds.
class Arithmetic {
public:
    explicit Arithmetic(const QString &text) : m_text(text) {}

    bool run(double &value, QString &error)
    {
        value = sum();
        skipBlanks();
        // Text left behind a complete sum is an error: "2 3" stops at the 3.
        if (m_error.isEmpty() && m_at < m_text.size())
            fail(QStringLiteral("carattere [") + m_text.at(m_at) + QStringLiteral("] inatteso"));
        // Catches overflow, which raises no error by itself: 1E308*10 becomes infinite.
        if (m_error.isEmpty() && !std::isfinite(value)) fail(QStringLiteral("risultato non finito"));
        error = m_error;
        return m_error.isEmpty();
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace()) ++m_at;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void fail(const QString &reason)
    {
        // The first reason is kept, since later ones may only follow from it.
        if (m_error.isEmpty()) m_error = reason;
    }

    double sum()
    {
        double value = product();
        // Looping instead of recursing groups from the left: 10-4-3 is 3, not 9.
        for (;;) {
            if (take(QLatin1Char('+'))) value += product();
            else if (take(QLatin1Char('-'))) value -= product();
            else return value;
        }
    }
    double product()
    {
        double value = factor();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                value *= factor();
            } else if (take(QLatin1Char('/'))) {
                const double divisor = factor();
                // A factor that failed also returns 0 and comes here; fail then leaves its earlier
                // reason in place.
                if (divisor == 0) {
                    fail(QStringLiteral("divisione per zero"));
                    return 0;
                }
                value /= divisor;
            } else {
                return value;
            }
        }
    }
    double factor()
    {
        if (!m_error.isEmpty()) return 0;
        // Signs recurse as parentheses do, so both count, and the limit bounds the stack. Leaving
        // early keeps the count raised, which has no effect because the error stops every later
        // factor.
        if (++m_depth > kMaxDepth) {
            fail(QStringLiteral("espressione troppo annidata"));
            return 0;
        }
        double value = 0;
        if (take(QLatin1Char('-'))) {
            value = -factor();
        } else if (take(QLatin1Char('+'))) {
            value = factor();
        } else if (take(QLatin1Char('('))) {
            value = sum();
            if (!take(QLatin1Char(')'))) fail(QStringLiteral("parentesi non chiusa"));
        } else {
            value = number();
        }
        --m_depth;
        return value;
    }
    double number()
    {
        skipBlanks();
        const qsizetype start = m_at;
        while (m_at < m_text.size() && (m_text.at(m_at).isDigit() || m_text.at(m_at) == QLatin1Char('.'))) ++m_at;
        // An exponent: 1.5E+3.
        if (m_at > start && m_at < m_text.size() && (m_text.at(m_at) == QLatin1Char('E') || m_text.at(m_at) == QLatin1Char('e'))) {
            qsizetype e = m_at + 1;
            if (e < m_text.size() && (m_text.at(e) == QLatin1Char('+') || m_text.at(e) == QLatin1Char('-'))) ++e;
            // The E is taken only when a digit follows; "2E" reads 2 and leaves the E for run to
            // report.
            if (e < m_text.size() && m_text.at(e).isDigit()) {
                m_at = e;
                while (m_at < m_text.size() && m_text.at(m_at).isDigit()) ++m_at;
            }
        }
        bool ok = false;
        const double value = m_text.mid(start, m_at - start).toDouble(&ok);
        if (!ok) {
            fail(m_at < m_text.size() || start < m_text.size()
                     ? QStringLiteral("numero atteso in [") + m_text.mid(start) + QLatin1Char(']')
                     : QStringLiteral("espressione incompleta"));
            return 0;
        }
        return value;
    }

    static constexpr int kMaxDepth = 200;
    // Held by reference, so the text must outlive the evaluator.
    const QString &m_text;
    qsizetype m_at = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

bool EvalCustomArithmetic(const QString &expression, double &value, QString &error)
{
    value = 0;
    error.clear();
    Arithmetic arithmetic(expression);
    if (arithmetic.run(value, error)) return true;
    // run may have stored a partial result before it failed, so the value is cleared again.
    value = 0;
    return false;
}

} // namespace modGlobal
