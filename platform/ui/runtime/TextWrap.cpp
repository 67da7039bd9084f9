#include "ui/runtime/TextWrap.h"

#include "ui/runtime/controls_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace ui {

QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int width)
{
    // Each word with the blanks before it: inside a line the writer's
    // spacing stays as written.
    static const QRegularExpression word(QStringLiteral("( *)([^ ]+)"));
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (auto it = word.globalMatch(paragraph); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString longer = line.isEmpty() ? m.captured(2) : line + m.captured(1) + m.captured(2);
            if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
                line = longer;
            } else {
                lines << line;
                line = m.captured(2);
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

namespace detail {

namespace {

// Qt shows a plain tool tip on one line up to the screen's width; one
// longer than its window reads across half the desktop. Rich text wraps
// by itself and is left to Qt.
class ToolTipWrapping final : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip) return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w) return false;
        auto *help = static_cast<QHelpEvent *>(e);
        const QString text = toolTipAt(w, help->pos());
        if (text.isEmpty() || Qt::mightBeRichText(text)) return false;
        // The tip opens at the pointer: its lines end where the window does,
        // within eighty characters, and never narrower than twenty-five.
        const QFontMetrics metrics(QToolTip::font());
        const QWidget *window = w->window();
        const int windowRight = window->mapToGlobal(QPoint(window->width(), 0)).x();
        const int frame = 2 * (w->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, w) + 4);
        const int width = std::max(std::min(windowRight - help->globalPos().x() - frame, 80 * metrics.averageCharWidth()),
                                   25 * metrics.averageCharWidth());
        const QString wrapped = wrapToWidth(text, metrics, width);
        if (wrapped == text) return false;
        QToolTip::showText(help->globalPos(), wrapped, w, {}, w->toolTipDuration());
        return true;
    }

private:
    // The tool tip the widget would show there: a tab's own for a tab bar.
    static QString toolTipAt(QWidget *w, const QPoint &at)
    {
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const int tab = tabs->tabAt(at);
            if (tab >= 0 && !tabs->tabToolTip(tab).isEmpty()) return tabs->tabToolTip(tab);
        }
        return w->toolTip();
    }
};

} // namespace

void ensureToolTipWrapping()
{
    static ToolTipWrapping *filter = nullptr;
    if (filter || !qApp) return;
    filter = new ToolTipWrapping;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace detail

} // namespace ui
