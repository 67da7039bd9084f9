/*
 * Reads and writes the application's clipboard through Qt, as plain text, RTF or HTML. Qt replaces
 * the whole content at once, so the setters copy the present forms into a new QMimeData, change
 * their own and hand it over.
 */
#include "Clipboard.h"

#include "com/ComError.h"
#include "com/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

namespace {

const QString kRtf = QStringLiteral("text/rtf");

QString mimeOf(int32_t format)
{
    if (format == vbCFText) return QStringLiteral("text/plain");
    if (format == vbCFRTF) return kRtf;
    throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("Clipboard"));
}

// The clipboard's present forms, to which one more is added.
QMimeData *copyOfCurrent()
{
    // The bytes are copied because the clipboard owns the present object and drops it when the new
    // one is set.
    auto *data = new QMimeData;
    if (const QMimeData *now = QGuiApplication::clipboard()->mimeData()) {
        for (const QString &f : now->formats()) data->setData(f, now->data(f));
    }
    return data;
}

} // namespace

void Clipboard::Clear() { QGuiApplication::clipboard()->clear(); }

void Clipboard::SetText(const QString &text, int32_t format)
{
    // Checked before anything is allocated, so an unknown format raises with the clipboard
    // unchanged and nothing leaked.
    const QString mime = mimeOf(format);
    QMimeData *data = copyOfCurrent();
    if (format == vbCFText)
        data->setText(text);
    else
        data->setData(mime, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

QString Clipboard::GetText(int32_t format)
{
    // Asked for plain text too, so that an unknown format raises even when the clipboard is empty.
    const QString mime = mimeOf(format);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    return format == vbCFText ? data->text() : QString::fromUtf8(data->data(mime));
}

bool Clipboard::GetFormat(int32_t format)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(mimeOf(format));
}

void Clipboard::SetHtml(const QString &html, const QString &text)
{
    QMimeData *data = copyOfCurrent();
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString Clipboard::GetHtml()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasHtml() ? data->html() : QString();
}

void Clipboard::InstallAsSystemClipboard()
{
    class QtClipboard final : public com::SystemClipboard {
    public:
        void clear() override { Clipboard::Clear(); }
        // Unlike SetText, this drops the other forms.
        void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
    };
    com::setSystemClipboard(std::make_shared<QtClipboard>());
}

} // namespace ui
