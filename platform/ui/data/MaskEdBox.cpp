/*
 * Runs a masked edit box on top of a plain QLineEdit. A key reaches MaskLine, which lets the
 * KeyDown and KeyPress handlers act first. With a mask, Impl::editMasked then makes the edit
 * itself, asking MaskFormat about each place; without one, QLineEdit edits and textEdited copies
 * the result back. Both ways store the text through setEntry, which keeps the entry, the shown
 * text and the Change signal in step. With a mask the entry is as long as the mask, so one index
 * serves for the entry, the mask and the caret.
 */
#include "ui/data/MaskEdBox.h"

#include "ui/data/MaskFormat.h"
#include "ui/runtime/UiErrors.h"
#include "events_p.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>

namespace ui {

namespace {

constexpr int kDefaultMaxLength = 64;

class MaskLine final : public QLineEdit {
public:
    MaskLine(MaskEdBox::Impl *box, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // Not owned. The line uses it even in the focus event of its own destruction, so the Impl has
    // to outlive the line.
    MaskEdBox::Impl *m_box;
};

} // namespace

class MaskEdBox::Impl {
public:
    explicit Impl(MaskEdBox *q) : q(q) {}

    MaskEdBox *q;
    MaskLine *line = nullptr;
    QString maskText;
    MaskFormat mask;
    QString format;
    QChar prompt = QLatin1Char('_');
    // The limit for free text, 0 for none. setMask applies it again when the mask is removed.
    int maxLength = kDefaultMaxLength;
    QString entry;              // Text: what was typed, literals and prompts included

    bool masked() const { return !mask.isEmpty(); }
    QString formatted() const;
    /// Shows the entry, or its formatted text while the box has no focus.
    void show();
    void setEntry(const QString &text, int caret);
    void type(QChar c);
    void clearPlaces(int from, int to);
    void erase(bool backwards);
    void paste(const QString &text);
    bool editMasked(QKeyEvent *e);
    void leave();
};

QString MaskEdBox::Impl::formatted() const
{
    // Only free text is formatted; a masked entry is shown as it stands, with or without the
    // focus.
    if (format.isEmpty() || masked() || entry.isEmpty()) return entry;
    try {
        const com::Variant v = vb::Format(com::Variant(entry), format);
        return v.isNullish() ? QString() : v.toString();
    } catch (const com::ComError &) {
        // Text the format cannot take is shown as typed.
        return entry;
    }
}

void MaskEdBox::Impl::show()
{
    const QString shown = line->hasFocus() ? entry : formatted();
    // QLineEdit::setText moves the caret and drops the selection and the undo history. In free
    // typing the line already holds the new text, so returning here keeps all three.
    if (line->text() == shown) return;
    const int caret = line->cursorPosition();
    line->setText(shown);
    line->setCursorPosition(std::min(caret, int(shown.size())));
}

// A negative caret leaves the caret where show() put it.
void MaskEdBox::Impl::setEntry(const QString &text, int caret)
{
    const bool changed = text != entry;
    entry = text;
    show();
    if (caret >= 0) line->setCursorPosition(caret);
    // Emitted last, so that a handler reading the text or the caret finds the new state.
    if (changed) emit q->Change();
}

void MaskEdBox::Impl::type(QChar c)
{
    int caret = line->cursorPosition();
    if (line->hasSelectedText()) {
        // The caret may stand at either end of the selection; the search for a place has to begin
        // at its start.
        caret = line->selectionStart();
        clearPlaces(caret, caret + int(line->selectedText().size()));
    }
    const int place = mask.nextPlaceholder(caret);
    // Typing a literal that stands between the caret and the next place
    // steps over it, as typing the dot of a time does; typing the literal
    // the caret has just stepped over does nothing.
    for (int i = caret; i < (place < 0 ? mask.length() : place); ++i) {
        if (mask.places()[size_t(i)].literal == c) {
            line->setCursorPosition(i + 1);
            return;
        }
    }
    // Looks back over the literals directly before the caret. With the mask "##:##", typing "12"
    // already puts the caret at 3, past the colon, so a colon typed next is found at 2 and ignored
    // rather than refused as a digit.
    for (int i = caret - 1; i >= 0 && !mask.isPlaceholder(i); --i) {
        if (mask.places()[size_t(i)].literal == c) return;
    }
    if (place < 0) {
        QApplication::beep();
        return;
    }
    // The mask may change the character's case, so the character stored can differ from the one
    // typed. A null one means refusal.
    const QChar stored = mask.accept(place, c);
    if (stored.isNull()) {
        // The signal carries the text as it would have become, while the entry stays as it is.
        // With the mask "##" and the entry "1_", typing "x" reports "1x" and position 1.
        QString invalid = entry;
        invalid[place] = c;
        QApplication::beep();
        emit q->ValidationError(invalid, place);
        return;
    }
    QString next = entry;
    next[place] = stored;
    // Moves the caret over literals at once: in "##.##" a digit typed at 1 leads to 3. After the
    // last place it goes to the end of the mask.
    const int after = mask.nextPlaceholder(place + 1);
    setEntry(next, after < 0 ? mask.length() : after);
}

// Overwrites instead of removing, so the characters behind the range keep their places: clearing 1
// up to 4 in "12.34" gives "1_._4" under "##.##".
void MaskEdBox::Impl::clearPlaces(int from, int to)
{
    QString next = entry;
    for (int i = from; i < to && i < next.size(); ++i)
        if (mask.isPlaceholder(i)) next[i] = prompt;
    setEntry(next, from);
}

void MaskEdBox::Impl::erase(bool backwards)
{
    if (line->hasSelectedText()) {
        const int from = line->selectionStart();
        clearPlaces(from, from + int(line->selectedText().size()));
        return;
    }
    const int caret = line->cursorPosition();
    // Backspace passes over literals: at caret 3 in "12.34" it empties place 1 and the caret moves
    // there. Delete empties the next place and leaves the caret alone.
    const int place = backwards ? mask.previousPlaceholder(caret) : mask.nextPlaceholder(caret);
    if (place < 0) return;
    QString next = entry;
    next[place] = prompt;
    setEntry(next, backwards ? place : caret);
}

void MaskEdBox::Impl::paste(const QString &text)
{
    for (QChar c : text) {
        const QString before = entry;
        const int caret = line->cursorPosition();
        type(c);
        // The first character refused ends the paste.
        if (entry == before && line->cursorPosition() == caret) break;
    }
}

// Returns true when the key is used up. False hands it to QLineEdit, which still does the caret
// movement, selecting and copying.
bool MaskEdBox::Impl::editMasked(QKeyEvent *e)
{
    if (e == QKeySequence::Paste) {
        paste(QApplication::clipboard()->text());
        return true;
    }
    if (e == QKeySequence::Cut) {
        if (line->hasSelectedText()) {
            QApplication::clipboard()->setText(line->selectedText());
            erase(true);
        }
        // Used up even with nothing selected, so that QLineEdit does not cut by its own rules.
        return true;
    }
    // QLineEdit's undo would change the shown text behind the entry's back, since textEdited is
    // ignored while there is a mask.
    if (e == QKeySequence::Undo || e == QKeySequence::Redo) return true;
    switch (e->key()) {
    case Qt::Key_Backspace: erase(true); return true;
    case Qt::Key_Delete: erase(false); return true;
    default: break;
    }
    const QString t = e->text();
    // Characters with Ctrl or Alt are left out so that shortcuts such as Ctrl+A still reach
    // QLineEdit.
    if (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        type(t[0]);
        return true;
    }
    return false;
}

// Reports an incomplete entry but neither changes it nor holds the focus: "12.3_" under "##.##"
// gives position 4.
void MaskEdBox::Impl::leave()
{
    if (masked() && !mask.isBlank(entry, prompt)) {
        const int missing = mask.firstMissing(entry, prompt);
        if (missing >= 0) emit q->ValidationError(entry, missing);
    }
    // The line no longer has the focus, so this switches free text to its formatted form.
    show();
}

// ------------------------------------------------------------------ line

MaskLine::MaskLine(MaskEdBox::Impl *box, QWidget *parent) : QLineEdit(parent), m_box(box)
{
    // textEdited comes from the user's edits only and not from setText, so show() cannot lead back
    // into setEntry here.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Only free text reaches here: masked typing is handled before it.
        if (!m_box->masked()) m_box->setEntry(text, -1);
    });
}

void MaskLine::keyPressEvent(QKeyEvent *e)
{
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *ev = detail::runKeyHandlers(
        e, replacement, [this](int &code, int shift) { emit m_box->q->KeyDown(code, shift); },
        [this](int &ascii) { emit m_box->q->KeyPress(ascii); });
    detail::finishKeyPress(e, ev, [this](QKeyEvent *k) {
        // A read-only line goes to QLineEdit even with a mask, because editMasked does not check
        // for it.
        if (m_box->masked() && !isReadOnly() && m_box->editMasked(k)) k->accept();
        else QLineEdit::keyPressEvent(k);
    });
}

void MaskLine::keyReleaseEvent(QKeyEvent *e)
{
    detail::releaseKey(e, [this](int &code, int shift) { emit m_box->q->KeyUp(code, shift); },
                       [this](QKeyEvent *k) { QLineEdit::keyReleaseEvent(k); });
}

void MaskLine::inputMethodEvent(QInputMethodEvent *e)
{
    if (!m_box->masked()) {
        // Without a mask the composed text is inserted by QLineEdit and arrives through textEdited
        // like any other typing.
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Only committed text is typed, one character at a time, so it meets the same mask rules as
    // keys do. The base class would insert it past the mask.
    for (QChar c : e->commitString()) m_box->type(c);
    e->accept();
}

void MaskLine::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Replaces the formatted text with the entry, so that the user edits what was typed.
    m_box->show();
}

void MaskLine::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    m_box->leave();
}

// ------------------------------------------------------------------ MaskEdBox

MaskEdBox::MaskEdBox(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(this))
{
    d->line = new MaskLine(d.get(), this);
    d->line->setMaxLength(kDefaultMaxLength);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->line);
    // Focus given to the box goes to the line, where the keys are handled.
    setFocusProxy(d->line);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(d->line->sizePolicy());
    detail::watchFocus(this, [this] { emit GotFocus(); }, [this] { emit LostFocus(); });
}

MaskEdBox::~MaskEdBox()
{
    // The line reports its loss of focus to the box while it is destroyed:
    // it goes while the box's state still exists.
    delete d->line;
}

QString MaskEdBox::Mask() const { return d->maskText; }

void MaskEdBox::setMask(const QString &mask)
{
    d->maskText = mask;
    // Has to be replaced before masked() is asked, which reads the new mask.
    d->mask = MaskFormat(mask);
    const bool masked = d->masked();
    // Masked typing is ours; drops and the menu's paste would bypass it.
    d->line->setDragEnabled(!masked);
    d->line->setAcceptDrops(!masked);
    d->line->setContextMenuPolicy(masked ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    // Comes before setEntry: a line still at a shorter limit would cut off the new entry. 32767 is
    // QLineEdit's own default and stands for no limit.
    d->line->setMaxLength(masked ? d->mask.length() : (d->maxLength > 0 ? d->maxLength : 32767));
    d->setEntry(masked ? d->mask.blank(d->prompt) : QString(), 0);
}

QString MaskEdBox::Format() const { return d->format; }

void MaskEdBox::setFormat(const QString &format)
{
    d->format = format;
    // Only the display changes; the entry stays and Change is not raised.
    d->show();
}

QString MaskEdBox::PromptChar() const { return QString(d->prompt); }

void MaskEdBox::setPromptChar(const QString &prompt)
{
    if (prompt.size() != 1) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MaskEdBox"));
    QString next = d->entry;
    // Only unfilled places change. A literal that happens to equal the old prompt stays.
    if (d->masked()) {
        for (int i = 0; i < next.size(); ++i)
            if (d->mask.isPlaceholder(i) && next[i] == d->prompt) next[i] = prompt[0];
    }
    // Set after the loop, which recognises unfilled places by the old prompt.
    d->prompt = prompt[0];
    d->setEntry(next, -1);
}

int MaskEdBox::MaxLength() const { return d->masked() ? d->mask.length() : d->maxLength; }

void MaskEdBox::setMaxLength(int length)
{
    // A mask fixes the length, so with one only that same length is accepted.
    if (length < 0 || (d->masked() && length != d->mask.length()))
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MaskEdBox"));
    d->maxLength = length;
    if (d->masked()) return;
    d->line->setMaxLength(length > 0 ? length : 32767);
    // The line's own limit does not touch the entry, so the entry is shortened here too.
    if (length > 0 && d->entry.size() > length) d->setEntry(d->entry.left(length), -1);
}

QString MaskEdBox::Text() const { return d->entry; }

void MaskEdBox::setText(const QString &text)
{
    if (!d->masked()) {
        d->setEntry(d->maxLength > 0 ? text.left(d->maxLength) : text, int(text.size()));
        return;
    }
    const auto fitted = d->mask.fit(text, d->prompt);
    if (!fitted) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MaskEdBox"));
    d->setEntry(*fitted, 0);
}

QString MaskEdBox::ClipText() const { return d->masked() ? d->mask.clipText(d->entry, d->prompt) : d->entry; }
QString MaskEdBox::FormattedText() const { return d->formatted(); }

int MaskEdBox::SelStart() const
{
    // QLineEdit::selectionStart is -1 without a selection, so the caret stands in for it.
    return d->line->hasSelectedText() ? d->line->selectionStart() : d->line->cursorPosition();
}

void MaskEdBox::setSelStart(int start)
{
    // Moving the caret drops the selection, so a caller sets SelStart first and SelLength after
    // it.
    d->line->setCursorPosition(std::clamp(start, 0, int(d->line->text().size())));
}

int MaskEdBox::SelLength() const { return int(d->line->selectedText().size()); }

void MaskEdBox::setSelLength(int length)
{
    const int start = SelStart();
    // Cuts the length at the end of the text: from 3 in a text of 5, a length of 10 selects 2.
    d->line->setSelection(start, std::clamp(length, 0, int(d->line->text().size()) - start));
}

QString MaskEdBox::SelText() const { return d->line->selectedText(); }

} // namespace ui
