// The document's command interface: what each command name means over the
// text document, when it is enabled, its state and value, and what running it
// does.

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlFormats.h"

#include "ui/controls/Printing.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

#include <cstdint>
#include <functional>
#include <optional>

namespace vy::html {

namespace {

// The form inputs share kInput and are told apart later by the command's name.
enum Kind {
    kBold, kItalic, kUnderline, kStrike, kSuper, kSub, kFontName, kFontSize, kForeColor, kBackColor, kSetFont,
    kFormatBlock, kCut, kCopy, kPaste, kDelete, kInsert, kOverWrite, kUndo, kRedo, kOutdent, kIndent,
    kJustifyLeft, kJustifyCenter, kJustifyRight, kSelectAll, kUnselect, kRule, kImage, kParagraph, kInput,
    kCreateLink, kUnlink, kBookmark, kUnBookmark, kOrdered, kUnordered, kInsertRow, kDeleteRows, kInsertCol,
    kDeleteCols, kInsertCell, kDeleteCells, kMerge, kSplit, kNew, kOpen, kPrint, kSave, kSaveAs
};

/// Commands that change the page, disabled while it is only shown.
bool changesPage(Kind k)
{
    // A kind not listed here counts as changing the page, so a new one stays disabled outside
    // design mode until it is added.
    switch (k) {
    case kCopy: case kSelectAll: case kUnselect: case kNew: case kOpen: case kPrint: case kSave: case kSaveAs:
    case kInsert: case kOverWrite:
        return false;
    default:
        return true;
    }
}

/// The HTML of each form input by its command name (lower case).
const QHash<QString, QString> &inputs()
{
    // The %1 takes an id attribute with its leading blank, or an empty text, so the element is
    // well formed either way.
    static const QHash<QString, QString> m{
        {"insertbutton", "<button%1></button>"},
        {"insertfieldset", "<fieldset%1></fieldset>"},
        {"insertinputbutton", "<input type=\"button\"%1>"},
        {"insertinputcheckbox", "<input type=\"checkbox\"%1>"},
        {"insertinputfileupload", "<input type=\"file\"%1>"},
        {"insertinputhidden", "<input type=\"hidden\"%1>"},
        {"insertinputimage", "<input type=\"image\"%1>"},
        {"insertinputpassword", "<input type=\"password\"%1>"},
        {"insertinputradio", "<input type=\"radio\"%1>"},
        {"insertinputreset", "<input type=\"reset\"%1>"},
        {"insertinputsubmit", "<input type=\"submit\"%1>"},
        {"insertinputtext", "<input type=\"text\"%1>"},
        {"insertselectdropdown", "<select%1></select>"},
        {"insertselectlistbox", "<select size=\"2\"%1></select>"},
        {"inserttextarea", "<textarea%1></textarea>"},
    };
    return m;
}

const QHash<QString, Kind> &kinds()
{
    static const QHash<QString, Kind> m = [] {
        QHash<QString, Kind> h{
            {"bold", kBold}, {"italic", kItalic}, {"underline", kUnderline}, {"strikethrough", kStrike},
            {"superscript", kSuper}, {"subscript", kSub}, {"fontname", kFontName}, {"fontsize", kFontSize},
            {"forecolor", kForeColor}, {"backcolor", kBackColor}, {"setfont", kSetFont},
            {"formatblock", kFormatBlock}, {"cut", kCut}, {"copy", kCopy}, {"paste", kPaste}, {"delete", kDelete},
            {"insert", kInsert}, {"overwrite", kOverWrite}, {"undo", kUndo}, {"redo", kRedo},
            {"outdent", kOutdent}, {"indent", kIndent}, {"justifyleft", kJustifyLeft},
            {"justifycenter", kJustifyCenter}, {"justifyright", kJustifyRight}, {"selectall", kSelectAll},
            {"unselect", kUnselect}, {"inserthorizontalrule", kRule}, {"insertimage", kImage},
            {"insertparagraph", kParagraph}, {"createlink", kCreateLink}, {"unlink", kUnlink},
            {"createbookmark", kBookmark}, {"unbookmark", kUnBookmark}, {"insertorderedlist", kOrdered},
            {"insertunorderedlist", kUnordered}, {"insertrow", kInsertRow}, {"deleterows", kDeleteRows},
            {"insertcol", kInsertCol}, {"deletecols", kDeleteCols}, {"insertcell", kInsertCell},
            {"deletecells", kDeleteCells}, {"mergecells", kMerge}, {"splitcell", kSplit}, {"new", kNew},
            {"open", kOpen}, {"print", kPrint}, {"save", kSave}, {"saveas", kSaveAs}};
        // Each input name is registered from its own table, so a new input needs a row there and
        // nothing here.
        for (auto it = inputs().begin(); it != inputs().end(); ++it) h.insert(it.key(), kInput);
        return h;
    }();
    return m;
}

std::optional<Kind> kindOf(const QString &name)
{
    // The names as callers spell them, looked up once in lower case: a
    // refresh asks for every command's status twice a second.
    static QHash<QString, std::optional<Kind>> spelled;
    // Unknown names are remembered as well, as nullopt. Each spelling has its own entry, so "Bold"
    // and "bold" take two. The table has no lock, so calls must stay on one thread.
    const auto known = spelled.constFind(name);
    if (known != spelled.cend()) return *known;
    const auto it = kinds().find(name.toLower());
    const std::optional<Kind> kind = it == kinds().end() ? std::nullopt : std::optional<Kind>(*it);
    // The limit keeps the memory bounded; a name beyond it is still answered, by the slower
    // lookup.
    if (spelled.size() < 1024) spelled.insert(name, kind);
    return kind;
}

/// The selection's common value of a format property (or the value at the
/// caret), or a null variant when the selection mixes values.
QVariant common(const QTextCursor &c, const std::function<QVariant(const QTextCharFormat &)> &value)
{
    // Without a selection the answer is the format at the caret, which can never be mixed.
    if (!c.hasSelection()) return value(c.charFormat());
    QVariant seen;
    bool first = true;
    const QTextDocument *doc = c.document();
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && b.position() < c.selectionEnd();
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Ends are exclusive: for a selection from 5 to 9, a fragment from 2 to 5 is skipped
            // and one from 8 to 12 counts.
            if (f.position() + f.length() <= c.selectionStart() || f.position() >= c.selectionEnd()) continue;
            const QVariant v = value(f.charFormat());
            // The first difference settles it, and the invalid value returned is what callers read
            // as mixed.
            if (!first && v != seen) return {};
            seen = v;
            first = false;
        }
    // A selection over empty paragraphs has no fragments to compare, so the caret's format
    // answers.
    return first ? value(c.charFormat()) : seen;
}

/// How the characters of the selection answer a question: all yes, all no,
/// or mixed (nullopt).
std::optional<bool> across(const QTextCursor &c, const std::function<bool(const QTextCharFormat &)> &test)
{
    // A bool held in a variant is not null, even when false, so null here can only mean mixed.
    const QVariant v = common(c, [&](const QTextCharFormat &f) { return QVariant(test(f)); });
    if (v.isNull()) return std::nullopt;
    return v.toBool();
}

// Weights between normal and bold, such as medium, count as bold too.
bool isBold(const QTextCharFormat &f) { return f.fontWeight() > QFont::Normal; }

// The function returned is empty for a kind that is not a character toggle, and callers use that
// to choose between toggles and the other commands.
std::function<bool(const QTextCharFormat &)> tester(Kind k)
{
    switch (k) {
    case kBold: return isBold;
    case kItalic: return [](const QTextCharFormat &f) { return f.fontItalic(); };
    // The underline of a link belongs to the link and is not reported as underlining.
    case kUnderline: return [](const QTextCharFormat &f) { return f.fontUnderline() && !f.isAnchor(); };
    case kStrike: return [](const QTextCharFormat &f) { return f.fontStrikeOut(); };
    case kSuper: return [](const QTextCharFormat &f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; };
    case kSub: return [](const QTextCharFormat &f) { return f.verticalAlignment() == QTextCharFormat::AlignSubScript; };
    default: return {};
    }
}

int htmlFontSize(const QTextCharFormat &f)
{
    // Adjustments count from the middle size: 0 is size 3, -2 is 1 and 4 is 7, with anything
    // outside held to those ends.
    if (f.hasProperty(QTextFormat::FontSizeAdjustment)) return qBound(1, f.intProperty(QTextFormat::FontSizeAdjustment) + 3, 7);
    if (f.hasProperty(QTextFormat::FontPointSize)) {
        static const double points[] = {8, 10, 12, 14, 18, 24, 36};
        int best = 0;
        // Picks the nearest size, and the strict comparison keeps the smaller on a tie: 13 points
        // lies as near to 12 as to 14 and gives index 2, so size 3.
        for (int i = 1; i < 7; ++i)
            if (qAbs(points[i] - f.fontPointSize()) < qAbs(points[best] - f.fontPointSize())) best = i;
        return best + 1;
    }
    return 3;
}

/// The colour a text names: "#rrggbb", "#rgb", a colour name or a number as
/// the platform's colours are (0x00BBGGRR, or a system colour, negative as
/// a Long holds it).
std::optional<QColor> colorOf(const QVariant &v)
{
    bool isNumber = false;
    // Numbers are tried first and in decimal only, so 255 is red, its low byte, and not a colour
    // name.
    const qlonglong n = v.toString().trimmed().toLongLong(&isNumber);
    if (isNumber) {
        // Signed and unsigned spellings of the same 32 bits are both accepted: -2147483633 and
        // 2147483663 each become 0x8000000F.
        if (n < INT32_MIN || n > qlonglong(UINT32_MAX)) return std::nullopt;
        return ui::translateColor(ui::OleColor(uint32_t(n)));
    }
    const QColor c = QColor::fromString(v.toString().trimmed());
    if (!c.isValid()) return std::nullopt;
    return c;
}

QTextTable *tableAt(const QTextCursor &c) { return c.currentTable(); }

/// The cells the selection covers: first row, first column, rows, columns.
void selectedCells(const QTextCursor &c, int &row, int &col, int &rows, int &cols)
{
    // The cursor must be inside a table, since the pointer is used unchecked; execCommand gets
    // here only after enabledFor has found one.
    QTextTable *t = c.currentTable();
    if (c.hasComplexSelection()) {
        // Qt's order is first row, row count, first column, column count, unlike this function's
        // own.
        c.selectedTableCells(&row, &rows, &col, &cols);
        return;
    }
    const QTextTableCell cell = t->cellAt(c);
    row = cell.row();
    col = cell.column();
    rows = 1;
    cols = 1;
}

void setList(QTextCursor c, QTextListFormat::Style style)
{
    // The list at the cursor's position decides for the whole selection: the same style is taken
    // off, another style is changed, and no list means a new one.
    QTextList *list = c.currentList();
    c.beginEditBlock();
    if (list && list->format().style() == style) {
        // Switching the same list off turns its paragraphs back into text.
        const QTextBlock first = c.document()->findBlock(c.selectionStart());
        const QTextBlock last = c.document()->findBlock(c.selectionEnd());
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            if (QTextList *l = b.textList()) l->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat bf = b.blockFormat();
            // QTextList::remove hands the list's indent to the paragraph to keep the text where it
            // was; zero brings it back to the margin.
            bf.setIndent(0);
            bc.setBlockFormat(bf);
            // The test follows the work so that the last paragraph is treated too, also when it is
            // the only one.
            if (b == last) break;
        }
    } else if (list) {
        // The format belongs to the list, so its items outside the selection change style as well.
        QTextListFormat f = list->format();
        f.setStyle(style);
        list->setFormat(f);
    } else {
        c.createList(style);
    }
    c.endEditBlock();
}

} // namespace

struct HtmlBrowser::Command {};

bool HtmlBrowser::queryCommandSupported(const QString &name) const { return kindOf(name).has_value(); }

namespace {

bool enabledFor(const HtmlBrowser &view, Kind k, const QTextCursor &c)
{
    // Outside design mode this refuses every page-changing command before its own condition is
    // looked at.
    if (changesPage(k) && view.designMode() != QLatin1String("On")) return false;
    switch (k) {
    case kCut: case kCopy: return c.hasSelection();
    case kPaste: return view.canPaste();
    case kUndo: return view.document()->isUndoAvailable();
    case kRedo: return view.document()->isRedoAvailable();
    // Either a margin or a list is enough, matching the two things that outdenting acts on.
    case kOutdent: return c.blockFormat().leftMargin() > 0 || c.currentList();
    // An anchor can be a bare bookmark, so an address is required as well.
    case kUnlink: return c.charFormat().isAnchor() && !c.charFormat().anchorHref().isEmpty();
    case kUnBookmark: return !c.charFormat().anchorNames().isEmpty();
    case kInsertRow: case kDeleteRows: case kInsertCol: case kDeleteCols: case kInsertCell: case kDeleteCells:
        // The view's remembered table is used because this runs for each table command on every
        // status refresh.
        return view.caretTable() != nullptr;
    // A complex selection is one that spans table cells; text selected within a single cell cannot
    // be merged.
    case kMerge: return view.caretTable() && c.hasComplexSelection();
    case kSplit: {
        QTextTable *t = view.caretTable();
        if (!t) return false;
        const QTextTableCell cell = t->cellAt(c);
        // Only a cell that covers more than one row or column has something to split.
        return cell.rowSpan() > 1 || cell.columnSpan() > 1;
    }
    default: return true;
    }
}

bool stateFor(const HtmlBrowser &view, Kind k, const QTextCursor &c)
{
    // A mixed selection reads as off here; queryCommandIndeterm tells it apart.
    if (auto test = tester(k)) return across(c, test).value_or(false);
    switch (k) {
    // Left is the absence of the other alignments, so a paragraph with no alignment set counts as
    // left.
    case kJustifyLeft: return !(c.blockFormat().alignment() & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
    case kJustifyCenter: return (c.blockFormat().alignment() & Qt::AlignHCenter) != 0;
    case kJustifyRight: return (c.blockFormat().alignment() & Qt::AlignRight) != 0;
    case kOrdered: return c.currentList() && c.currentList()->format().style() == QTextListFormat::ListDecimal;
    // Any list style other than decimal reads as unordered, including ones that setList does not
    // create.
    case kUnordered: return c.currentList() && c.currentList()->format().style() != QTextListFormat::ListDecimal;
    case kInsert: return !view.overwriteMode();
    case kOverWrite: return view.overwriteMode();
    default: return false;
    }
}

} // namespace

bool HtmlBrowser::queryCommandEnabled(const QString &name) const
{
    const auto k = kindOf(name);
    return k && enabledFor(*this, *k, textCursor());
}

bool HtmlBrowser::queryCommandState(const QString &name) const
{
    const auto k = kindOf(name);
    return k && stateFor(*this, *k, textCursor());
}

bool HtmlBrowser::queryCommandIndeterm(const QString &name) const
{
    const auto k = kindOf(name);
    if (!k) return false;
    // Only the character toggles can be mixed; other commands answer false whatever the selection
    // holds.
    if (auto test = tester(*k)) return !across(textCursor(), test).has_value();
    return false;
}

int HtmlBrowser::queryCommandStatus(const QString &name) const
{
    const auto k = kindOf(name);
    if (!k) return 0;
    // The name lookup and the cursor are shared by all the checks, where asking the separate
    // queries would repeat both.
    const QTextCursor c = textCursor();
    if (!enabledFor(*this, *k, c)) return 1;
    if (auto test = tester(*k)) {
        const std::optional<bool> on = across(c, test);
        // Half bold text gives 11, all bold 7 and none 3.
        return !on ? 11 : *on ? 7 : 3;
    }
    return stateFor(*this, *k, c) ? 7 : 3;
}

QVariant HtmlBrowser::queryCommandValue(const QString &name) const
{
    const auto k = kindOf(name);
    if (!k) return {};
    const QTextCursor c = textCursor();
    switch (*k) {
    case kFontName:
        return common(c, [this](const QTextCharFormat &f) {
            const QStringList families = f.fontFamilies().toStringList();
            // Text that names no family is shown in the document's default font, so that family is
            // the answer.
            return QVariant(families.isEmpty() ? document()->defaultFont().family() : families.constFirst());
        });
    case kFontSize: return common(c, [](const QTextCharFormat &f) { return QVariant(htmlFontSize(f)); });
    case kForeColor:
        return common(c, [](const QTextCharFormat &f) {
            return QVariant(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QStringLiteral("#000000"));
        });
    case kBackColor:
        return common(c, [](const QTextCharFormat &f) {
            // An empty text means no background is set, which differs from the invalid value that
            // common returns for mixed colours.
            return QVariant(f.background().style() != Qt::NoBrush ? f.background().color().name() : QString());
        });
    case kFormatBlock: return englishBlockName(blockTagOf(c.block()));
    // The remaining commands have no value of their own and answer their state as a bool.
    default: return queryCommandState(name);
    }
}

bool HtmlBrowser::execCommand(const QString &name, bool showUI, const QVariant &value)
{
    // Moved on before anything is read, so the enabled check below looks up the table afresh. Some
    // commands, such as the overwrite switch, change a status without changing the text.
    ++m_generation;
    const auto k = kindOf(name);
    if (!k || !queryCommandEnabled(name)) return false;
    // This is a copy: edits made through it reach the document, but the visible caret and
    // selection move only through setTextCursor.
    QTextCursor c = textCursor();
    // An empty text counts as no value given.
    const bool hasValue = value.isValid() && !value.toString().isEmpty();
    auto merge = [&](const QTextCharFormat &f) {
        // Works on the view's own cursor: a selection is changed, while at a bare caret the format
        // applies to what is typed next.
        mergeCurrentCharFormat(f);
        return true;
    };
    if (auto test = tester(*k)) {
        // Mixed counts as not on, so the first run turns the whole selection on and the next turns
        // it off.
        const bool on = !across(c, test).value_or(false);
        QTextCharFormat f;
        switch (*k) {
        case kBold: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
        case kItalic: f.setFontItalic(on); break;
        case kUnderline: f.setFontUnderline(on); break;
        case kStrike: f.setFontStrikeOut(on); break;
        // Superscript and subscript share one property, so setting either replaces the other.
        case kSuper: f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal); break;
        default: f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal); break;
        }
        return merge(f);
    }
    switch (*k) {
    case kFontName: {
        if (!hasValue) return false;
        QTextCharFormat f;
        f.setFontFamilies(QStringList{value.toString()});
        return merge(f);
    }
    case kFontSize: {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 7) return false;
        QTextCharFormat f;
        // Stored relative to the middle size: 5 becomes 2, which htmlFontSize reads back as 5.
        f.setProperty(QTextFormat::FontSizeAdjustment, n - 3);
        return merge(f);
    }
    case kForeColor: case kBackColor: {
        const auto color = colorOf(value);
        // A value that names no colour leaves the text as it was.
        if (!color) return false;
        QTextCharFormat f;
        if (*k == kForeColor) f.setForeground(*color);
        else f.setBackground(*color);
        return merge(f);
    }
    case kSetFont: {
        ui::FontDialogRequest request;
        request.name = c.charFormat().font().family();
        request.bold = isBold(c.charFormat());
        request.italic = c.charFormat().fontItalic();
        request.underline = c.charFormat().fontUnderline();
        const ui::FontDialogResult answer = ui::prompts().fontDialog(request);
        if (!answer.accepted) return false;
        QTextCharFormat f;
        // An empty name or a size of 0 leaves that part of the text's format alone, while weight,
        // italic and underline are set from the answer in any case.
        if (!answer.name.isEmpty()) f.setFontFamilies(QStringList{answer.name});
        if (answer.size > 0) f.setFontPointSize(answer.size);
        f.setFontWeight(answer.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(answer.italic);
        f.setFontUnderline(answer.underline);
        return merge(f);
    }
    case kFormatBlock: return applyBlockFormat(c, value.toString());
    case kCut: cut(); return true;
    case kCopy: copy(); return true;
    case kPaste: paste(); return true;
    case kDelete:
        // With a bare caret the character after it goes, as with the Delete key.
        if (c.hasSelection()) c.removeSelectedText();
        else c.deleteChar();
        return true;
    case kInsert: setOverwriteMode(false); return true;
    // This one flips the mode on each run, whereas kInsert goes to insert mode whatever the mode
    // was.
    case kOverWrite: setOverwriteMode(!overwriteMode()); return true;
    case kUndo: undo(); return true;
    case kRedo: redo(); return true;
    case kIndent: case kOutdent: {
        c.beginEditBlock();
        if (QTextList *list = c.currentList()) {
            QTextListFormat lf = list->format();
            // A list never goes below level 1, so outdenting at that level changes nothing;
            // leaving the list is setList's work.
            lf.setIndent(qMax(1, lf.indent() + (*k == kIndent ? 1 : -1)));
            list->setFormat(lf);
        } else {
            QTextBlockFormat bf = c.blockFormat();
            // Each step is 40, and the margin stops at zero: 30 outdented gives 0, not -10.
            bf.setLeftMargin(qMax(0.0, bf.leftMargin() + (*k == kIndent ? 40 : -40)));
            c.mergeBlockFormat(bf);
        }
        c.endEditBlock();
        return true;
    }
    case kJustifyLeft: case kJustifyCenter: case kJustifyRight: {
        // A fresh format carrying nothing but the alignment, so that the merge keeps each
        // paragraph's margins and other settings.
        QTextBlockFormat bf;
        bf.setAlignment(*k == kJustifyLeft ? Qt::AlignLeft : *k == kJustifyCenter ? Qt::AlignHCenter : Qt::AlignRight);
        c.mergeBlockFormat(bf);
        return true;
    }
    case kSelectAll: selectAll(); return true;
    case kUnselect:
        c.clearSelection();
        // Without this the view would keep showing the selection, since only the copy was cleared.
        setTextCursor(c);
        return true;
    case kRule: {
        c.beginEditBlock();
        QTextBlockFormat rule;
        // The line is a property of an otherwise empty paragraph, drawn at its full width.
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
        c.insertBlock(rule);
        // A second, plain paragraph receives the caret, so that text typed next does not land in
        // the rule's own.
        c.insertBlock(QTextBlockFormat());
        c.endEditBlock();
        setTextCursor(c);
        return true;
    }
    case kImage: {
        QString src = value.toString();
        if (showUI || src.isEmpty()) {
            ui::FileDialogRequest request;
            request.title = QStringLiteral("Inserisci immagine");
            request.filter = QStringLiteral("Immagini (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp");
            request.fileMustExist = true;
            const ui::FileDialogResult answer = ui::prompts().fileDialog(request);
            if (!answer.accepted || answer.fileNames.isEmpty()) return false;
            // A file address is the form loadResource accepts; a bare path with a drive letter
            // would read as a scheme.
            src = QUrl::fromLocalFile(answer.fileNames.constFirst()).toString();
        }
        QTextImageFormat img;
        img.setName(src);
        c.insertImage(img);
        return true;
    }
    case kParagraph: c.insertBlock(); setTextCursor(c); return true;
    case kInput: {
        // Escaping turns a quote in the id into an entity, so it cannot close the attribute early.
        const QString id = hasValue ? QStringLiteral(" id=\"%1\"").arg(value.toString().toHtmlEscaped()) : QString();
        // The input table's keys are lower case, while the command may have come in any spelling.
        m_page.insertOpaque(c, inputs().value(name.toLower()).arg(id));
        setTextCursor(c);
        return true;
    }
    case kCreateLink: {
        QString href = value.toString();
        // With showUI the given address is offered for editing; with none, the prompt starts from
        // the bare scheme. An empty answer stops the command.
        if (showUI || href.isEmpty()) href = ui::InputBox(QStringLiteral("URL"), ui::appTitle(), href.isEmpty() ? QStringLiteral("http://") : href);
        if (href.isEmpty()) return false;
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(href);
        // The link's look is stored as ordinary formatting, which is why kUnlink has to take it
        // off again.
        f.setFontUnderline(true);
        f.setForeground(QColor(Qt::blue));
        if (!c.hasSelection()) {
            // With nothing selected there is no text to turn into a link, so the address itself is
            // inserted.
            c.insertText(href, f);
            setTextCursor(c);
            return true;
        }
        return merge(f);
    }
    case kUnlink: case kUnBookmark: {
        if (!c.hasSelection()) {
            // The whole link or bookmark around the caret.
            const QTextBlock b = c.block();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                // Both ends count as inside: with the caret at 12, a link from 8 to 12 is found.
                if (fr.position() <= c.position() && c.position() <= fr.position() + fr.length() && fr.charFormat().isAnchor()) {
                    c.setPosition(fr.position());
                    // Keeping the anchor selects the fragment, so the format set below applies to
                    // it and not just to the caret.
                    c.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
                    break;
                }
            }
        }
        QTextCharFormat f = c.charFormat();
        if (*k == kUnlink) {
            f.clearProperty(QTextFormat::AnchorHref);
            f.clearProperty(QTextFormat::ForegroundBrush);
            f.setFontUnderline(false);
        } else {
            f.clearProperty(QTextFormat::AnchorName);
        }
        // One piece of text can be both link and bookmark; it stays an anchor while the other half
        // remains.
        f.setAnchor(f.hasProperty(QTextFormat::AnchorHref) || f.hasProperty(QTextFormat::AnchorName));
        // Set and not merged, because a merge only adds or changes properties and would leave the
        // cleared ones in place.
        c.setCharFormat(f);
        return true;
    }
    case kBookmark: {
        if (!hasValue) return false;
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorNames(QStringList{value.toString()});
        // A bookmark needs a character to carry it, so at a bare caret a no-break space is
        // inserted.
        if (!c.hasSelection()) c.insertText(QString(QChar::Nbsp), f);
        else c.mergeCharFormat(f);
        return true;
    }
    case kOrdered: setList(c, QTextListFormat::ListDecimal); return true;
    case kUnordered: setList(c, QTextListFormat::ListDisc); return true;
    case kInsertRow: case kDeleteRows: case kInsertCol: case kDeleteCols: case kInsertCell: case kDeleteCells:
    case kMerge: case kSplit: {
        // Not null here, since queryCommandEnabled above requires a table at the caret for all of
        // these commands.
        QTextTable *t = tableAt(c);
        int row, col, rows, cols;
        selectedCells(c, row, col, rows, cols);
        switch (*k) {
        // The new row goes below the selection: with rows 1 and 2 selected, row is 1 and rows is
        // 2, so it is inserted at 3.
        case kInsertRow: t->insertRows(row + rows, 1); break;
        case kDeleteRows:
            // Removing all the rows at once makes Qt remove the table itself, so t must not be
            // used afterwards.
            if (rows >= t->rows()) t->removeRows(0, t->rows());
            else t->removeRows(row, rows);
            break;
        // The grid stays rectangular, so inserting a cell adds a whole column to the right of the
        // selection, like inserting a column.
        case kInsertCol: case kInsertCell: t->insertColumns(col + cols, 1); break;
        case kDeleteCols:
            // As with rows, taking out the full width removes the table.
            if (cols >= t->columns()) t->removeColumns(0, t->columns());
            else t->removeColumns(col, cols);
            break;
        case kDeleteCells:
            // The cells are emptied, not removed. A merged cell is met once for each place it
            // covers, and after the first time there is nothing left to remove.
            for (int r = row; r < row + rows; ++r)
                for (int cc = col; cc < col + cols; ++cc) {
                    const QTextTableCell cell = t->cellAt(r, cc);
                    QTextCursor cellCursor = cell.firstCursorPosition();
                    cellCursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cellCursor.removeSelectedText();
                }
            break;
        case kMerge: t->mergeCells(c); break;
        default: {
            const QTextTableCell cell = t->cellAt(c);
            // Spans of 1 and 1 split the merged cell all the way back to single cells.
            t->splitCell(cell.row(), cell.column(), 1, 1);
        }
        }
        return true;
    }
    case kNew:
        // An empty page goes through writePage, which also removes the live controls and clears
        // the modified mark.
        writePage(QString());
        return true;
    case kOpen: {
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Apri");
        request.filter = QStringLiteral("Pagine HTML (*.htm;*.html)|*.htm;*.html|Tutti i file (*.*)|*.*");
        request.fileMustExist = true;
        const ui::FileDialogResult answer = ui::prompts().fileDialog(request);
        // Succeeds only if a file was chosen and Navigate could read it; otherwise the current
        // page stays.
        return answer.accepted && !answer.fileNames.isEmpty() && Navigate(answer.fileNames.constFirst());
    }
    // The page as it shows, on the printer the person chooses: a browser
    // asks whatever its caller's showUI says.
    case kPrint: return ui::PrintPage(*document(), QStringLiteral("Pagina"), true);
    case kSave: return ExecWB(3, 1);
    case kSaveAs: return ExecWB(4, 1);
    default: return false;
    }
}

} // namespace vy::html
