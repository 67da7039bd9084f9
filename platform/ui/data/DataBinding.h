#pragma once

// Binding of a simple control (text box, check box, masked edit box, data
// combo) to a field of a recordset's current row: the old runtime's
// DataSource, DataField and DataChanged.
//
//     ui::DataBinding *b = ui::DataBinding::of(txtNote);
//     b->setDataField("Note");
//     b->setDataSource(rs);             // the box shows rs!Note
//
// The control shows the field of whatever row the recordset stands on.
// Any change of the control's value that the binding did not make itself
// sets DataChanged. A changed value is written into the field when the
// focus leaves the control, when the recordset is about to move (a value
// the field refuses then cancels the move, so nothing typed is lost) and
// on Commit. Undo drops the change and shows the field again. Writing a
// field starts the row's edit; the recordset's own Update or move ends it.

#include "ado/Recordset.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ui {

class DataBinding : public QObject {
    Q_OBJECT
public:
    /// How a binding reads and writes its control's value.
    struct Access {
        std::function<com::Variant()> get;
        std::function<void(const com::Variant &)> set;
    };

    /// The binding of `control`, made on first use. Line edits, plain-text
    /// edits, check boxes (0 unchecked, 1 checked, 2 grayed for Null),
    /// masked edit boxes and data combos (their BoundText) are known; other
    /// controls raise 5.
    static DataBinding *of(QWidget *control);
    /// The binding of `control`, or null when it has none.
    static DataBinding *find(const QWidget *control);
    /// A binding with an access of the caller's; the caller reports changes
    /// of the value through controlChanged().
    DataBinding(QWidget *control, Access access);
    ~DataBinding() override;

    ado::RecordsetPtr DataSource() const;
    /// Binds (null unbinds) and shows the field; assigning the same
    /// recordset again shows the field again. DataChanged becomes False.
    void setDataSource(const ado::RecordsetPtr &rs);
    QString DataField() const;
    void setDataField(const QString &field);
    bool DataChanged() const;
    void setDataChanged(bool changed);

    /// Writes the control's value into the field now; DataChanged becomes
    /// False. Raises the field's error (a value it cannot hold, no current
    /// row) and then leaves DataChanged set.
    void Commit();
    /// Drops the control's change and shows the field's value.
    void Undo();

    /// The control's value changed (by the user or by code).
    void controlChanged();

signals:
    /// A write made by the binding itself (leaving the control, a move of
    /// the recordset) failed; DataChanged stays set.
    void Error(const com::ComError &error);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
