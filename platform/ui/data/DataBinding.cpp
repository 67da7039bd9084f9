/*
 * Carries one value between a widget and a field of the row a recordset stands on. show() goes
 * from field to widget and runs after recordset events and property changes; push() goes the other
 * way, on loss of focus, before a move and on Commit. In between, controlChanged() merely marks
 * the value as changed, and that mark decides whether a quiet write is due and whether a field
 * event may overwrite what was typed. The flags writingControl and writingField keep one direction
 * from setting off the other.
 */
#include "ui/data/DataBinding.h"

#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "recordsetmodel_p.h"
#include "rowreader_p.h"
#include "events_p.h"

#include "com/ComError.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QScopedValueRollback>

namespace ui {

using com::Variant;

namespace {

// The value a text control shows for a field's value.
QString textOf(const Variant &v) { return detail::RecordsetModel::plainText(v); }

enum CheckValue { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

} // namespace

class DataBinding::Impl {
public:
    DataBinding *q;
    // Turns null when the widget is destroyed; show() tests it before it calls the access
    // functions, which hold a bare pointer to the widget.
    QPointer<QWidget> control;
    Access access;
    ado::RecordsetPtr source;
    QString field;
    bool changed = false;
    bool writingControl = false;   // the binding shows the field
    bool writingField = false;     // the binding writes the field
    std::shared_ptr<detail::RecordsetListener> listener;

    void show();
    void push();
    void pushQuietly(ado::EventStatusEnum *status);
};

// Ends with the change mark cleared, so a value typed but not yet pushed is lost here; handlers
// that must keep it test `changed` before they call this.
void DataBinding::Impl::show()
{
    if (!control) return;
    // Null stands for no source, no field name, a closed recordset, BOF or EOF and an unknown
    // field name, so in these cases the widget is emptied instead of keeping the last row's value.
    Variant v = Variant::null();
    if (source && !field.isEmpty() && source->State() == ado::adStateOpen && !source->BOF() && !source->EOF_()) {
        try {
            if (const ado::FieldPtr f = source->Fields()->find(field)) v = f->Value();
        } catch (const com::ComError &) {
            // A deleted row shows nothing.
        }
    }
    // Setting the widget sends its change signal back into controlChanged(); the flag makes that
    // call leave the mark alone.
    writingControl = true;
    access.set(v);
    writingControl = false;
    changed = false;
}

// An error from the field passes to the caller before the last line is reached, so the change mark
// stays set and the write can be tried again.
void DataBinding::Impl::push()
{
    if (!source) throw com::ComError::runtime(com::vbErrObjectNotSet, QStringLiteral("DataBinding"));
    const ado::FieldPtr f = source->Fields()->Item(Variant(field));
    Variant v = access.get();
    // An empty text is no value for a number or a date.
    if (v.isString() && v.rawString().isEmpty() && !detail::isTextType(f->Type())) v = Variant::null();
    {
        // Writing the field raises its change event while setValue() still runs; the flag stops
        // that event from showing the field again. The rollback restores the flag when setValue()
        // throws too.
        const QScopedValueRollback writing(writingField, true);
        f->setValue(v);
    }
    changed = false;
}

// Without a change there is no write, so merely passing through the control does not start an edit
// of the row. `status` is null when the focus leaves, as there is then no move to cancel.
void DataBinding::Impl::pushQuietly(ado::EventStatusEnum *status)
{
    if (!changed || !source || field.isEmpty()) return;
    try {
        push();
    } catch (const com::ComError &e) {
        if (status) *status = ado::adStatusCancel;
        emit q->Error(e);
    }
}

// ------------------------------------------------------------------ DataBinding

DataBinding::DataBinding(QWidget *control, Access access) : QObject(control), d(std::make_unique<Impl>())
{
    d->q = this;
    d->control = control;
    d->access = std::move(access);
    detail::watchFocus(control, [] {}, [this] { d->pushQuietly(nullptr); });
}

DataBinding::~DataBinding()
{
    // The listener's handlers refer to this object, so they must be cut off before it goes.
    if (d->listener) d->listener->detach();
}

DataBinding *DataBinding::find(const QWidget *control)
{
    // The binding is a QObject child of its control, so no separate table is needed. Looking at
    // direct children alone keeps the binding of an inner widget from being taken for that of the
    // control around it.
    return control ? control->findChild<DataBinding *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DataBinding *DataBinding::of(QWidget *control)
{
    if (DataBinding *b = find(control)) return b;
    DataBinding *b = nullptr;
    if (auto *box = qobject_cast<MaskEdBox *>(control)) {
        b = new DataBinding(control, {[box] { return Variant(box->Text()); },
                                      [box](const Variant &v) {
                                          // A stored value that does not fit the mask shows an empty entry.
                                          try {
                                              box->setText(textOf(v));
                                          } catch (const com::ComError &) {
                                              box->setText(QString());
                                          }
                                      }});
        connect(box, &MaskEdBox::Change, b, &DataBinding::controlChanged);
    } else if (auto *combo = qobject_cast<DataCombo *>(control)) {
        // A stored value that no row of the list has leaves the combo without a choice, and its
        // BoundText then reads Null.
        b = new DataBinding(control, {[combo] { return combo->BoundText(); },
                                      [combo](const Variant &v) { combo->setBoundText(textOf(v)); }});
        connect(combo, &DataCombo::Change, b, &DataBinding::controlChanged);
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        b = new DataBinding(control, {[line] { return Variant(line->text()); },
                                      [line](const Variant &v) { line->setText(textOf(v)); }});
        connect(line, &QLineEdit::textChanged, b, &DataBinding::controlChanged);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        b = new DataBinding(control, {[text] { return Variant(text->toPlainText()); },
                                      [text](const Variant &v) {
                                          // Every write of the row shows its fields again: a text
                                          // that stands as shown is not laid out anew. Its undo
                                          // history goes as a text set anew would lose it: an undo
                                          // must not bring back what was typed on another row.
                                          const QString shown = textOf(v);
                                          if (text->toPlainText() != shown) text->setPlainText(shown);
                                          else text->document()->clearUndoRedoStacks();
                                      }});
        connect(text, &QPlainTextEdit::textChanged, b, &DataBinding::controlChanged);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        // Gray reads as Null, so a Null field shown in the box and written back stays Null instead
        // of turning into False.
        b = new DataBinding(control, {[check]() -> Variant {
                                          switch (check->checkState()) {
                                          case Qt::Checked: return true;
                                          case Qt::PartiallyChecked: return Variant::null();
                                          default: return false;
                                          }
                                      },
                                      [check](const Variant &v) {
                                          bool on = false;
                                          try {
                                              on = !v.isNullish() && v.toBool();
                                          } catch (const com::ComError &) {
                                          }
                                          // Nothing here turns the third state off again: once a
                                          // Null was shown, the user can click back to gray on
                                          // later rows too.
                                          if (v.isNull()) check->setTristate(true);
                                          check->setCheckState(v.isNull() ? Qt::PartiallyChecked
                                                                          : (on ? Qt::Checked : Qt::Unchecked));
                                      }});
        connect(check, &QCheckBox::stateChanged, b, &DataBinding::controlChanged);
    } else {
        throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataBinding"));
    }
    return b;
}

ado::RecordsetPtr DataBinding::DataSource() const { return d->source; }

// A pending change is not written to the old recordset; the show() at the end drops it. The old
// listener is detached before the source is swapped, so none of its events can act on the new one.
void DataBinding::setDataSource(const ado::RecordsetPtr &rs)
{
    if (rs != d->source) {
        if (d->listener) d->listener->detach();
        d->listener.reset();
        d->source = rs;
        if (rs) {
            detail::RecordsetListener::Handlers h;
            h.willMove = [this](ado::EventReasonEnum reason, ado::EventStatusEnum &status) {
                // Runs while the recordset still stands on the row the value was typed for.
                // Closing and requerying are left out: they go ahead without writing the pending
                // value.
                if (reason != ado::adRsnClose && reason != ado::adRsnRequery) d->pushQuietly(&status);
            };
            h.moveComplete = [this](ado::EventReasonEnum, const com::ComError *error) {
                // A refused move leaves the row, and what was typed, as it was.
                if (!error) d->show();
            };
            h.recordChangeComplete = [this](ado::EventReasonEnum) {
                if (!d->changed) d->show();
            };
            h.fieldChangeComplete = [this] {
                if (!d->writingField && !d->changed) d->show();
            };
            // The rows were replaced as a whole, so a value typed for the former row is dropped,
            // unlike in the two handlers above.
            h.recordsetChangeComplete = [this](ado::EventReasonEnum) { d->show(); };
            d->listener = detail::RecordsetListener::attach(rs, std::move(h));
        }
    }
    d->show();
}

QString DataBinding::DataField() const { return d->field; }

// Without a source the name is just noted and the control keeps its content, so field and source
// can be set in either order.
void DataBinding::setDataField(const QString &field)
{
    d->field = field;
    if (d->source) d->show();
}

bool DataBinding::DataChanged() const { return d->changed; }
// Clearing the mark makes the quiet writes skip the typed value; setting it makes them write the
// value as it stands.
void DataBinding::setDataChanged(bool changed) { d->changed = changed; }

// Writes even when nothing is marked as changed. An empty field name is silently passed over,
// while a missing source raises an error in push().
void DataBinding::Commit()
{
    if (d->field.isEmpty()) return;
    d->push();
}

void DataBinding::Undo() { d->show(); }

void DataBinding::controlChanged()
{
    if (!d->writingControl) d->changed = true;
}

} // namespace ui
