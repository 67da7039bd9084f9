/*
 * Shows a recordset's rows in a combo box through a model of two columns, the text listed and the
 * value bound to it. Setting BoundText or Text looks the row up with find() and passes it to
 * choose(), which also reports Change when the shown text differs. While code alters the list or
 * the edit text, `filling` is raised so that Qt's signals are not taken for typing. Keys run
 * through the program's handlers before the inner box acts on them.
 */
#include "ui/data/DataCombo.h"

#include "ui/runtime/UiErrors.h"
#include "events_p.h"
#include "recordsetmodel_p.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>

namespace ui {

using com::Variant;

namespace {

class ComboBox final : public QComboBox {
public:
    ComboBox(DataCombo::Impl *combo, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    /// The key's event after the handlers; null when they consumed it.
    QKeyEvent *runKeys(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement);
    // Not owned. The DataCombo destroys the box before its Impl, so the pointer holds for the
    // box's whole life.
    DataCombo::Impl *m_combo;
};

} // namespace

class DataCombo::Impl {
public:
    DataCombo *q;
    ComboBox *box = nullptr;
    detail::RecordsetModel *model = nullptr;
    QString listField;
    QString boundColumn;
    int style = dbcDropdownCombo;
    bool filling = false;   // the combo's own changes of its list

    void applyColumns();
    void fill(const ado::RecordsetPtr &rs);
    /// The row whose column `col` reads `text` (ignoring case), or -1.
    int find(int col, const QString &text) const;
    void choose(int row);
};

// With listField "Name" and boundColumn "Id" the model reads Name and Id; with boundColumn empty
// both columns read Name, and BoundText gives the listed value.
void DataCombo::Impl::applyColumns()
{
    // Column 0 is what the list shows, column 1 the bound value.
    detail::ModelColumn shown, bound;
    shown.field = listField;
    bound.field = boundColumn.isEmpty() ? listField : boundColumn;
    model->setColumns({shown, bound});
}

// Drops the choice but keeps the text of an editable box. The text is read first because the new
// rows and the index -1 both disturb it.
void DataCombo::Impl::fill(const ado::RecordsetPtr &rs)
{
    filling = true;
    const QString text = box->currentText();
    model->setRecordset(rs);
    // A list is looked through whole as it is typed into.
    model->takeCount();
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(style == dbcDropdownList ? QString() : text);
    filling = false;
}

// Compares row by row from the top, so among rows with equal text the first one wins. A text found
// nowhere costs a read of the whole list.
int DataCombo::Impl::find(int col, const QString &text) const
{
    const int n = model->rowCount();
    for (int r = 0; r < n; ++r)
        if (model->text(r, col).compare(text, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

// A row of -1 clears both choice and text. Change follows the shown text, not the row: going from
// one row to another with the same text raises nothing.
void DataCombo::Impl::choose(int row)
{
    const QString before = box->currentText();
    filling = true;
    box->setCurrentIndex(row);
    if (row < 0 && box->isEditable()) box->setEditText(QString());
    filling = false;
    if (box->currentText() != before) emit q->Change();
}

// ------------------------------------------------------------------ box

ComboBox::ComboBox(DataCombo::Impl *combo, QWidget *parent) : QComboBox(parent), m_combo(combo)
{
    // The list can be long: no sizing over every row and no completion
    // that would read them all at each key.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Otherwise Enter in the edit part would try to add the typed text to the list, whose rows
    // belong to the recordset.
    setInsertPolicy(QComboBox::NoInsert);
    auto *list = new QListView(this);
    // Lets the view measure one item and use its size for the others, which keeps a long list from
    // being read for its layout.
    list->setUniformItemSizes(true);
    setView(list);
}

// The handlers get the key by reference and drop it by setting it to 0. A changed character makes
// a new event, which `replacement` owns, so the caller must keep that pointer until the event is
// handled.
QKeyEvent *ComboBox::runKeys(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement)
{
    return detail::runKeyHandlers(
        e, replacement, [this](int &code, int shift) { emit m_combo->q->KeyDown(code, shift); },
        [this](int &ascii) { emit m_combo->q->KeyPress(ascii); });
}

void ComboBox::keyPressEvent(QKeyEvent *e)
{
    // The combo holds the focus and hands the keys it does not use to its
    // edit part, so every key passes here once.
    std::unique_ptr<QKeyEvent> replacement;
    detail::finishKeyPress(e, runKeys(e, replacement), [this](QKeyEvent *k) { QComboBox::keyPressEvent(k); });
}

void ComboBox::keyReleaseEvent(QKeyEvent *e)
{
    detail::releaseKey(e, [this](int &code, int shift) { emit m_combo->q->KeyUp(code, shift); },
                       [this](QKeyEvent *k) { QComboBox::keyReleaseEvent(k); });
}

// ------------------------------------------------------------------ DataCombo

DataCombo::DataCombo(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    d->box = new ComboBox(d.get(), this);
    d->model = new detail::RecordsetModel(d->box);
    d->applyColumns();
    d->box->setModel(d->model);
    d->box->setModelColumn(0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->box);
    setFocusProxy(d->box);
    setFocusPolicy(Qt::StrongFocus);
    // The style field already has this value, but a new QComboBox is not editable; this call
    // brings the box into line.
    setStyle(dbcDropdownCombo);
    // `activated` comes from the user's choice alone, also when the same row is picked again, so
    // Change is raised then even though the text stays the same.
    connect(d->box, &QComboBox::activated, this, [this](int) {
        emit Change();
        emit Click(dbcAreaList);
    });
    connect(d->box, &QComboBox::editTextChanged, this, [this](const QString &) {
        // Qt sets the line edit's modified flag on typing and resets it when code sets the text. A
        // pick from the list therefore raises Change through `activated` and not a second time
        // here.
        if (!d->filling && d->box->isEditable() && d->box->lineEdit()->isModified()) emit Change();
    });
    detail::watchFocus(this, [this] { emit GotFocus(); }, [this] { emit LostFocus(); });
}

DataCombo::~DataCombo()
{
    // Left to QWidget's destructor, the box would go after `d`, and it still points into the Impl.
    delete d->box;
}

ado::RecordsetPtr DataCombo::RowSource() const { return d->model->reader().source(); }
void DataCombo::setRowSource(const ado::RecordsetPtr &rs) { d->fill(rs); }
QString DataCombo::ListField() const { return d->listField; }

void DataCombo::setListField(const QString &field)
{
    d->listField = field;
    d->applyColumns();
}

QString DataCombo::BoundColumn() const { return d->boundColumn; }

void DataCombo::setBoundColumn(const QString &field)
{
    d->boundColumn = field;
    d->applyColumns();
}

int DataCombo::Style() const { return d->style; }

void DataCombo::setStyle(int style)
{
    // Unknown numbers fall back to the default style: 7 becomes dbcDropdownCombo.
    d->style = style == dbcDropdownList ? dbcDropdownList : (style == dbcSimpleCombo ? dbcSimpleCombo : dbcDropdownCombo);
    const bool editable = d->style != dbcDropdownList;
    if (editable == d->box->isEditable()) return;
    d->box->setEditable(editable);
    // Qt gives the edit part a completer whenever the box becomes editable, so it has to be
    // removed after this switch and not once in the constructor.
    if (editable) d->box->setCompleter(nullptr);
}

Variant DataCombo::BoundText() const
{
    const int r = d->box->currentIndex();
    // Typing does not reset the index: with "Rome" chosen and one letter deleted, the index still
    // names that row but the text reads "Rom", so no row counts as chosen.
    if (r < 0 || d->box->currentText() != d->box->itemText(r)) return Variant::null();
    return d->model->value(r, 1);
}

// Compares values by their text form. A value that no row has gives -1 and clears the combo just
// as Null does.
void DataCombo::setBoundText(const Variant &value)
{
    const QString text = detail::RecordsetModel::plainText(value);
    d->choose(value.isNullish() ? -1 : d->find(1, text));
}

QString DataCombo::Text() const { return d->box->currentText(); }

// A match shows the row's own spelling, so "rome" becomes "Rome". In a drop-down list an unknown
// text raises before anything has changed, while an empty one clears the choice.
void DataCombo::setText(const QString &text)
{
    const int r = d->find(0, text);
    if (r < 0 && d->style == dbcDropdownList && !text.isEmpty())
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("DataCombo"));
    if (r >= 0) {
        d->choose(r);
        return;
    }
    const QString before = d->box->currentText();
    d->filling = true;
    // The index goes first: setting it to -1 empties the edit text, which would wipe out the text
    // set on the next line.
    d->box->setCurrentIndex(-1);
    if (d->box->isEditable()) d->box->setEditText(text);
    d->filling = false;
    if (d->box->currentText() != before) emit Change();
}

bool DataCombo::MatchedWithList() const { return d->find(0, d->box->currentText()) >= 0; }

Variant DataCombo::SelectedItem() const
{
    const int r = d->box->currentIndex();
    return r < 0 ? Variant::null() : d->model->bookmark(r);
}

// The bound value is read before fill() drops the choice. If no row has it any more, the text is
// cleared; with no row chosen before, the typed text stays.
void DataCombo::ReFill()
{
    const Variant bound = BoundText();
    d->fill(RowSource());
    if (!bound.isNullish()) setBoundText(bound);
}

} // namespace ui
