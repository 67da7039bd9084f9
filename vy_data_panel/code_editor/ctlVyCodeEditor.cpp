/*
 * Builds a script editor from a design table and runs it: a text area under a strip with a class
 * list, a line label and a search button. The constructor only creates and wires the parts; fonts,
 * colours, layout and class list wait for the first show, and the initialised flag in Impl guards
 * that step. ReadProperties() clears the flag, so the next show applies the values it read. Events
 * from the text area keep the line label current, while F3 and the button both end in
 * searchText(), which works on the remembered search text.
 */
#include "vy_data_panel/code_editor/ctlVyCodeEditor.h"
#include "vy_data_panel/support/libraryInfo.h"

#include "forms_common/itfKestrelForms.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_errors.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/TypeInfo.h"
#include "os/modOSWinUtil.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>

namespace vy {

namespace {

using namespace ui::kind;


// The high bit marks an OLE system colour: the low part is then an index into the system's
// colours, not an RGB value.
constexpr ui::OleColor kWindowText = 0x80000008u;
constexpr ui::OleColor kWindow = 0x80000005u;
// In twips, like the table below: 405 twips are 27 pixels at 96 dpi, 15 twips to the pixel. The
// strip's height and the text area's top both use it, so that the two meet.
constexpr double kStripHeight = 405;

// The constructor finds the parts by the names given here, so a part renamed in one place must be
// renamed in the other.
const ui::ControlDesign kParts[] = {
    {"pnlTop", PictureBox, {0, 0, 7035, kStripHeight}, {.TabStop = false, .Align = ui::vbAlignTop, .BorderStyle = 0}},
    {"cboClasses", ComboBox, {60, 60, 3225, 315},
     {.TabIndex = 1, .Container = "pnlTop", .Style = ui::vbComboDropdownList, .Sorted = true}},
    {"lblLine", Label, {3300, 120, 900, 195},
     {.Caption = "Line 0/0", .Font = {.Name = "MS Sans Serif", .Size = 8.25, .Bold = true},
      .ToolTipText = "Numero di linea corrente", .Container = "pnlTop"}},
    {"cmdSearch", vy::kind::ctlVyCommand, {5640, 30, 1335, 345},
     {.Caption = "C&erca [F3]", .Font = {.Name = "Times New Roman", .Size = 8.25, .Bold = true},
      .ToolTipText = "Cerca nello script", .TabIndex = 2, .Container = "pnlTop", .Look = vy::ictBigBase}},
    {"txtContent", MultiLineTextBox, {0, kStripHeight, 7035, 5100},
     {.Font = {.Name = "Courier New", .Size = 9.75}, .TabIndex = 0}},
};

// Converting through the text lets the 1 or 0 that WriteProperties() stores and a truth word be
// read by the same routine.
bool truth(const com::Variant &v) { return modOSWinUtil::TextToBoolean(v.toString()); }

} // namespace

QString &LibraryDefaultFontName()
{
    // Created at the first call, so it is ready whatever the order in which static objects are
    // initialised.
    static QString name;
    return name;
}

struct ctlVyCodeEditor::Impl {
    // The wanted state. ReadProperties() sets it without touching the widget, and
    // initializeEditor() hands it over; Enabled() answers from the widget instead.
    bool enabled = true;
    bool readOnly = false;
    bool locked = false;
    ui::OleColor foreColor = kWindowText;
    ui::OleColor backColor = kWindow;
    QString fontNames;
    QString curFontName;
    float fontSizeSpin = 0;
    QString contextName;
    // Offered as the default in the next prompt and repeated by a plain F3.
    QString lastSearch;
    bool initialised = false;
    /// The text area's own font, the fall-back of the font names.
    QString ownFontName;

    // Found by name once buildControls() has made the parts; these pointers do not own them.
    ui::PictureBox *pnlTop = nullptr;
    QComboBox *cboClasses = nullptr;
    QLabel *lblLine = nullptr;
    ctlVyCommand *cmdSearch = nullptr;
    ui::MultiLineTextBox *txtContent = nullptr;
};

ctlVyCodeEditor::ctlVyCodeEditor(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>())
{
    ui::buildControls(this, kParts);
    d->pnlTop = ui::control<ui::PictureBox>(this, "pnlTop");
    d->cboClasses = ui::control<QComboBox>(this, "cboClasses");
    d->lblLine = ui::control<QLabel>(this, "lblLine");
    d->cmdSearch = ui::control<ctlVyCommand>(this, "cmdSearch");
    d->txtContent = ui::control<ui::MultiLineTextBox>(this, "txtContent");
    // The button's access key stays inside the control, as a constituent's
    // does: the host window has its own ("&Esporta" in the code dialog).
    d->cmdSearch->setAccessKeys(QString());
    d->lblLine->setAlignment(Qt::AlignCenter);
    d->lblLine->setWordWrap(false);
    d->lblLine->adjustSize();
    d->txtContent->setTabChangesFocus(false);
    d->ownFontName = QStringLiteral("Courier New");
    // Keys arrive at the text box itself but mouse events at its viewport, so the filter has to
    // sit on both.
    d->txtContent->installEventFilter(this);
    d->txtContent->viewport()->installEventFilter(this);
    connect(d->txtContent, &ui::MultiLineTextBox::Change, this, [this] { refreshLineInfo(); });
    connect(d->cmdSearch, &ctlVyCommand::Click, this, &ctlVyCodeEditor::cmdSearch_Click);
    setFocusProxy(d->txtContent);
    setFocusPolicy(Qt::StrongFocus);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
ctlVyCodeEditor::~ctlVyCodeEditor() = default;

// ---------------------------------------------------------------- properties

QString ctlVyCodeEditor::FontNames() const { return d->fontNames; }
void ctlVyCodeEditor::setFontNames(const QString &names)
{
    d->fontNames = names;
    PropertyChanged(QStringLiteral("FontNames"));
}
QString ctlVyCodeEditor::CurFontName() const { return d->curFontName; }
float ctlVyCodeEditor::FontSizeSpin() const { return d->fontSizeSpin; }
void ctlVyCodeEditor::setFontSizeSpin(float value)
{
    d->fontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}
QFont ctlVyCodeEditor::Font() const
{
    // Starts from the application's default font, so the size and weight are not those of the text
    // area.
    QFont f;
    f.setFamily(d->txtContent->font().family());
    return f;
}
void ctlVyCodeEditor::setFont(const QFont &font) { setFontNames(font.family()); }

ui::OleColor ctlVyCodeEditor::ForeColor() const { return d->foreColor; }
void ctlVyCodeEditor::setForeColor(ui::OleColor color)
{
    d->foreColor = color;
    applyColors();
    PropertyChanged(QStringLiteral("ForeColor"));
}
ui::OleColor ctlVyCodeEditor::BackColor() const { return d->backColor; }
void ctlVyCodeEditor::setBackColor(ui::OleColor color)
{
    d->backColor = color;
    applyColors();
    PropertyChanged(QStringLiteral("BackColor"));
}

QString ctlVyCodeEditor::Text() const { return d->txtContent->Text(); }
void ctlVyCodeEditor::setText(const QString &text) { d->txtContent->setText(text); }

bool ctlVyCodeEditor::Enabled() const { return isEnabled(); }
void ctlVyCodeEditor::setEnabled(bool enabled)
{
    d->enabled = enabled;
    // Must be qualified, or the method would call itself without end. The base method is not
    // virtual: a call through a QWidget pointer changes the widget but not d->enabled.
    QWidget::setEnabled(enabled);
    arrange();
    PropertyChanged(QStringLiteral("Enabled"));
}
bool ctlVyCodeEditor::Locked() const { return d->locked; }
void ctlVyCodeEditor::setLocked(bool locked)
{
    d->locked = locked;
    // It is arrange() that passes the flag on to the text box.
    arrange();
    PropertyChanged(QStringLiteral("Locked"));
}
bool ctlVyCodeEditor::ReadOnly() const { return d->readOnly; }
void ctlVyCodeEditor::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    arrange();
    PropertyChanged(QStringLiteral("ReadOnly"));
}

// Asking for the id makes Qt create a native window for the control if it has none yet, so this
// read has a side effect.
int32_t ctlVyCodeEditor::hwnd() const { return int32_t(const_cast<ctlVyCodeEditor *>(this)->winId()); }

std::shared_ptr<kforms::itfKestrelForms> ctlVyCodeEditor::KestrelForms() const { return modForm::FormsLibraryObject(); }
void ctlVyCodeEditor::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    // The object belongs to the library, not to this editor: an assignment here changes what
    // KestrelForms() returns for every editor.
    modForm::FormsLibraryObject() = std::move(value);
    if (!modForm::FormsLibraryObject()) modForm::CreateFormsLibraryObject();
}

void ctlVyCodeEditor::InitProperties()
{
    d->enabled = true;
    d->foreColor = kWindowText;
    d->backColor = kWindow;
}

void ctlVyCodeEditor::ReadProperties(const ui::PropertyBag &bag)
{
    // An entry that does not convert leaves its item as it is.
    const auto number = [](const com::Variant &v, auto &into) {
        try {
            into = static_cast<std::remove_reference_t<decltype(into)>>(v.toDouble());
            return true;
        } catch (const com::ComError &) {
            return false;
        }
    };
    float spin = d->fontSizeSpin;
    // The default -9999 means that "FontSizeSpin" is absent, and only then is "FontSizeUpDown"
    // tried. With neither entry in the bag the size becomes 0; a "FontSizeSpin" that does not
    // convert keeps the present size.
    if (number(bag.ReadProperty(QStringLiteral("FontSizeSpin"), com::Variant(-9999.0)), spin) && spin == -9999.0f)
        number(bag.ReadProperty(QStringLiteral("FontSizeUpDown"), com::Variant(0.0)), spin);
    d->fontSizeSpin = spin;
    d->fontNames = bag.ReadProperty(QStringLiteral("FontNames"), com::Variant(QString())).toString();
    d->enabled = truth(bag.ReadProperty(QStringLiteral("Enabled"), com::Variant(true)));
    d->readOnly = truth(bag.ReadProperty(QStringLiteral("ReadOnly"), com::Variant(false)));
    d->locked = truth(bag.ReadProperty(QStringLiteral("Locked"), com::Variant(false)));
    // Colours are written as signed 32-bit numbers, so system colours come back negative:
    // 0x80000008 is stored as -2147483640. Going through qint64 turns that into the same unsigned
    // colour again, where a direct conversion from a negative double would be undefined.
    double color = d->foreColor;
    if (number(bag.ReadProperty(QStringLiteral("ForeColor"), com::Variant(double(kWindowText))), color))
        d->foreColor = ui::OleColor(qint64(color));
    color = d->backColor;
    if (number(bag.ReadProperty(QStringLiteral("BackColor"), com::Variant(double(kWindow))), color))
        d->backColor = ui::OleColor(qint64(color));
    d->initialised = false;
}

void ctlVyCodeEditor::WriteProperties(ui::PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(double(d->fontSizeSpin)));
    bag.WriteProperty(QStringLiteral("ContextName"), com::Variant(d->contextName));
    bag.WriteProperty(QStringLiteral("ReadOnly"), com::Variant(int16_t(d->readOnly ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("Locked"), com::Variant(int16_t(d->locked ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("Enabled"), com::Variant(int16_t(d->enabled ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("ForeColor"), com::Variant(int32_t(d->foreColor)));
    bag.WriteProperty(QStringLiteral("BackColor"), com::Variant(int32_t(d->backColor)));
}

// ---------------------------------------------------------------- set-up and layout

void ctlVyCodeEditor::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    if (!d->initialised) initializeEditor();
}

void ctlVyCodeEditor::initializeEditor()
{
    // Has to come before the resizeEvent() call below, which does nothing while the flag is false.
    d->initialised = true;
    QWidget::setEnabled(d->enabled);
    applyColors();
    applyFontNames();
    // With no real event the base class is skipped, but the size check and the layout run. This
    // follows the fonts because the label's new width counts towards the minimum width.
    resizeEvent(nullptr);
    // A host window named "frmScript" gives "Script_". Every "frm" in the name is removed, not
    // only a leading one, and a name already present is kept. An editor that is itself a window
    // takes its parent's name.
    if (d->contextName.isEmpty()) {
        QWidget *top = window() != this ? window() : parentWidget();
        QString name = top ? top->objectName() : QString();
        d->contextName = name.remove(QStringLiteral("frm")) + QLatin1Char('_');
    }
    // Comes last because a failure opens a message box; by then the control is fully laid out.
    fillClasses();
}

void ctlVyCodeEditor::fillClasses()
{
    const QString module = clsKestrel::GetModuleFileName();
    try {
        const com::tli::TypeLibInfoPtr library = readLibraryInfo(module);
        // The names are read before the list is cleared, so a failed read leaves the earlier
        // entries in place.
        QStringList names = library->Entries(QString(), false);
        names.sort(Qt::CaseInsensitive);
        d->cboClasses->clear();
        d->cboClasses->addItems(names);
        d->cboClasses->setCurrentIndex(-1);  // a reference list: nothing chosen
        d->cboClasses->setEnabled(true);
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
        d->cboClasses->setEnabled(false);
    }
}

void ctlVyCodeEditor::applyFontNames()
{
    d->curFontName.clear();
    if (!d->fontNames.isEmpty()) {
        const QStringList installed = QFontDatabase::families();
        QString names = d->fontNames;
        // The two separators are made one first: "Foo,Courier New;Arial" gives three names, and if
        // Foo is not installed, Courier New wins. The order of the wanted names decides, and the
        // installed spelling is the one kept.
        for (const QString &wanted : names.replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'))) {
            for (const QString &family : installed)
                if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
                    d->curFontName = family;
                    break;
                }
            if (!d->curFontName.isEmpty()) break;
        }
    }
    if (d->curFontName.isEmpty()) d->curFontName = d->ownFontName;
    // Every part but the search button takes the chosen name.
    for (QWidget *part : {static_cast<QWidget *>(d->txtContent), static_cast<QWidget *>(d->pnlTop),
                          static_cast<QWidget *>(d->cboClasses), static_cast<QWidget *>(d->lblLine)}) {
        // Changing a copy of the part's own font keeps its size and weight from the design.
        QFont f = part->font();
        f.setFamily(d->curFontName);
        part->setFont(f);
    }
    d->lblLine->adjustSize();
    if (LibraryDefaultFontName().isEmpty()) LibraryDefaultFontName() = d->curFontName;
}

void ctlVyCodeEditor::applyColors()
{
    QPalette p = d->txtContent->palette();
    // Without a colour group, setColor() covers the active, inactive and disabled states, so a
    // disabled editor keeps these colours.
    p.setColor(QPalette::Text, ui::colorFromOle(d->foreColor));
    p.setColor(QPalette::Base, ui::colorFromOle(d->backColor));
    d->txtContent->setPalette(p);
}

void ctlVyCodeEditor::resizeEvent(QResizeEvent *e)
{
    if (e) ui::UserControl::resizeEvent(e);
    if (!d->initialised) return;
    // At this width the right-aligned search button just touches the end of the line label.
    const int minWidth = d->cmdSearch->width() + d->lblLine->x() + d->lblLine->width();
    if (width() < minWidth) {
        // The resize brings a new resizeEvent() with the corrected width, which goes on to the
        // height and the layout; this pass therefore stops.
        resize(minWidth, height());
        return;
    }
    // Leaves the text area at least two strip heights: a strip of 27 pixels asks for 81 in all.
    const int minHeight = 3 * d->pnlTop->height();
    if (height() < minHeight) {
        resize(width(), minHeight);
        return;
    }
    arrange();
}

void ctlVyCodeEditor::arrange()
{
    // The property setters come here too, even before the set-up, so nothing here relies on the
    // minimum size.
    const int strip = d->pnlTop->height();
    d->pnlTop->setGeometry(0, 0, width(), strip);
    d->txtContent->setGeometry(0, strip, width(), height() - strip);
    d->txtContent->setLocked(d->locked);
    d->cmdSearch->move(width() - d->cmdSearch->width(), d->cmdSearch->y());
}

// ---------------------------------------------------------------- line and search

void ctlVyCodeEditor::refreshLineInfo()
{
    // Lines count from 0 here and from 1 on the label: index 2 of 10 lines shows as "3 / 10". A
    // negative index empties the label.
    const int line = d->txtContent->LineFromChar(d->txtContent->SelStart());
    if (line < 0) d->lblLine->clear();
    else d->lblLine->setText(QString::number(line + 1) + QStringLiteral(" / ") + QString::number(d->txtContent->LineCount()));
    d->lblLine->adjustSize();
}

bool ctlVyCodeEditor::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == d->txtContent && e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        // The filter runs before the text box handles the key, so this still shows the line the
        // caret is leaving; the refresh on key release catches up.
        refreshLineInfo();
        if (key->key() == Qt::Key_F3) {
            handleSearchKey(key->modifiers());
            // Keeps F3 from reaching the text box.
            return true;
        }
    } else if (watched == d->txtContent && e->type() == QEvent::KeyRelease) {
        refreshLineInfo();
    } else if (watched == d->txtContent->viewport() && e->type() == QEvent::MouseButtonRelease) {
        refreshLineInfo();
    }
    return ui::UserControl::eventFilter(watched, e);
}

void ctlVyCodeEditor::handleSearchKey(Qt::KeyboardModifiers modifiers)
{
    // A plain F3 repeats the last search after the current selection. With Shift, Ctrl or Alt, or
    // with nothing searched yet, the prompt opens instead.
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && !d->lastSearch.isEmpty())
        searchText(d->lastSearch, true);
    else
        cmdSearch_Click();
}

void ctlVyCodeEditor::cmdSearch_Click()
{
    // The answer replaces the remembered text in any case, so after an empty one the next F3 asks
    // again.
    d->lastSearch = ui::InputBox(QStringLiteral("TESTO DA CERCARE:"), QStringLiteral("CODICE"), d->lastSearch);
    searchText(d->lastSearch, false);
}

void ctlVyCodeEditor::searchText(const QString &text, bool continueAfter)
{
    ui::MultiLineTextBox *box = d->txtContent;
    int start = 0;
    // A match at 10 with length 4 continues from 14, so it is not found twice. The search runs to
    // the end of the script and does not start over at the top.
    if (continueAfter && box->SelStart() >= 0) start = box->SelStart() + box->SelLength();
    const QString content = box->toPlainText();
    // The empty text is found where the search starts, except in an empty
    // script.
    const qsizetype found = content.isEmpty() ? -1 : content.indexOf(text, start, Qt::CaseInsensitive);
    if (found < 0) {
        ui::MsgBox(QLatin1Char('\'') + text + QStringLiteral("' non trovato"), ui::vbOKOnly, QStringLiteral("CODICE"));
    } else {
        box->setSelStart(int(found));
        box->setSelLength(int(text.size()));
    }
    // Done after a hit and after the message alike, so typing can go on in the script.
    box->setFocus();
}

namespace kind {
// The class needs its vy:: here, since inside this namespace the plain name means the constant
// being defined.
const ui::ControlKind ctlVyCodeEditor = ui::kindOf<vy::ctlVyCodeEditor>("ctlVyCodeEditor");
}

} // namespace vy
