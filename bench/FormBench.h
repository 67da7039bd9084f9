// What a benchmark of a document form sets up once for its process: the
// user's folders kept apart, the message boxes answered by the benchmark
// (recorded, with the answers it queues) and the shop's archive `Shop`;
// the lists and dialogs the form shows answered as they come.
//
//     struct Warehouse : benchdata::ProgramArchive { ... };
//     auto &b = formbench::shared<Warehouse>();
//     formbench::answerLists({{"Codice", "F1"}});   // the supplier list
#pragma once

#include "kestrel_forms/entry/frmDataGrid.h"
#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "datasource/clsDataSource.h"

#include "testing/ScopedEnvironment.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace formbench {

template <class Shop>
struct Bench {
    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::unique_ptr<Shop> shop;
    Bench()
    {
        ui::setPrompts(prompts);
        shop = std::make_unique<Shop>();
    }
};

/// The process's one bench, made at the first call.
template <class Shop>
Bench<Shop> &shared()
{
    // Left to the process's end: its widgets must not outlive the
    // application, which static destructors would make them do.
    static auto *b = new Bench<Shop>;
    return *b;
}

/// How long a benchmark waits for a window it answers.
inline constexpr int kWindowWaitMs = 30000;

/// Runs `answer` on the next top-level window of class T once it shows,
/// looking every 10 ms from the event loop. It handles no events itself: a
/// modal window opened from inside that would wait for the very answer
/// that handles them, and the run would never end. A window that does not
/// show within kWindowWaitMs stops the benchmark with a message naming it.
template <class T, class Answer>
void whenShown(Answer answer, QDeadlineTimer limit = QDeadlineTimer(kWindowWaitMs), int delay = 0)
{
    QTimer::singleShot(delay, [answer, limit]() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(w); window && window->isVisible()) {
                // A failure inside an answer would end in the event loop,
                // far from its cause: the benchmark stops on it.
                try {
                    answer(*window);
                } catch (const com::ComError &e) {
                    qFatal("%s", qPrintable(e.description()));
                }
                return;
            }
        if (limit.hasExpired()) {
            QStringList shown;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible()) shown << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle();
            qFatal("no %s showed within %d s; shown: %s", T::staticMetaObject.className(), kWindowWaitMs / 1000,
                   qPrintable(shown.join(QStringLiteral(", "))));
        }
        whenShown<T>(answer, limit, 10);
    });
}

/// Chooses, in the next list shown, the row whose `column` reads `value`
/// (none such: the list is closed); then the rest of `answers` in the lists
/// after it.
inline void answerLists(std::vector<std::pair<QString, QString>> answers)
{
    if (answers.empty()) return;
    const auto [column, value] = answers.front();
    answers.erase(answers.begin());
    // The list binds its grid once shown: the answer waits for it.
    whenShown<kforms::frmDataGrid>([column, value, answers](kforms::frmDataGrid &list) {
        answerLists(answers);
        auto ds = list.DataSource();
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            if (ds->ColValueStr(column) == value) {
                list.findChild<ui::DataGrid *>(QStringLiteral("dgView"))->setBookmark(ds->Recordset()->Bookmark());
                list.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdSelect"))->Click();
                return;
            }
        list.Unload();
    });
}

} // namespace formbench
