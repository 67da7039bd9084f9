/*
 * Shows an HTML page in a text edit and keeps real widgets lying over placeholders in its text. A
 * page goes in through m_page.load, whether it comes from a file, a caller or nothing at all.
 * Before one page replaces another the live controls are dropped, since they are keyed by element
 * indexes of the old page. Scrolling places the controls at once, while a new layout or size
 * queues one later pass. Text, format, clipboard and mode changes move a generation counter on,
 * which tells the remembered caret table that it is out of date.
 */
#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlDataControls.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/runtime/Prompts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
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
    // Live controls follow their placeholders once the text is laid out again.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { schedulePlacing(); });
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, touch);
}

QTextTable *HtmlBrowser::caretTable() const
{
    const QTextCursor c = textCursor();
    TableMemo &memo = m_tableMemo;
    // The starting memo holds position -1, which no caret has, so the first call looks the table
    // up. The pointer is trusted only for the same generation and the same selection ends.
    if (memo.generation != m_generation || memo.position != c.position() || memo.anchor != c.anchor()) {
        memo.table = c.currentTable();
        memo.generation = m_generation;
        memo.position = c.position();
        memo.anchor = c.anchor();
    }
    return memo.table;
}

// The live controls are children of the viewport and are destroyed with it.
HtmlBrowser::~HtmlBrowser() = default;

bool HtmlBrowser::Navigate(const QString &address)
{
    if (address.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        dropLiveControls();
        m_page.load(QString(), document());
        m_location = QStringLiteral("about:blank");
        return true;
    }
    QString path = address;
    const QUrl url(address);
    // A one-letter scheme is a drive letter: "C:/a.htm" parses with scheme "c" and stays a path,
    // while "http" has four letters and is refused.
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) path = url.toLocalFile();
    else if (url.scheme().size() > 1) return false;  // no page is fetched from the network
    QFile file(path);
    // The file is opened and read before anything is dropped, so a failure leaves the shown page
    // and its controls alone.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QString html = vb::fromUtf8OrAnsi(file.readAll());
    dropLiveControls();
    setDocumentTitle(QString());
    // The closing slash matters: a relative "a.png" resolves inside the folder, whereas without it
    // the folder's own name would be replaced.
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
    // A page that came from a file offers that file again; "about:blank" is not a local file and
    // leaves the name empty.
    if (url.isLocalFile()) request.fileName = url.toLocalFile();
    const ui::FileDialogResult answer = ui::prompts().fileDialog(request);
    if (!answer.accepted || answer.fileNames.isEmpty()) return false;
    modOSWinUtil::WriteTextFile(answer.fileNames.constFirst(), outerHtml(), false);
    return true;
}

// The location is left as it was, so ExecWB still offers the name of the last file navigated to.
void HtmlBrowser::writePage(const QString &html)
{
    dropLiveControls();
    m_page.load(html, document());
    document()->setModified(false);
}

void HtmlBrowser::setDesignMode(const QString &mode)
{
    m_design = mode.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0;
    // Switching the mode need not raise any of the connected signals, yet it changes which
    // commands are enabled.
    ++m_generation;
    // This goes before the interaction flags because setReadOnly sets flags of its own and would
    // overwrite them.
    setReadOnly(!m_design);
    setTextInteractionFlags(m_design ? Qt::TextEditorInteraction
                                     : Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
}

QVariant HtmlBrowser::loadResource(int type, const QUrl &name)
{
    // Pictures come from local files only.
    if (!name.isLocalFile() && !name.isRelative() && name.scheme() != QLatin1String("qrc")) return {};
    // Relative names and resources built into the program pass too; an "http" name gets an empty
    // value instead.
    return QTextEdit::loadResource(type, name);
}

// ---------------------------------------------------------------- ranges

QString HtmlBrowser::selectionType() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return QStringLiteral("None");
    if (c.selectionEnd() - c.selectionStart() == 1) {
        QTextCursor probe(document());
        // A cursor's charFormat is that of the character before it, so for a selection from 5 to 6
        // the probe stands at 6 to read character 5.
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
    // A bare caret at the start of the range is needed, because a search from a cursor with a
    // selection begins after that selection.
    QTextCursor from(document());
    from.setPosition(range.selectionStart());
    const QTextCursor found = document()->find(text, from);
    // A match must end inside the range: in 10 to 20, one from 18 to 22 is refused and the range
    // stays unchanged.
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
    // One edit block makes the removal and the insertion a single undo step.
    range.beginEditBlock();
    if (range.hasSelection()) range.removeSelectedText();
    m_page.insertFragment(range, html);
    range.endEditBlock();
    setTextCursor(range);
}

// ---------------------------------------------------------------- live controls

void HtmlBrowser::setLiveControl(int index, QWidget *control)
{
    // Giving the same widget again must not delete it, only place it anew.
    if (QWidget *old = liveControl(index); old && old != control) delete old;
    m_live.erase(index);
    if (!control) {
        m_page.setShownSize(document(), index, {});
        return;
    }
    // The viewport becomes owner and origin of coordinates. setParent also hides the widget, and
    // placing shows it again if its placeholder is found.
    control->setParent(viewport());
    m_live[index] = control;
    placeLiveControls();
}

QWidget *HtmlBrowser::liveControl(int index) const
{
    const auto found = m_live.find(index);
    return found != m_live.end() ? found->second.data() : nullptr;
}

QRect HtmlBrowser::objectRect(int index) const
{
    const auto &objects = m_page.objects();
    if (index < 0 || size_t(index) >= objects.size()) return {};
    return objectRectAt(index, keptPosition(document(), index));
}

QRect HtmlBrowser::objectRectAt(int index, int position) const
{
    if (position < 0) return {};
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    // Layout positions count from the start of the block: 57 in a block that begins at 50 is 7.
    const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
    if (!line.isValid()) return {};
    // A picture stands on the line's base line.
    const QSize size = m_page.shownSize(index);
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
    // With the block at 100, an ascent of 20 and a height of 16, the top is 104 in the document,
    // or 74 once scrolled by 30.
    const QPointF at(origin.x() + line.cursorToX(position - block.position()),
                     origin.y() + line.y() + line.ascent() - size.height());
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRect(at.toPoint() - scrolled, size);
}

void HtmlBrowser::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    placeLiveControls();
}

void HtmlBrowser::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    schedulePlacing();
}

void HtmlBrowser::schedulePlacing()
{
    // However many layout signals arrive, one pass is queued, and it runs from the event loop
    // rather than in the middle of a layout.
    if (m_live.empty() || m_placingScheduled) return;
    m_placingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_placingScheduled = false;
        placeLiveControls();
    });
}

void HtmlBrowser::placeLiveControls()
{
    // Placed on every scroll step: the placeholders are found in one walk
    // of the text, not one walk each.
    std::vector<int> placed;
    for (auto it = m_live.begin(); it != m_live.end();) {
        // The guarded pointer turns null when a control was destroyed elsewhere, and its entry
        // goes here.
        if (!it->second) {
            it = m_live.erase(it);
            continue;
        }
        if (it->first >= 0 && size_t(it->first) < m_page.objects().size()) placed.push_back(it->first);
        ++it;
    }
    const std::map<int, int> positions = keptPositions(document(), placed);
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        // A placeholder deleted from the text hides its control, which an
        // undo brings back.
        const auto at = positions.find(it->first);
        const QRect r = at == positions.end() ? QRect() : objectRectAt(it->first, at->second);
        QWidget *control = it->second;
        if (!control) continue;
        control->setVisible(!r.isEmpty());
        if (!r.isEmpty()) {
            control->setGeometry(r.adjusted(2, 2, -2, -2));
            // A control that keeps a least size of its own (a height, its
            // buttons' width) gets the room in the page, not the text's.
            const QSize needed = (control->size() + QSize(4, 4)).expandedTo(r.size());
            // Room of 100 by 20 gives the control 96 by 16; if it insists on a height of 24, 100
            // by 28 is asked for. Once the page grants that, both sizes agree and the asking
            // stops.
            if (needed != r.size()) m_page.setShownSize(document(), it->first, needed);
        }
    }
}

void HtmlBrowser::dropLiveControls()
{
    for (auto &[index, control] : m_live) delete control.data();
    m_live.clear();
}

} // namespace vy::html
