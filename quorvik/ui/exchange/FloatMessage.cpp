#include "quorvik/ui/exchange/FloatMessage.h"

#include "quorvik/services/ProgramState.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvik::modMigrateExport {

namespace {

class FloatMessage final : public QFrame {
public:
    FloatMessage(const QString &caption, const QString &text)
        : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("frmFloatMessage"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameShape(QFrame::Box);
        setStyleSheet(QStringLiteral("#frmFloatMessage { background: #fffbe6; border: 1px solid #8a7a3a; }"
                                     "QLabel#lblCaption { font-weight: bold; color: #3a3a60; }"
                                     "QLabel#lblProgram { color: #666; }"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 8, 10, 10);
        auto *head = new QHBoxLayout;
        auto *icon = new QLabel(this);
        icon->setPixmap(QApplication::windowIcon().pixmap(24, 24));
        head->addWidget(icon);
        auto *program = new QLabel(kProductName, this);
        program->setObjectName(QStringLiteral("lblProgram"));
        head->addWidget(program, 1);
        layout->addLayout(head);
        auto *title = new QLabel(caption, this);
        title->setObjectName(QStringLiteral("lblCaption"));
        layout->addWidget(title);
        auto *body = new QLabel(QString(text).replace(u'\r', u'\n'), this);
        body->setObjectName(QStringLiteral("lblText"));
        body->setWordWrap(true);
        body->setMinimumWidth(320);
        layout->addWidget(body);
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.right() - width() - 12, area.bottom() - height() - 12);
        }
        QTimer::singleShot(15000, this, &QWidget::close);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { close(); }
};

QPointer<FloatMessage> &shown()
{
    static QPointer<FloatMessage> window;
    return window;
}

} // namespace

QWidget *ShowFloatMessage(const QString &caption, const QString &text)
{
    if (shown()) shown()->close();
    auto *window = new FloatMessage(caption, text);
    shown() = window;
    window->show();
    return window;
}

} // namespace quorvik::modMigrateExport
