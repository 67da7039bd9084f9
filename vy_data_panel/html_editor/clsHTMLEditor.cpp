/*
 * Turns numbered editor commands into work on the bound HtmlBrowser and answers what state each
 * command is in. Define binds the browser first; whatever goes through Impl::view() raises an
 * error until then. ExecuteCommand tries runOwn for the commands handled here and passes the
 * others by name to the browser, while QueryStatus remembers its answers until the page, the caret
 * or the engine's own state changes. Insertions made here go through PasteHTML, which gives way to
 * a range kept by SaveRangeSelection. Data placeholders are inserted as DIV elements and get their
 * live controls in ActivateCOMObject.
 */
#include "vy_data_panel/html_editor/clsHTMLEditor.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlDataControls.h"
#include "vy_data_panel/html_editor/HtmlElement.h"
#include "vy_data_panel/html_editor/HtmlFormats.h"
#include "vy_data_panel/html_editor/frmSelectColor.h"
#include "vy_data_panel/support/libraryInfo.h"

#include "com/CaughtError.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"
#include "ui/runtime/ControlClasses.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <array>

namespace vy {

namespace {

// A command's id is its place here plus one, so the order is fixed: id 58 reads entry 57,
// "InsertLink". Some names stand twice on purpose of the ids: 8 and 79 are both "BackColor", but
// ExecuteCommand restores the kept range for 79 and not for 8.
const char *const kCommandNames[97] = {
    "Bold", "Italic", "Underline", "StrikeThrough",                                             // 1-4
    "FontName", "FontSize", "ForeColor", "BackColor",                                           // 5-8
    "SetFont", "FormatBlock", "FontName", "FontSize",                                           // 9-12
    "SuperScript", "SubScript", "Cut", "Copy", "Paste", "Delete", "Insert", "OverWrite",        // 13-20
    "Find",                                                                                     // 21
    "ToolBarStandard", "ToolBarFont", "ToolBarFormatting", "AbsolutePositioning", "ToolbarTable",  // 22-26
    "Undo", "Redo", "Outdent", "Indent", "JustifyLeft", "JustifyCenter", "JustifyRight", "SelectAll",
    "Unselect", "VisibleBorders", "ShowDetails",                                                // 27-37
    "InsertButton", "InsertFieldset", "InsertHorizontalRule", "InsertIFrame", "InsertImage",
    "InsertInputButton", "InsertInputCheckbox", "InsertInputFileUpload", "InsertInputHidden",
    "InsertInputImage",                                                                         // 38-47
    "InsertInputPassword", "InsertInputRadio", "InsertInputReset", "InsertInputSubmit", "InsertInputText",
    "InsertMarquee", "InsertParagraph", "InsertSelectDropdown", "InsertSelectListbox", "InsertTextArea",  // 48-57
    "InsertLink", "InsertTable", "InsertRow", "DeleteRows", "InsertCol", "DeleteCols", "InsertCell",
    "DeleteCells", "MergeCells", "SplitCell",                                                   // 58-67
    "CreateLink", "Unlink", "CreateBookmark", "UnBookmark", "InsertOrderedList", "InsertUnorderedList",
    "InsertUnorderedList",                                                                      // 68-74
    "2D-Position", "AbsolutePosition", "LockElement", "SnapToGrid",                             // 75-78
    "BackColor", "ForeColor",                                                                   // 79-80
    "New", "Open", "Print", "Save", "SaveAs", "HelpKeys", "HelpDetails",                        // 81-87
    "VyDataPanel", "VyDataGrid", "VyBidimData", "VyDataSelection", "VyDataReference", "VyShortSearch",
    "VyDBDataTree",                                                                             // 88-94
    "ActivateObjects", "EditMode", "CSSFile",                                                   // 95-97
};

/// The placeholders' kinds and the library class of each one's live control.
struct LiveKind {
    // Compared whole and with case against a placeholder's class. InsertDataControl writes the
    // command name there, so these must stay equal to the names of commands 88 to 94.
    const char *kind;
    const char *library;
    const char *className;
};
const LiveKind kLiveKinds[] = {
    {"VyDataPanel", "VyDataPanel.ocx", "ctlVyDataPanel"},
    {"VyDataGrid", "VyDataPanelManager.ocx", "ctlVyDataGrid"},
    {"VyBidimData", "VyDataPanelManager.ocx", "ctlVyBidimData"},
    {"VyDataSelection", "VyDataPanelManager.ocx", "ctlVyDataSelection"},
    {"VyDataReference", "VyDataPanelManager.ocx", "ctlVyDataReference"},
    {"VyShortSearch", "VyShortSearch.ocx", "VyShortSearch"},
    {"VyDBDataTree", "VyDBDataTree.ocx", "VyDBTree"},
};

/// The texts of the engine in its two languages.
QString tr2(bool italian, const char *english, const char *italianText)
{
    return italian ? QString::fromUtf8(italianText) : QString::fromUtf8(english);
}

/// Puts a flag back to the value it had when the guard was made.
class FlagRestore {
public:
    explicit FlagRestore(bool &flag) : m_flag(flag), m_saved(flag) {}
    // Runs on early returns and exceptions too. A nested command thus hands back the value its
    // caller had set, not plain false.
    ~FlagRestore() { m_flag = m_saved; }

private:
    bool &m_flag;
    bool m_saved;
};

// Invalid and null values become empty text, but a boolean false becomes "false", which does not
// count as empty where a result is tested with isEmpty().
QString toText(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

} // namespace

struct clsHTMLEditor::Impl {
    html::HtmlBrowser *browser = nullptr;
    // Set while a command or a status query that is not yet remembered runs; read from outside
    // through Busy().
    bool busy = false;
    QString defaultImagesPath;
    bool italian = false;
    // Filled by SaveRangeSelection and emptied by RestoreRangeSelection. While it holds a range,
    // PasteHTML selects that range and inserts nothing.
    std::optional<QTextCursor> savedRange;
    QString lastSearch;
    bool objectsActive = false;
    // Set by a completed saveAs() and cleared by Define, NewPage and OpenPage. When empty, save()
    // goes by the browser's address.
    QString currentFile;
    std::shared_ptr<clsDataSource> dataSource;
    // Statuses read since the page, the caret and the engine last changed:
    // a refresh asks for many items, several of one command.
    struct StatusMemo {
        quint64 view = ~quint64(0);
        quint64 own = ~quint64(0);
        // A cursor's position is not negative, so -1 makes the first memoFor() call miss and
        // refill the table. Without that, the zeros in status would pass for known answers.
        int position = -1;
        int anchor = -1;
        // 98 slots let ids 1 to 97 index directly, with slot 0 left over. After a refill, -1 marks
        // a status not read yet.
        std::array<int8_t, 98> status{};
    } memo;
    // Counts changes to state held on this side, such as objectsActive or currentFile, on which
    // some statuses depend.
    quint64 ownGeneration = 0;

    void changed() { ++ownGeneration; }
    // Returns the slot for an id that the caller has already checked to be within 0 to 97, or null
    // without a browser. A change in either generation or at either end of the selection forgets
    // the whole table, not one slot.
    int8_t *memoFor(int id)
    {
        if (!browser) return nullptr;
        const QTextCursor c = browser->textCursor();
        if (memo.view != browser->stateGeneration() || memo.own != ownGeneration || memo.position != c.position() ||
            memo.anchor != c.anchor()) {
            memo.view = browser->stateGeneration();
            memo.own = ownGeneration;
            memo.position = c.position();
            memo.anchor = c.anchor();
            memo.status.fill(-1);
        }
        return &memo.status[size_t(id)];
    }

    html::HtmlBrowser &view() const
    {
        // Raising here spares callers a null test. Methods that must also answer while unbound,
        // such as HTML() and EditMode(), test browser themselves.
        if (!browser) com::raiseError(modOSWinUtil::kObjectErrorBase + 1, QStringLiteral("clsHTMLEditor"),
                                      QStringLiteral("Editor non definito"));
        return *browser;
    }
};

clsHTMLEditor::clsHTMLEditor() : d(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
clsHTMLEditor::~clsHTMLEditor() = default;

// ---------------------------------------------------------------- binding and pages

void clsHTMLEditor::Define(html::HtmlBrowser *browser, const QString &defaultImagesPath,
                           std::shared_ptr<clsDataSource> dataSource)
{
    d->browser = browser;
    d->defaultImagesPath = defaultImagesPath;
    d->currentFile.clear();
    d->dataSource = std::move(dataSource);
    d->changed();
    // Comes last because it goes through view() and needs the browser bound above; with a null
    // browser it raises after the other fields have been stored.
    setEditMode(true);
}

QString clsHTMLEditor::DefaultImagesPath() const { return d->defaultImagesPath; }
void clsHTMLEditor::setDefaultImagesPath(const QString &path) { d->defaultImagesPath = path; }

void clsHTMLEditor::NewPage(const QString &title)
{
    html::HtmlBrowser &view = d->view();
    view.Navigate(QStringLiteral("about:blank"));
    view.writePage(QStringLiteral("<HTML><HEAD><TITLE>") + title +
                   QStringLiteral("</TITLE></HEAD><BODY STYLE=\"overflow:hidden; margin:0px\"></BODY></HTML>"));
    // Forgets the earlier file, so that save() does not write the new page over it.
    d->currentFile.clear();
    d->changed();
}

void clsHTMLEditor::OpenPage(const QString &path, const QString &defaultImagesPath)
{
    html::HtmlBrowser &view = d->view();
    // An empty argument keeps the folder set before.
    if (!defaultImagesPath.isEmpty()) d->defaultImagesPath = defaultImagesPath;
    // Stays empty even after a successful opening: save() then finds a local page again through
    // the browser's address.
    d->currentFile.clear();
    d->changed();
    if (!view.Navigate(path))
        ShowEditorError(QStringLiteral("OpenPage"),
                        tr2(d->italian, "Unable to open the page ", "Impossibile aprire la pagina ") + path, false);
}

html::HtmlBrowser *clsHTMLEditor::Document() const { return d->browser; }

QString clsHTMLEditor::HTML() const { return d->browser ? d->browser->outerHtml() : QString(); }

bool clsHTMLEditor::EditMode() const
{
    return d->browser && d->browser->designMode().toUpper() == QLatin1String("ON");
}

void clsHTMLEditor::setEditMode(bool on)
{
    d->view().setDesignMode(on ? QStringLiteral("On") : QStringLiteral("Off"));
    d->changed();
}

bool clsHTMLEditor::Busy() const { return d->busy; }
bool clsHTMLEditor::Italian() const { return d->italian; }

QString clsHTMLEditor::CurrentFilePath() const { return d->currentFile; }

// ---------------------------------------------------------------- names and status

QString clsHTMLEditor::GetCommandName(int id)
{
    // Built once on first use and shared by all editors; later calls copy a QString instead of
    // converting the name again.
    static const std::array<QString, 97> names = [] {
        std::array<QString, 97> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = QString::fromLatin1(kCommandNames[i]);
        return out;
    }();
    // An id out of range gives an empty name, which callers take as "no such command": QueryStatus
    // answers 0 and ExecuteCommand raises an error.
    if (id < 1 || id > 97) return {};
    return names[size_t(id - 1)];
}

int clsHTMLEditor::QueryStatus(int id)
{
    const QString name = GetCommandName(id);
    if (name.isEmpty()) return 0;
    // A status query leaves the engine idle, even inside a command that
    // asks statuses on its way (command 76 does): what such a command does
    // after its queries runs with the refresh no longer held off.
    const auto idle = qScopeGuard([this] { d->busy = false; });
    // A remembered answer skips the work below. The slot pointer is kept, so the result computed
    // further down is stored without a second lookup.
    int8_t *known = d->memoFor(id);
    if (known && *known >= 0) return *known;
    d->busy = true;
    int status = 0;
    try {
        // In the answers fixed here, 7 stands for a switch that is on and 3 for one that is off or
        // a command that can be used. The data controls give 1 outside edit mode.
        if (id == 58 || id == 59 || id == 82 || id == 83 || id == 21) status = 3;
        else if (id >= 88 && id <= 94) status = EditMode() ? 3 : 1;
        else if (id == 95) status = d->objectsActive ? 7 : 3;
        else if (id == 96) status = EditMode() ? 7 : 3;
        else if (id == 97) status = DefaultCSSFile().isEmpty() ? 3 : 7;
        else if (id == 84 && !d->currentFile.isEmpty()) status = 3;
        else {
            status = d->view().queryCommandStatus(name);
        }
    } catch (const std::exception &e) {
        ShowEditorError(QStringLiteral("QueryStatus: ") + QString::number(id), com::failureText(e), true);
        // The failure is remembered like any other answer, so a failing query is not repeated
        // until the page, the caret or the engine changes.
        status = 1;
    }
    if (known) *known = int8_t(status);
    return status;
}

QString clsHTMLEditor::QueryCommandValue(int id)
{
    const QString name = GetCommandName(id);
    if (name.isEmpty()) return {};
    try {
        return toText(d->view().queryCommandValue(name));
    } catch (const std::exception &e) {
        // Silent, so a failing value query shows no message box and the caller gets empty text.
        ShowEditorError(QStringLiteral("CommandValue: ") + QString::number(id), com::failureText(e), true);
        return {};
    }
}

bool clsHTMLEditor::GetCommandState(int id, bool &supported, bool &enabled, QVariant &value)
{
    // The outputs are cleared first because an exception below is swallowed: what was read before
    // it stays, and the rest keeps these values. An unsupported command also leaves with value
    // false.
    enabled = false;
    value = false;
    supported = false;
    bool latched = false;
    try {
        const QString name = GetCommandName(id);
        html::HtmlBrowser &view = d->view();
        supported = view.queryCommandSupported(name);
        if (supported) {
            latched = view.queryCommandState(name);
            enabled = view.queryCommandEnabled(name);
            value = view.queryCommandValue(name);
        }
    } catch (...) {
    }
    return latched;
}

// ---------------------------------------------------------------- executing

QVariant clsHTMLEditor::ExecuteCommand(int id, bool showUI, const QVariant &value)
{
    // The name may be empty here; the error for that is raised after runOwn has had its turn.
    const QString name = GetCommandName(id);
    FlagRestore restore(d->busy);
    // Whatever the command does (files, switches, the head) shows in the
    // statuses read after it.
    struct Changed {
        // A destructor, so that the statuses are forgotten on each way out, exceptions included.
        // It runs before restore puts busy back, as locals are destroyed in reverse order.
        Impl &d;
        ~Changed() { d.changed(); }
    } changedAfter{*d};
    // Forgets the statuses before the command as well, so that queries made inside it start from
    // fresh answers.
    d->changed();
    const bool supported = d->browser && !name.isEmpty() && d->browser->queryCommandSupported(name);
    d->busy = true;

    // For find, link and table the browser's own command goes first and runOwn is the fallback.
    // For other ids runOwn is asked first and says through handled whether it took the command.
    if (!(supported && (id == 21 || id == 58 || id == 59))) {
        bool handled = false;
        QVariant own = runOwn(id, showUI, handled);
        if (handled) return own;
    }
    if (name.isEmpty())
        com::raiseError(modOSWinUtil::kObjectErrorBase + 2, QStringLiteral("clsHTMLEditor"),
                        QStringLiteral("Comando (") + QString::number(id) + QStringLiteral(") non implementato"));
    html::HtmlBrowser &view = d->view();
    // Ids 5 to 8 leave a kept range where it is. The same font and colour commands under ids 11,
    // 12, 79 and 80 select it again first.
    if (id < 5 || id > 8) {
        if (id == 76) {
            // Equal statuses, say 3 and 3, run command 75 before 76; 7 against 3 does not. The
            // nested call restores the kept range itself, since 75 lies outside 5 to 8; without it
            // the range stays kept.
            if (QueryStatus(75) == QueryStatus(76)) ExecuteCommand(75, false);
        } else {
            RestoreRangeSelection();
        }
    }
    QVariant arg = value;
    // A colour passed with showUI false is used as it is. With no value, or with showUI set,
    // GetColor supplies it and any value passed in is replaced.
    if ((id == 79 || id == 80) && (!value.isValid() || showUI)) arg = GetColor();
    // A refused command gives an invalid QVariant, which toText turns into empty text;
    // ChangeFormat relies on this to try its second name.
    if (!view.execCommand(name, showUI, arg)) return {};
    try {
        // Success is reported as the command's value read back after the change, not as a flag. If
        // that reading fails the command still stands, and the result is an empty string.
        return toText(view.queryCommandValue(name));
    } catch (...) {
        return QString();
    }
}

QVariant clsHTMLEditor::runOwn(int id, bool showUI, bool &handled)
{
    Q_UNUSED(showUI);
    // Assumed true and taken back in the default branch, so a new case needs no line of its own
    // for it. The returned value is invalid in either case and tells nothing about success.
    handled = true;
    switch (id) {
    case 21: find(); break;
    case 58: PasteHTML(QStringLiteral("<a href=\"\">[Undefined Link]</a>")); break;
    case 59:
        PasteHTML(QStringLiteral("<table border=1><tr><td></td><td></td></tr><tr><td></td><td></td></tr></table>"));
        break;
    case 84: save(); break;
    case 85: saveAs(); break;
    case 88: case 89: case 90: case 91: case 92: case 93: case 94: {
        // Left empty so that InsertDataControl picks the next free number.
        QString identifier;
        // Ids 88 to 90 get a height of 150, 91 to 93 get 30, and 94 gets 100; command 92, for
        // instance, inserts a strip 30 high.
        const int height = id <= 90 ? 150 : id <= 93 ? 30 : 100;
        InsertDataControl(GetCommandName(id), identifier, height);
        break;
    }
    case 95: SwitchObjectsActivation(); break;
    case 96: setEditMode(!EditMode()); break;
    case 97: styleSheet(); break;
    default: handled = false;
    }
    return {};
}

void clsHTMLEditor::find()
{
    const QString answer = ui::InputBox(tr2(d->italian, "Enter text to search for", "Inserisci il testo da ricercare"),
                                        ui::appTitle(), d->lastSearch);
    // Kept even when empty, so that a cancelled or blank prompt also clears the text proposed next
    // time.
    d->lastSearch = answer;
    if (answer.isEmpty()) return;
    html::HtmlBrowser &view = d->view();
    QTextCursor range = view.bodyRange();
    if (view.findText(range, answer)) view.select(range);
}

void clsHTMLEditor::save()
{
    html::HtmlBrowser &view = d->view();
    // Three targets are tried in order: the file chosen in saveAs(), the local page the browser
    // shows, and last the browser's own save command.
    if (!d->currentFile.isEmpty()) {
        modOSWinUtil::WriteTextFile(d->currentFile, HTML(), false);
        return;
    }
    const QString url = view.LocationURL();
    if (url.left(8).toUpper() == QLatin1String("FILE:///") && url.size() > 8 &&
        url.contains(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        modOSWinUtil::WriteTextFile(QUrl(url).toLocalFile(), HTML(), false);
        return;
    }
    view.ExecWB(3, 1);
}

void clsHTMLEditor::saveAs()
{
    html::HtmlBrowser &view = d->view();
    QString proposed = d->currentFile;
    const QString url = view.LocationURL();
    if (proposed.isEmpty() && url.left(8).toUpper() == QLatin1String("FILE:///") && url.size() > 8)
        proposed = QUrl(url).toLocalFile();
    // A known file that is not an .htm page is left to the browser's command. With no proposal at
    // all the prompt below still appears, with an empty field.
    if (!proposed.isEmpty() && !proposed.contains(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        view.ExecWB(4, 1);
        return;
    }
    QString answer = ui::InputBox(tr2(d->italian, "Save file as", "Salva file con nome"), ui::appTitle(), proposed);
    if (answer.isEmpty()) return;
    // "C:/a/report" becomes "C:/a/report.htm"; "C:/a/report.html" already contains ".htm" and
    // stays as typed.
    if (!answer.contains(QLatin1String(".htm"))) answer += QStringLiteral(".htm");
    if (!QDir::isAbsolutePath(answer)) {
        ui::MsgBox(tr2(d->italian, "Invalid file name, complete path is required...",
                       "Nome di file non valido, impostare un percorso completo..."),
                   ui::vbOKOnly, ui::appTitle());
        return;
    }
    // Saving again under the current file's own name asks nothing; another existing file is
    // replaced only after a confirmation.
    if (answer != d->currentFile && modOSWinUtil::FileExists(answer) &&
        ui::MsgBox(tr2(d->italian, "Replace file ?", "Sostituire il file ?"), ui::vbYesNo, ui::appTitle()) == ui::vbNo)
        return;
    modOSWinUtil::WriteTextFile(answer, HTML(), false);
    // Set after the write, so an exception from writing leaves the former file current.
    d->currentFile = answer;
}

void clsHTMLEditor::styleSheet()
{
    QString answer = ui::InputBox(tr2(d->italian, "Style sheet file (CSS)", "File dello stile (CSS)"), ui::appTitle(),
                                  DefaultCSSFile());
    // A cancelled or emptied prompt leaves the present link alone, so the link cannot be removed
    // this way.
    if (answer.isEmpty()) return;
    // A local path becomes a file address, as a page needs it.
    if (QDir::isAbsolutePath(answer)) answer = QUrl::fromLocalFile(answer).toString();
    setDefaultCSSFile(answer);
}

// ---------------------------------------------------------------- shortcuts, paste, errors

void clsHTMLEditor::ChangeBackColor(const QString &color) { ExecuteCommand(79, false, color); }
// A valid value with showUI false keeps ExecuteCommand from opening the colour dialog.
void clsHTMLEditor::ChangeForeColor(const QString &color) { ExecuteCommand(80, false, color); }
// Uses id 11 and not 5, although both are "FontName", because 11 selects the kept range before the
// font is applied.
void clsHTMLEditor::ChangeFontName(const QString &name) { ExecuteCommand(11, false, name); }
void clsHTMLEditor::ChangeFontSize(const QString &size) { ExecuteCommand(12, false, size); }

void clsHTMLEditor::ChangeFormat(const QString &format)
{
    const QStringList list = BlockFormatList();
    const QStringList en = BlockFormatListEN();
    const QStringList it = BlockFormatListIT();
    // The lists hold 16 pairs, tag first and shown name second: k = 2 reads entries 4 and 5.
    // Either one matches, ignoring case; a format found in no pair changes nothing.
    for (int k = 0; k < 16; ++k) {
        if (list[2 * k].compare(format, Qt::CaseInsensitive) != 0 &&
            list[2 * k + 1].compare(format, Qt::CaseInsensitive) != 0)
            continue;
        // The command takes the shown name. The English one is tried first, and an empty result
        // leads to the Italian one of the same pair, whatever language the editor is set to.
        if (toText(ExecuteCommand(10, false, en[2 * k + 1])).isEmpty()) ExecuteCommand(10, false, it[2 * k + 1]);
        return;
    }
}

void clsHTMLEditor::PasteHTML(const QString &html)
{
    // Any failure, an unbound editor included, ends in the message below and not in an exception,
    // so callers such as InsertDataControl go on as if the paste had worked.
    try {
        html::HtmlBrowser &view = d->view();
        if (d->savedRange) {
            // A kept range is selected and nothing pasted, as the range
            // belongs to a dialog that has not given it back.
            view.select(*d->savedRange);
            return;
        }
        QTextCursor range = view.selectionRange();
        view.pasteHtml(range, html);
    } catch (...) {
        ShowEditorError(QStringLiteral("pasteHTML"), tr2(d->italian, "Invalid insert point!", "Punto di inserimento non valido!"),
                        false);
    }
}

void clsHTMLEditor::ShowEditorError(const QString &operation, const QString &text, bool silent)
{
    // Silent callers are the status and value queries, where a message box for each failure would
    // interrupt a refresh. The text is dropped, not stored.
    if (silent) return;
    ui::MsgBox(QStringLiteral("- ") + operation + QStringLiteral(" -\r\r") + text, ui::vbOKOnly, ui::appTitle());
}

// ---------------------------------------------------------------- paragraph status and selection

QStringList clsHTMLEditor::BlockFormatListEN() { return html::blockFormatListEN(); }
QStringList clsHTMLEditor::BlockFormatListIT() { return html::blockFormatListIT(); }
QStringList clsHTMLEditor::BlockFormatList() const { return d->italian ? BlockFormatListIT() : BlockFormatListEN(); }

QString clsHTMLEditor::GetBlockFormat() const
{
    const QStringList list = BlockFormatList();
    // Entry 1 is the shown name of the first pair; it also answers for a block whose tag is not in
    // the list.
    if (!d->browser) return list[1];
    const QString tag = html::blockTagOf(d->browser->textCursor().block());
    for (int k = 0; k < 16; ++k)
        if (list[2 * k] == tag) return list[2 * k + 1];
    return list[1];
}

std::shared_ptr<html::HtmlElement> clsHTMLEditor::GetElementSelection() const
{
    try {
        // Null stands both for an element that cannot be read and for a failure while reading it.
        return html::HtmlElement::atSelection(d->browser);
    } catch (...) {
        return nullptr;
    }
}

void clsHTMLEditor::SaveRangeSelection()
{
    // The first range kept wins until it is restored; a second call does not replace it with a
    // selection made in the meantime.
    if (!d->savedRange && d->browser) d->savedRange = d->browser->selectionRange();
}

std::optional<QTextCursor> clsHTMLEditor::GetRangeSelection() const
{
    if (!d->browser) return std::nullopt;
    return d->browser->selectionRange();
}

void clsHTMLEditor::RestoreRangeSelection()
{
    if (!d->savedRange) return;
    const QTextCursor range = *d->savedRange;
    // Emptied before the browser is used, so a range is restored once at most and PasteHTML can
    // insert again. This happens even when no browser is bound any more.
    d->savedRange.reset();
    if (!d->browser) return;
    if (!d->browser->hasFocus()) d->browser->setFocus();
    d->browser->select(range);
}

// ---------------------------------------------------------------- placeholders and style sheet

void clsHTMLEditor::InsertDataControl(const QString &kind, QString &identifier, int height)
{
    html::HtmlBrowser &view = d->view();
    if (identifier.isEmpty()) {
        // The new number is one above the highest in use: with VyDataGrid1 and VyDataGrid4 present
        // the next is VyDataGrid5, and gaps are not filled. An id such as VyDataGridMain has no
        // number and is passed over.
        int highest = 0;
        const auto &objects = view.page().objects();
        // Goes through the elements still in the text, not all registered ones, so a deleted
        // placeholder no longer counts.
        for (int n : view.page().objectsInDocument(view.document())) {
            const html::OpaqueElement &e = objects[size_t(n)];
            if (e.tag != QLatin1String("DIV") || e.className.left(kind.size()).toUpper() != kind.toUpper()) continue;
            bool isNumber = false;
            const int number = e.id.mid(kind.size()).toInt(&isNumber);
            if (isNumber) highest = qMax(highest, number);
        }
        // Also handed back to the caller, as identifier is a reference.
        identifier = kind + QString::number(highest + 1);
    }
    const QString folder = d->defaultImagesPath.isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/Images")
                               : d->defaultImagesPath;
    const QString picture = QUrl::fromLocalFile(QDir(folder).filePath(kind + QStringLiteral(".bmp"))).toString();
    // ActivateCOMObject depends on this markup: the class selects the entry in kLiveKinds, and the
    // id with "_Image" added is how the picture is found again.
    PasteHTML(QStringLiteral("<div id=\"") + identifier + QStringLiteral("\" style=\"width:200;height:") +
              QString::number(height) + QStringLiteral(";border: dotted 2px gray\" contentEditable=false CLASS=\"") +
              kind + QStringLiteral("\"><img id=\"") + identifier +
              QStringLiteral("_Image\" width=24 height=24 src=\"") + picture + QStringLiteral("\"></div>"));
}

void clsHTMLEditor::ActivateCOMObject(const QString &identifier, bool activate)
{
    html::HtmlBrowser &view = d->view();
    const int div = html::placeholderIndex(view, identifier);
    if (div < 0) {
        ShowEditorError(QStringLiteral("ActivateCOMObject"), identifier + QStringLiteral(" non identificato"), false);
        return;
    }
    d->changed();
    const QString objectId = identifier + QStringLiteral("_Object");
    const QString companions[] = {identifier + QStringLiteral("_Image"), identifier + QStringLiteral("_Parameters")};
    if (!activate) {
        // Without the object inside, the placeholder is already inactive and stays untouched.
        if (!html::keptHolds(view.page(), div, objectId)) return;
        // The live control is taken off before the element it stands for leaves the kept HTML.
        view.setLiveControl(div, nullptr);
        html::removeKeptChild(view, div, objectId);
        for (const QString &id : companions) html::setKeptDisplay(view, id, false);
        return;
    }
    QString text;
    const QString className = view.page().objects()[size_t(div)].className;
    for (const LiveKind &kind : kLiveKinds) {
        // When no kind matches, text stays empty and nothing is inserted; an object already in the
        // page can still be brought to life below.
        if (className != QLatin1String(kind.kind)) continue;
        const QString classId = classIdFromFile(QString::fromLatin1(kind.library), QString::fromLatin1(kind.className));
        text = QStringLiteral("<OBJECT id=\"") + objectId + QStringLiteral("\" classid=\"clsid:") + classId +
               QStringLiteral("\" width=100% height=100%></OBJECT>");
    }
    // An object read with the page is kept as it is, so activating twice does not insert a second
    // one.
    if (!html::keptHolds(view.page(), div, objectId) && !text.isEmpty()) {
        for (const QString &id : companions) html::setKeptDisplay(view, id, true);
        html::insertFirstChild(view, div, text);
    }
    // Asked again because the insertion above may have been skipped; with no object in the
    // placeholder there is no class to create.
    if (!html::keptHolds(view.page(), div, objectId)) return;
    QWidget *live = view.liveControl(div);
    if (!live) {
        // The page names the class; one no library of this program knows
        // stays an empty frame, as a browser shows an object it cannot make.
        QString classId = html::keptAttribute(view.page(), div, objectId, "classid");
        // Removes the six characters of the prefix, in whatever case the page wrote it, as
        // isControlClass is given the bare identifier.
        if (classId.startsWith(QLatin1String("clsid:"), Qt::CaseInsensitive)) classId = classId.mid(6);
        if (!ui::isControlClass(classId)) return;
        live = ui::createControl(classId, view.viewport());
        view.setLiveControl(div, live);
    }
    // Done for a control that already existed too, so activating again passes on the data source
    // of the latest Define.
    if (d->dataSource) ui::setControlObject(live, d->dataSource);
}

void clsHTMLEditor::SwitchObjectsActivation()
{
    // Switched before the loop, so command 95 reports the new state even when an error stops the
    // loop halfway.
    d->objectsActive = !d->objectsActive;
    d->changed();
    try {
        html::HtmlBrowser &view = d->view();
        for (int n : view.page().objectsInDocument(view.document())) {
            // Taken as a copy: ActivateCOMObject rewrites kept elements while it is still using
            // the id passed from here.
            const html::OpaqueElement e = view.page().objects()[size_t(n)];
            if (e.tag == QLatin1String("DIV") && e.className.startsWith(QLatin1String("Vy")))
                ActivateCOMObject(e.id, d->objectsActive);
        }
    } catch (const com::ComError &e) {
        // One failing placeholder ends the loop; those after it keep their former state.
        ShowEditorError(QStringLiteral("SwitchObjectsActivation"), e.description(), false);
    }
}

bool clsHTMLEditor::ObjectsActive() const { return d->objectsActive; }

QString clsHTMLEditor::DefaultCSSFile() const { return d->browser ? d->browser->page().styleSheetHref() : QString(); }

void clsHTMLEditor::setDefaultCSSFile(const QString &file)
{
    d->view().page().setStyleSheetHref(file);
    // Command 97's status depends on the link, going from 3 to 7 once there is one, so remembered
    // answers are dropped.
    d->changed();
}

} // namespace vy
