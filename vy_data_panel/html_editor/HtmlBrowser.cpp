#include "vy_data_panel/html_editor/HtmlBrowser.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/runtime/Prompts.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace vy::html {

HtmlBrowser::HtmlBrowser(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("qt_htmleditor_view"));
    setAcceptRichText(true);
    setDesignMode(QStringLiteral("Off"));
    m_page.load(QString(), document());
    const auto touch = [this] { ++m_generation; };
    connect(this, &QTextEdit::textChanged, this, touch);
    connect(this, &QTextEdit::currentCharFormatChanged, this, touch);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, touch);
}

QTextTable *HtmlBrowser::caretTable() const
{
    const QTextCursor c = textCursor();
    TableMemo &memo = m_tableMemo;
    if (memo.generation != m_generation || memo.position != c.position() || memo.anchor != c.anchor()) {
        memo.table = c.currentTable();
        memo.generation = m_generation;
        memo.position = c.position();
        memo.anchor = c.anchor();
    }
    return memo.table;
}

HtmlBrowser::~HtmlBrowser() = default;

namespace {

/// A page's bytes as text: UTF-8 when they read as such, else the ANSI code
/// page the program writes in.
QString decodePage(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) return vb::fromAnsi(bytes);
    return text;
}

} // namespace

bool HtmlBrowser::Navigate(const QString &address)
{
    if (address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        m_page.load(QString(), document());
        m_location = QStringLiteral("about:blank");
        return true;
    }
    QString path = address;
    const QUrl url(address);
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) path = url.toLocalFile();
    else if (url.scheme().size() > 1) return false;  // no page is fetched from the network
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QString html = decodePage(file.readAll());
    setDocumentTitle(QString());
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    m_page.load(html, document());
    m_location = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    document()->setModified(false);
    return true;
}

bool HtmlBrowser::ExecWB(int command, int /*option*/)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.title = command == 4 ? QStringLiteral("Salva con nome") : QStringLiteral("Salva");
    request.filter = QStringLiteral("Pagine HTML (*.htm;*.html)|*.htm;*.html|Tutti i file (*.*)|*.*");
    request.defaultExt = QStringLiteral("htm");
    request.overwritePrompt = true;
    const QUrl url(m_location);
    if (url.isLocalFile()) request.fileName = url.toLocalFile();
    const ui::FileDialogResult answer = ui::prompts().fileDialog(request);
    if (!answer.accepted || answer.fileNames.isEmpty()) return false;
    modOSWinUtil::WriteTextFile(answer.fileNames.constFirst(), outerHtml(), false);
    return true;
}

void HtmlBrowser::writePage(const QString &html)
{
    m_page.load(html, document());
    document()->setModified(false);
}

void HtmlBrowser::setDesignMode(const QString &mode)
{
    m_design = mode.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0;
    ++m_generation;
    setReadOnly(!m_design);
    setTextInteractionFlags(m_design ? Qt::TextEditorInteraction
                                     : Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
}

QVariant HtmlBrowser::loadResource(int type, const QUrl &name)
{
    // Pictures come from local files only.
    if (!name.isLocalFile() && !name.isRelative() && name.scheme() != QLatin1String("qrc")) return {};
    return QTextEdit::loadResource(type, name);
}

// ---------------------------------------------------------------- ranges

QString HtmlBrowser::selectionType() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return QStringLiteral("None");
    if (c.selectionEnd() - c.selectionStart() == 1) {
        QTextCursor probe(document());
        probe.setPosition(c.selectionEnd());
        if (probe.charFormat().isImageFormat()) return QStringLiteral("Control");
    }
    return QStringLiteral("Text");
}

QTextCursor HtmlBrowser::bodyRange() const
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    return c;
}

bool HtmlBrowser::findText(QTextCursor &range, const QString &text) const
{
    if (text.isEmpty()) return false;
    QTextCursor from(document());
    from.setPosition(range.selectionStart());
    const QTextCursor found = document()->find(text, from);
    if (found.isNull() || found.selectionEnd() > range.selectionEnd()) return false;
    range = found;
    return true;
}

void HtmlBrowser::select(const QTextCursor &range)
{
    setTextCursor(range);
    ensureCursorVisible();
}

void HtmlBrowser::pasteHtml(QTextCursor &range, const QString &html)
{
    range.beginEditBlock();
    if (range.hasSelection()) range.removeSelectedText();
    m_page.insertFragment(range, html);
    range.endEditBlock();
    setTextCursor(range);
}

} // namespace vy::html
