#pragma once

// A vendor's control for the cash-register tests: answers every member by
// name, writes each call and assignment into a journal shared by the
// controls of one test ("box.CommPort = 2", "fiscal.Vendita(20, 2x VINO, )"),
// answers calls from a table (0 for the rest) and raises events to its host.
// ScopedControl registers the factory of one identifier for a test.

#include "quorvik/fiscal/vendor/HostedControl.h"

#include "com/Dispatch.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

#include <deque>

#include <functional>
#include <memory>

namespace qvtest {

class RecordingControl final : public com::IDispatchable, public quorvik::itfControlEvents {
public:
    using Answer = std::function<com::Variant(std::span<com::Variant>)>;

    RecordingControl(QString progId, QString prefix, QStringList &journal)
        : m_progId(std::move(progId)), m_prefix(std::move(prefix)), m_journal(journal)
    {
    }

    /// A call's or a property read's answer.
    void answer(const QString &member, Answer a) { m_answers.insert(member.toLower(), std::move(a)); }
    void answer(const QString &member, const com::Variant &v)
    {
        answer(member, [v](std::span<com::Variant>) { return v; });
    }
    com::Variant property(const QString &name) const { return m_properties.value(name.toLower()); }
    void raiseEvent(const QString &name, std::vector<std::pair<QString, com::Variant>> parameters)
    {
        if (m_handler) m_handler({name, std::move(parameters)});
    }
    bool hosted() const { return bool(m_handler); }

    void setEventHandler(std::function<void(const quorvik::ControlEventInfo &)> handler) override
    {
        m_handler = std::move(handler);
    }
    QString typeName() const override { return m_progId; }
    com::DispId idOfName(const QString &name) const override
    {
        qsizetype i = m_names.indexOf(name.toLower());
        if (i < 0) {
            m_names.append(name.toLower());
            m_spelled.append(name);
            i = m_names.size() - 1;
        }
        return com::DispId(i + 1);
    }
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override
    {
        const QString name = m_spelled.at(id - 1);
        const QString key = m_names.at(id - 1);
        const Answer answer = m_answers.value(key);
        switch (kind) {
        case com::DispKind::Method: {
            QStringList texts;
            for (const com::Variant &a : args) texts << text(a);
            m_journal << m_prefix + name + QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
            return answer ? answer(args) : com::Variant(int32_t(0));
        }
        case com::DispKind::Get:
            return answer ? answer(args) : m_properties.value(key);
        case com::DispKind::Let:
        case com::DispKind::Set:
            m_journal << m_prefix + name + QStringLiteral(" = ") + text(args.back());
            m_properties.insert(key, args.back());
            return {};
        }
        return {};
    }

    /// A value as the journal writes it: texts bare, numbers with a point,
    /// currency marked, arrays in brackets, objects by their identifier.
    static QString text(const com::Variant &v)
    {
        if (v.isArray()) {
            QStringList items;
            for (const com::Variant &e : v.array().values()) items << text(e);
            return QLatin1Char('[') + items.join(QLatin1Char('|')) + QLatin1Char(']');
        }
        switch (v.varType()) {
        case com::vbObject: return QLatin1Char('<') + (v.toObject() ? v.toObject()->typeName() : QString()) + QLatin1Char('>');
        case com::vbBoolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case com::vbCurrency: return QStringLiteral("cur:") + QString::number(v.toDouble(), 'g', 15);
        case com::vbString: return v.toString();
        default: return QString::number(v.toDouble(), 'g', 15);
        }
    }

private:
    QString m_progId;
    QString m_prefix;
    QStringList &m_journal;
    mutable QStringList m_names;
    mutable QStringList m_spelled;
    QHash<QString, Answer> m_answers;
    QHash<QString, com::Variant> m_properties;
    std::function<void(const quorvik::ControlEventInfo &)> m_handler;
};

/// RCH's control as a register that accepts every command (RCHOpen and
/// RCHSend answer 1001) and tells its completion `completion` (none when 0)
/// through the event loop at once; `sendResults` come first when given.
inline void answerAsRchEcr(RecordingControl &c, const int32_t &completion, std::deque<int32_t> *sendResults = nullptr)
{
    c.answer(QStringLiteral("RCHOpen"), com::Variant(int32_t(1001)));
    c.answer(QStringLiteral("RCHSend"), [&c, &completion, sendResults](std::span<com::Variant>) {
        if (sendResults && !sendResults->empty()) {
            const int32_t r = sendResults->front();
            sendResults->pop_front();
            if (r != 1001) return com::Variant(r);
        }
        if (completion) {
            QTimer::singleShot(0, [&c, s = completion] {
                c.raiseEvent(QStringLiteral("RCHResult"), {{QStringLiteral("mStatus"), com::Variant(s)}});
            });
        }
        return com::Variant(int32_t(1001));
    });
}

/// The factory of `progId` for one test: each object it makes is set up by
/// `prepare` and kept in `made`; the factory goes with the scope.
class ScopedControl {
public:
    ScopedControl(const QString &progId, const QString &prefix, QStringList &journal,
                  std::function<void(RecordingControl &)> prepare = {})
        : m_progId(progId)
    {
        com::registerFactory(progId, [this, progId, prefix, &journal, prepare]() -> com::DispatchPtr {
            auto control = std::make_shared<RecordingControl>(progId, prefix, journal);
            if (prepare) prepare(*control);
            made = control;
            return control;
        });
    }
    ~ScopedControl() { com::registerFactory(m_progId, {}); }
    ScopedControl(const ScopedControl &) = delete;
    ScopedControl &operator=(const ScopedControl &) = delete;

    std::shared_ptr<RecordingControl> made;

private:
    QString m_progId;
};

} // namespace qvtest
