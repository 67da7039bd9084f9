#pragma once

// A test's recorded prompts, except that the first box whose text holds a
// given part fails once it is answered, as a step of the program that fails
// right there would; a fault that lasts (a full disk) may end as a later
// box is shown, before it is answered:
//
//     ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(prompts, u"< BACKUP >"_s,
//                                                              [] { throw std::runtime_error("guasto"); }));
//     ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(prompts, u"Confermi"_s, [&] { full.emplace(0); },
//                                                              u"Errore"_s, [&] { full.reset(); }));

#include "ui/runtime/Prompts.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace qvtest {

class FailingPrompts final : public ui::Prompts {
public:
    FailingPrompts(std::shared_ptr<ui::RecordingPrompts> record, QString failOn, std::function<void()> fault,
                   QString endOn = {}, std::function<void()> end = {})
        : m_record(std::move(record)), m_failOn(std::move(failOn)), m_fault(std::move(fault)),
          m_endOn(std::move(endOn)), m_end(std::move(end))
    {
    }
    ui::VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) override
    {
        if (m_failed && m_end && !m_endOn.isEmpty() && prompt.contains(m_endOn)) std::exchange(m_end, nullptr)();
        const ui::VbMsgBoxResult answer = m_record->msgBox(prompt, style, title);
        if (!m_failed && prompt.contains(m_failOn)) {
            m_failed = true;
            m_fault();
        }
        return answer;
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                     double y) override
    {
        return m_record->inputBox(prompt, title, defaultText, x, y);
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &request) override
    {
        return m_record->fileDialog(request);
    }
    void beep() override { m_record->beep(); }

private:
    std::shared_ptr<ui::RecordingPrompts> m_record;
    QString m_failOn;
    std::function<void()> m_fault;
    QString m_endOn;
    std::function<void()> m_end;
    bool m_failed = false;
};

} // namespace qvtest
