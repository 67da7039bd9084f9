// The parameter form's field list: each field a caption and an editor,
// made from the hidden template of its kind; the values read back.

#include "kestrel_forms/paramform/frmModuleForm.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Appearance.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <cmath>

namespace kforms {

namespace {

// The mark in the caption is the sole record that a field is required: Field holds no flag for it.
// Whatever changes a caption has to keep the mark at its very end, and FieldNameFromCaption must
// be used wherever the bare name is wanted.
const QString kRequired = QStringLiteral(" *");
const QColor kNavy(0, 0, 128);

QFont fontOf(const char *family, double points, bool bold = false, bool italic = false)
{
    QFont f(ui::substituteFamily(QString::fromLatin1(family)));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Sets Text and WindowText alike because edit boxes draw with the one and labels with the other.
// The default ground is an invalid QColor and leaves the background as it is. With a ground given,
// auto fill is switched on too, since a plain label does not paint its Window colour by itself.
void colour(QWidget *w, const QColor &text, const QColor &ground = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    if (ground.isValid()) {
        p.setColor(QPalette::Base, ground);
        p.setColor(QPalette::Window, ground);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// The sizes are in twips, 1440 to the inch, and turned into pixels separately for each axis.
void sizeTwips(QWidget *w, double width, double height)
{
    w->resize(ui::twipsToPixelsX(width), ui::twipsToPixelsY(height));
}

// The width and the height of "#" in the editor's font, in pixels.
double hashWidth(const QWidget *w) { return QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')); }
double hashHeight(const QWidget *w) { return QFontMetricsF(w->font()).height(); }

// Types 1, 10, 11, 20, 21 and 22 make no editor of their own and are dealt with in AddField before
// this is asked. Everything else not named here, such as 3, 5, 8 or 18, falls to the masked box.
frmModuleForm::Kind editorKindOf(int type)
{
    switch (type) {
    case 0: return frmModuleForm::Heading;
    case 9: return frmModuleForm::Combo;
    case 12: return frmModuleForm::CheckList;
    case 13:
    case 17: return frmModuleForm::Files;
    case 14:
    case 15:
    case 16: return frmModuleForm::MultiLine;
    case 19: return frmModuleForm::Grid;
    default: return frmModuleForm::Mask;
    }
}

// A masked box's text: a date or a time keeps its literals and blank places
// in it, the other masks give what was typed.
QString maskText(const ui::MaskEdBox &m, int type)
{
    // A box without a mask has no literals to strip, so its text is taken whole, as for types 8
    // and 18.
    if (type == 8 || type == 18 || m.Mask().isEmpty()) return m.Text();
    return m.ClipText();
}

} // namespace

QString frmModuleForm::FieldNameFromCaption(const QString &caption)
{
    QString name = caption;
    // The mark goes first, then a single leading blank, so " Tipo *" gives "Tipo". A second
    // leading blank would stay. The blank is what AddGridColumn puts before a selection column's
    // caption, so the given text and the shown caption come to the same name.
    if (name.endsWith(kRequired)) name.chop(kRequired.size());
    if (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    return name;
}

// ---------------------------------------------------------------- controls

// A new element of a kind's array (index 0, the first, is its template):
// the look of the template, hidden.
QWidget *frmModuleForm::newControl(Kind kind, int type)
{
    QWidget *w = nullptr;
    switch (kind) {
    case Heading: {
        auto *l = new QLabel(frmScroll);
        l->setFont(fontOf("Arial", 11.25, true, true));
        colour(l, kNavy, QColor(224, 224, 224));
        sizeTwips(l, 2415, 300);
        w = l;
        break;
    }
    case Label: {
        auto *l = new QLabel(frmScroll);
        l->setFont(fontOf("Arial", 9.75));
        colour(l, Qt::black);
        w = l;
        break;
    }
    case Mask: {
        auto *m = new ui::MaskEdBox(frmScroll);
        m->setFont(fontOf("Arial", 9.75));
        colour(m, kNavy);
        m->setPromptChar(QStringLiteral(" "));
        sizeTwips(m, 1695, 315);
        // The field's type is looked up at each key and not captured, because the box is made
        // before its Field is in the list. For the template the lookup finds nothing and the key
        // passes unchanged.
        connect(m, &ui::MaskEdBox::KeyPress, this, [this, m](int &ascii) {
            // Typed letters of the capitals and small-letters fields.
            const Field *f = fieldOfControl(m);
            // Codes below 32 are control keys such as Backspace and must pass untouched; 122 is
            // "z", the last letter to convert. In a type 3 field "a" (97) becomes "A" (65).
            if (!f || ascii < 32 || ascii > 122) return;
            const QChar c(ascii);
            if (f->type == 3) ascii = c.toUpper().unicode();
            else if (f->type == 4) ascii = c.toLower().unicode();
        });
        w = m;
        break;
    }
    case Combo: {
        auto *c = new ui::ComboBox(frmScroll);
        c->setStyle(ui::vbComboDropdownList);
        c->setFont(fontOf("Courier New", 9.75));
        colour(c, kNavy);
        sizeTwips(c, 1695, 360);
        w = c;
        break;
    }
    case CheckList: {
        auto *l = new ui::ListBox(frmScroll);
        l->setFont(fontOf("Times New Roman", 9));
        colour(l, kNavy);
        sizeTwips(l, 2955, 570);
        w = l;
        break;
    }
    case MultiLine: {
        auto *t = new ui::MultiLineTextBox(frmScroll);
        t->setFont(fontOf("Arial", 9.75));
        colour(t, kNavy);
        t->setToolTip(QStringLiteral("Ctrl+Invio per nuova linea"));
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        sizeTwips(t, 2955, 675);
        w = t;
        break;
    }
    case Files: {
        auto *c = new ui::ComboBox(frmScroll);
        c->setStyle(ui::vbComboDropdown);
        // The line edit is read-only, so the path is set by code and not typed. It is a widget of
        // its own that receives its own mouse and key events, hence the separate event filter.
        if (c->lineEdit()) {
            c->lineEdit()->setReadOnly(true);
            c->lineEdit()->installEventFilter(this);
        }
        colour(c, kNavy, QColor(255, 255, 192));
        sizeTwips(c, 2955, 315);
        w = c;
        break;
    }
    case Grid: {
        auto *g = new ui::DataGrid(frmScroll);
        sizeTwips(g, 2955, 825);
        g->setAllowUpdate(true);
        g->setAllowAddNew(true);
        // The template gets no handlers, although AddGridColumn may add columns to it when no grid
        // field exists yet.
        if (type >= 0) connectGrid(g);
        w = g;
        break;
    }
    // KindCount makes no widget, and the lines below need one: callers pass a real kind, as the
    // constructor's loop and AddField do.
    case KindCount: break;
    }
    // A control stays hidden until the fields are laid out and shown. ClearFields goes by this
    // visibility.
    w->hide();
    // A type of -1 marks a template: it gets no fieldType, no event filter and no place in
    // m_created, so it is not taken for a field and outlives ClearFields.
    if (type >= 0) {
        w->setProperty("fieldType", type);
        w->installEventFilter(this);
        // A composite control hands its focus to an inner widget, and the key and focus events
        // then arrive there and not at the control itself.
        if (w->focusProxy()) w->focusProxy()->installEventFilter(this);
        m_created.push_back(w);
    }
    // Set for templates too, so it is not null even before the first field. A type 1 entry puts
    // its tooltip on this control.
    m_lastControl = w;
    return w;
}

frmModuleForm::frmModuleForm(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmModuleForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setFont(fontOf("MS Sans Serif", 8.25));

    // Three layers: frmClip is the window on the list, frmScroll inside it carries the fields and
    // may be taller, and Qt cuts a child to its parent's area. The scroll bar sits on frmClip so
    // that it does not move with the fields.
    frmClip = new QWidget(this);
    frmScroll = new QWidget(frmClip);
    vsScroll = new QScrollBar(Qt::Vertical, frmClip);
    vsScroll->setSingleStep(ui::twipsToPixelsY(100));
    vsScroll->setPageStep(ui::twipsToPixelsY(1000));
    vsScroll->resize(ui::twipsToPixelsX(255), vsScroll->height());
    connect(vsScroll, &QScrollBar::valueChanged, this, &frmModuleForm::vsScroll_Change);

    auto button = [this](const QString &caption, const QString &tip, double left) {
        auto *b = new ui::CommandButton(this);
        b->setCaption(caption);
        b->setToolTip(tip);
        b->setFont(fontOf("Arial", 9.75, true, true));
        sizeTwips(b, 1725, 465);
        b->move(ui::twipsToPixelsX(left), 0);
        b->hide();
        return b;
    };
    cmdOK = button(QStringLiteral("&Conferma"), QStringLiteral("Conferma la creazione del documento"), 240);
    cmdCancel = button(QStringLiteral("&Annulla"), QStringLiteral("Annulla la creazione del documento"), 2070);
    connect(cmdOK, &ui::CommandButton::Click, this, &frmModuleForm::cmdOK_Click);
    connect(cmdCancel, &ui::CommandButton::Click, this, &frmModuleForm::cmdCancel_Click);

    // A child of frmScroll, not of the form, so it moves with the fields. A single button serves
    // all the attachment fields.
    cmdFileSel = new ui::CommandButton(frmScroll);
    cmdFileSel->setCaption(QStringLiteral("..."));
    cmdFileSel->setToolTip(QStringLiteral("Imposta / Aggiungi  [F2]"));
    sizeTwips(cmdFileSel, 345, 345);
    cmdFileSel->hide();
    connect(cmdFileSel, &ui::CommandButton::Click, this, &frmModuleForm::cmdFileSel_Click);
    tmFunc = new ui::TimerControl(this);
    tmFunc->setInterval(1);
    tmFunc->setEnabled(false);
    connect(tmFunc, &ui::TimerControl::Timer, this, &frmModuleForm::tmFunc_Timer);

    // Needs frmScroll, the parent of every control made here. The array is indexed by Kind, so the
    // loop must cover all kinds before lastOf, gridOfIndex or AttachItem fall back on a template.
    for (int k = 0; k < KindCount; ++k) m_templates[size_t(k)] = newControl(Kind(k), -1);
    static_cast<ui::ComboBox *>(m_templates[Files])->setText(QStringLiteral("acboFiles"));
    // The starting value for a grid added before any other editor was measured: it is then sized
    // in the form's own font.
    m_measureFont = font();
    // GetFormData and the grid handlers use cboGrid without testing it, so it has to exist once
    // the constructor is done.
    connectGridCombo();
}

frmModuleForm::~frmModuleForm() = default;

// The editor of a kind with the highest index: the last made, or the template.
QWidget *frmModuleForm::lastOf(Kind kind) const
{
    // The fields stand in the order they were added, so the first match from the end has the
    // highest index. With no field of the kind, the hidden template is returned, which lets items
    // given too early land somewhere harmless to the fields.
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it)
        if (it->kind == kind) return it->editor;
    return m_templates[size_t(kind)];
}

// Climbs from the control through its parents, so the line edit inside a combo box leads to the
// combo's field. The pointer returned points into m_fields and holds only until a field is added
// or cleared.
const frmModuleForm::Field *frmModuleForm::fieldOfControl(const QWidget *control) const
{
    for (const Field &f : m_fields) {
        // Headings take no input, so they are not reported as the field of a control.
        if (f.type == 0) continue;
        for (const QWidget *c = control; c; c = c->parentWidget())
            if (c == f.label || c == f.editor) return &f;
    }
    return nullptr;
}

int16_t frmModuleForm::AttachCount() const { return int16_t(m_counts[Files]); }

QString frmModuleForm::AttachItem(int16_t intIndex) const
{
    if (intIndex == 0) return static_cast<ui::ComboBox *>(m_templates[Files])->Text();
    for (const Field &f : m_fields)
        if (f.kind == Files && f.index == intIndex) return static_cast<ui::ComboBox *>(f.editor)->Text();
    com::raiseError(340);   // no element of that index
}

// ---------------------------------------------------------------- adding

QObject *frmModuleForm::AddField(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired,
                                 const com::Variant &p_vntDefaultValue)
{
    // The mark goes into the caption text only; m_records keeps the name as it was given.
    // Comparisons between the two therefore strip both sides with FieldNameFromCaption.
    QString text = p_strFieldName;
    if (p_blnRequired && !text.endsWith(kRequired)) text += kRequired;
    const int type = p_nType;
    // The field list is also the form's module definition, which the grid's
    // selection columns read their values from.
    m_records.push_back({type, p_strFieldName});
    switch (type) {
    // Type 1 makes no control: it is a tooltip for the control made last. As a field's label is
    // made before its editor, that is the editor.
    case 1:
        m_lastControl->setToolTip(text);
        return m_lastControl;
    // Types 10 and 11 are items of the selection field added last, 11 being the one preselected.
    // The choice of control here has to match the one in addItem, so that the control returned is
    // the one that was changed.
    case 10:
    case 11:
        addItem(text, type == 11);
        return m_nLastSelType == 12 ? lastOf(CheckList) : lastOf(m_nLastSelType == 13 || m_nLastSelType == 17 ? Files : Combo);
    case 20:
    case 21: {
        // A column of the last grid field; before any, of the hidden template.
        const int grid = m_counts[Grid];
        // Always passed as not required: the table's column stays nullable, and the " *" in the
        // text carries the requirement, which the form checks itself in gridBeforeUpdate and
        // validateGrid.
        AddGridColumn(int16_t(grid), text, type, 0, false);
        for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it)
            if (it->kind == Grid) return it->label;
        return m_templates[Label];
    }
    // A value of a selection column needs no control: it stays in m_records, where
    // FillGridSelectionList reads it when the list opens.
    case 22: return nullptr;
    default: break;
    }

    const Kind kind = editorKindOf(type);
    // The count is raised before it is used, so a kind's first field has index 1 and 0 is left to
    // the template. The index of a grid also names its table: index 2 is GRID2.
    Field f{type, nullptr, nullptr, kind, ++m_counts[size_t(kind)]};
    if (kind == Heading) {
        f.label = static_cast<QLabel *>(newControl(Heading, type));
        f.label->setText(text);
        f.label->setProperty("fieldTag", QString::number(type));
        m_fields.push_back(f);
        return f.label;
    }
    f.label = static_cast<QLabel *>(newControl(Label, type));
    f.label->setText(text);
    f.label->adjustSize();
    f.label->setProperty("fieldTag", QString::number(type));
    f.editor = newControl(kind, type);
    f.editor->setProperty("fieldTag", QString::number(type));
    switch (kind) {
    case Combo:
    // Remembered for the type 10 and 11 entries that follow, which do not say which field they
    // belong to.
    case CheckList: m_nLastSelType = type; break;
    case Files:
        static_cast<ui::ComboBox *>(f.editor)->setEditText(QString());
        m_nLastSelType = type;
        break;
    case MultiLine: {
        // Three, five or eight lines for types 14, 15 and 16. With a "#" 8 pixels wide and 16
        // high, type 14 becomes 255 * 8 = 2040 by 3 * 16 = 48 pixels.
        const int lines = type == 14 ? 3 : type == 15 ? 5 : 8;
        m_measureFont = f.editor->font();
        f.editor->resize(int(std::lround(255 * hashWidth(f.editor))), int(std::lround(lines * hashHeight(f.editor))));
        break;
    }
    case Grid: {
        // Measured in the font the form holds: the editor's measured last.
        const QFontMetricsF hash(m_measureFont);
        f.editor->resize(int(std::lround(255 * hash.horizontalAdvance(QLatin1Char('#')))),
                         int(std::lround(12 * hash.height())));
        break;
    }
    case Mask: {
        auto *m = static_cast<ui::MaskEdBox *>(f.editor);
        QString mask, format;
        switch (type) {
        case 5: mask = QStringLiteral("999999999"); break;
        case 6: mask = QStringLiteral("CCCCCCCCCC"); break;
        case 7:
            mask = QStringLiteral("999999999999");
            format = QStringLiteral("###,###,###,###");
            break;
        case 8: mask = QStringLiteral("##-##-####"); break;
        case 18: mask = QStringLiteral("##.##.##"); break;
        // Types without a mask, such as 3 and 4, are limited by length alone.
        default: m->setMaxLength(64); break;
        }
        m->setMask(mask);
        m->setFormat(format);
        // The format counts when there is one, because its separators make it longer than the
        // mask: type 7 has 12 places but 15 characters with the commas, so the box is 15 + 4 = 19
        // "#" wide.
        const int length = !format.isEmpty() ? int(format.size()) : m->MaxLength();
        m_measureFont = m->font();
        m->resize(int(std::lround((length + 4) * hashWidth(m))), m->height());
        break;
    }
    default: break;
    }
    // The field is in the list before its default is tried, so a default that is refused costs a
    // message but not the field.
    m_fields.push_back(f);
    applyDefault(m_fields.back(), p_vntDefaultValue, text);
    return f.editor;
}

void frmModuleForm::applyDefault(const Field &f, const com::Variant &value, const QString &text)
{
    // Without a value the editor keeps its initial state; an empty string, tested below, is
    // treated the same way.
    if (value.isMissing() || value.isEmpty() || value.isNull()) return;
    const QString shown = value.toString();
    if (shown.isEmpty()) return;
    try {
        // Files is tested ahead of the general combo case because both are ComboBoxes, and a path
        // goes into the edit part. Check lists and grids match no branch and ignore the default; a
        // check list gets its ticks from type 11 items.
        if (auto *m = qobject_cast<ui::MaskEdBox *>(f.editor)) m->setText(shown);
        else if (auto *t = qobject_cast<ui::MultiLineTextBox *>(f.editor)) t->setText(shown);
        else if (f.kind == Files) static_cast<ui::ComboBox *>(f.editor)->setEditText(shown);
        else if (auto *c = qobject_cast<ui::ComboBox *>(f.editor)) c->setText(shown);
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Valore predefinito [") + shown + QStringLiteral("] non impostato in [") + text +
                   QStringLiteral("], ") + e.description());
    }
}

// An item of the last selection field: ticked or chosen when it is the
// default; the list widens to it, a check list grows to five items.
void frmModuleForm::addItem(const QString &text, bool selected)
{
    if (m_nLastSelType == 12) {
        auto *list = static_cast<ui::ListBox *>(lastOf(CheckList));
        // Given the list as its parent, the item appends itself and belongs to the list, which
        // deletes it.
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        m_measureFont = list->font();
        // The list only ever widens: an item of 20 characters with a "#" of 8 pixels asks for 25 *
        // 8 = 200 pixels, and a shorter one after it changes nothing.
        const int w = int(std::lround(hashWidth(list) * (text.size() + 5)));
        if (w > list->width()) list->resize(w, list->height());
        // The count already includes the new item, and one spare line is added: three items give
        // four lines. From the sixth item on the height stays and the list scrolls.
        if (list->count() <= 5) list->resize(list->width(), int(std::lround((list->count() + 1) * hashHeight(list))));
        return;
    }
    auto *combo = static_cast<ui::ComboBox *>(lastOf(m_nLastSelType == 13 || m_nLastSelType == 17 ? Files : Combo));
    combo->AddItem(text);
    // The item just added is the last one. When several are marked as selected, the latest stays
    // chosen, as a combo box holds one choice.
    if (selected) combo->setListIndex(combo->ListCount() - 1);
    m_measureFont = combo->font();
    const int w = int(std::lround(hashWidth(combo) * (text.size() + 4)));
    if (w > combo->width()) combo->resize(w, combo->height());
}

void frmModuleForm::ClearFields()
{
    std::vector<Field> kept;
    for (const Field &f : m_fields) {
        // In Qt a widget is visible only while all its parents are, so with the form hidden no
        // field is removed here. A heading has no editor and is judged by its label.
        if (f.label->isVisible() || (f.editor && f.editor->isVisible())) {
            // Taken out of m_created before the deletion, so that the list holds no pointer to a
            // deleted control.
            std::erase(m_created, f.label);
            std::erase(m_created, f.editor);
            delete f.label;
            delete f.editor;
        } else {
            kept.push_back(f);
        }
    }
    // m_counts and m_records are left as they are. A grid added after a cleared GRID1 becomes
    // GRID2, and FillGridSelectionList, which counts the type 19 records, still arrives at the
    // same number.
    m_fields = std::move(kept);
    // The control last made may just have been deleted, so the pointer is set anew to one that
    // exists.
    m_lastControl = m_created.empty() ? m_templates[Files] : m_created.back();
}

// ---------------------------------------------------------------- values

com::Variant frmModuleForm::GetValues()
{
    std::vector<com::Variant> values;
    // Only blanks at the end are dropped; leading blanks and line ends are part of the value.
    auto trimmed = [](QString s) {
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    };
    for (const Field &f : m_fields) {
        // Headings have no editor to read, and a grid's rows do not fit in a pair: they are given
        // by GetFormData.
        if (f.type == 0 || f.kind == Grid) continue;
        QString value;
        switch (f.kind) {
        case Combo:
        case Files: value = static_cast<ui::ComboBox *>(f.editor)->Text(); break;
        case CheckList: {
            auto *list = static_cast<ui::ListBox *>(f.editor);
            // Each ticked item is followed by a carriage return, the last one too: "Rosso" and
            // "Blu" give "Rosso\rBlu\r".
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked) value += list->item(i)->text() + QLatin1Char('\r');
            break;
        }
        case MultiLine: value = static_cast<ui::MultiLineTextBox *>(f.editor)->Text(); break;
        default: {
            auto *m = static_cast<ui::MaskEdBox *>(f.editor);
            value = maskText(*m, f.type);
            // A date or time box nothing was typed in shows its mask in blanks.
            QString blank = m->Mask();
            // For "##-##-####" this gives two blanks, a dash, two blanks, a dash and four blanks,
            // which is what an untouched date box returns. Without the comparison it would pass
            // for a value.
            blank.replace(QLatin1Char('#'), QLatin1Char(' '));
            if ((f.type == 8 || f.type == 18) && value == blank) value.clear();
            break;
        }
        }
        // Name and value are added in turn, so even positions hold names and odd ones values. An
        // empty field still gives its pair, with an empty value.
        values.emplace_back(trimmed(FieldNameFromCaption(f.label->text())));
        values.emplace_back(trimmed(value));
    }
    if (values.empty()) return {};
    return com::Variant(com::SafeArray::fromList(std::move(values)));
}

// ---------------------------------------------------------------- data text

QString frmModuleForm::GetFormData(const QString &sLineFeed)
{
    const QString &s = sLineFeed;
    if (cboGrid->isVisible()) cboGrid->hide();
    // Measured on the captions with their marks, though the names are padded without them: "Dal *"
    // (5) and "Cliente" (7) give a width of 7. Multi-line texts and grids start on a line of their
    // own and do not count.
    qsizetype width = 0;
    for (const Field &f : m_fields)
        if (f.type != 0 && f.kind != MultiLine && f.kind != Grid) width = std::max(width, f.label->text().size());
    QString entered, missing;
    for (const Field &f : m_fields) {
        QString name = FieldNameFromCaption(f.label->text());
        if (f.type != 0 && name.size() < width) name = name.leftJustified(width, QLatin1Char(' '));
        auto row = [&](const QString &value) { entered += QStringLiteral("- ") + name + QStringLiteral(": ") + value + s; };
        bool present = true;
        switch (f.kind) {
        // A heading leaves present true, so it is not listed among the fields left empty.
        case Heading: entered += s + QStringLiteral("[ ") + name + QStringLiteral(" ]") + s; break;
        case Grid: {
            const QString table = gridTable(f, name, s);
            present = !table.isEmpty();
            entered += table;
            break;
        }
        case Combo: {
            const QString text = static_cast<ui::ComboBox *>(f.editor)->Text();
            present = !text.trimmed().isEmpty();
            if (present) row(text);
            break;
        }
        case Files: {
            const QString text = static_cast<ui::ComboBox *>(f.editor)->Text();
            present = !text.trimmed().isEmpty();
            if (present) {
                // Only the file's name is shown: what follows the last backslash or, without one,
                // the last slash. With neither, cut is -1 and the whole text is taken.
                const qsizetype back = text.lastIndexOf(QLatin1Char('\\'));
                const qsizetype cut = back >= 0 ? back : text.lastIndexOf(QLatin1Char('/'));
                // The file's information in brackets, which the library leaves empty.
                row(text.mid(cut + 1) + QStringLiteral("  ()"));
            }
            break;
        }
        case CheckList: {
            auto *list = static_cast<ui::ListBox *>(f.editor);
            QString items;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked) items += list->item(i)->text() + QStringLiteral("; ");
            present = !items.isEmpty();
            if (present) row(items);
            break;
        }
        case MultiLine: {
            const QString text = static_cast<ui::MultiLineTextBox *>(f.editor)->Text();
            // Not trimmed, unlike the combo boxes above: a text made of blanks counts as entered.
            present = !text.isEmpty();
            if (present) entered += QStringLiteral("- ") + name + QStringLiteral(":") + s + text + s;
            break;
        }
        default: {
            auto *m = static_cast<ui::MaskEdBox *>(f.editor);
            QString blank = m->Mask();
            blank.replace(QLatin1Char('#'), QLatin1Char(' '));
            const QString text = maskText(*m, f.type);
            present = !text.isEmpty() && !((f.type == 8 || f.type == 18) && text == blank);
            if (present) row(text);
            break;
        }
        }
        // The name goes in as padded above, without its required mark.
        if (!present) missing += name + s;
    }
    if (missing.isEmpty()) return entered;
    return entered + s + s + QStringLiteral("[-- NON INSERITI --]") + s + missing;
}

} // namespace kforms
