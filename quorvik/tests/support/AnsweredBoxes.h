#pragma once

// The message boxes that the rules show themselves (not through the data
// source), answered by the test: each prompt is kept, and the answers
// given are taken in turn, No once they run out. Installed while the
// object lives.

#include "util/modLibTools.h"

#include <QStringList>

#include <deque>

namespace qvtest {

class AnsweredBoxes {
public:
    AnsweredBoxes()
    {
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
            prompts << prompt;
            if (answers.empty()) return int(modLibTools::vbNo);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~AnsweredBoxes() { modLibTools::SetMessageBoxHandler({}); }
    AnsweredBoxes(const AnsweredBoxes &) = delete;
    AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;

    QStringList prompts;
    std::deque<int> answers;
};

} // namespace qvtest
