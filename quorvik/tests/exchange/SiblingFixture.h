#pragma once

// The program's archive of each engine for the exchanges with the sibling
// programs, the files those programs write (Windows-1252 lines ended by
// CR LF) and a host of the runs that records their boxes, errors and
// progress, answers their questions from a queue, presses Stop at the step
// a test asks and notes whether the acquisition flags were up meanwhile.

#include "../tables/articles/ShopFixture.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>
#include <QStringList>

#include <deque>

namespace qvtest {

/// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SiblingHost final : public quorvik::BatchHost {
public:
    QStringList asked, told, texts;
    /// Each error box as "context|description".
    QStringList errors;
    std::deque<bool> answers;
    /// The texts typed into the input boxes, in turn; empty (Cancel) once they run out.
    std::deque<QString> inputs;
    QStringList proposals;
    /// Stop is pressed at this step of the bar (1 the first); 0 never.
    int stopAt = 0;
    int steps = 0;
    QList<int32_t> positions;
    QList<int32_t> maxima;
    bool flagsSeen = false;
    bool progressOpen = false;

    bool ask(const QString &text, Icon, bool) override
    {
        asked << text;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString input(const QString &prompt, const QString &, const QString &proposal) override
    {
        asked << prompt;
        proposals << proposal;
        if (inputs.empty()) return {};
        const QString typed = inputs.front();
        inputs.pop_front();
        return typed;
    }
    void tell(const QString &text, Icon) override { told << text; }
    void showText(const QString &text) override
    {
        texts << text;
        progressOpen = true;
    }
    void startProgress(int32_t maximum) override { maxima << maximum; }
    bool advance() override { return advanceTo(0); }
    bool advanceTo(int32_t count) override
    {
        const auto &state = quorvik::program();
        flagsSeen = flagsSeen || (state.AcquisitionInProgress && state.ExportFileImportInProgress);
        positions << count;
        return ++steps != stopAt;
    }
    void closeProgress() override { progressOpen = false; }
    void showError(const QString &context) override { errors << context + u'|' + com::Err().description; }
};

class SiblingArchive : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        open();
        // The documents written carry the logged operator.
        quorvik::program().CurrentOperatorOID =
            row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
    }

    /// A file of the sibling programs: the lines in the ANSI code page,
    /// each ended by CR LF.
    QString writeFile(const QString &name, const QStringList &lines)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &line : lines) file.write(vb::toAnsi(line) + "\r\n");
        return path;
    }
    static QByteArray bytesOf(const QString &path) { return fileBytes(path); }
    static bool flagsDown()
    {
        const auto &state = quorvik::program();
        return !state.AcquisitionInProgress && !state.ExportFileImportInProgress && !state.BatchOperationInProgress;
    }
    int32_t count(const char *table, const QString &where = QStringLiteral("1=1"))
    {
        return rows(QString::fromUtf8(table), where)->RowCount();
    }

    SiblingHost host;
};

} // namespace qvtest
