#pragma once

// The data combo: a combo box whose list is the rows of a recordset, with
// the members, events and values of the old data-bound combo.
//
//     auto *cmb = new ui::DataCombo(form);
//     cmb->setRowSource(vatCodes);       // a recordset of CodiciIva
//     cmb->setListField("Descrizione");  // what the list shows
//     cmb->setBoundColumn("OID");        // what BoundText gives
//
// The list reads its rows when it shows them and does not move the row
// source. BoundText is the BoundColumn value of the chosen row (the
// ListField value when BoundColumn is empty); setting it chooses the row
// whose bound value reads the same. To bind BoundText to a field of
// another recordset, use DataBinding::of(combo).

#include "ado/Recordset.h"

#include <QWidget>

#include <memory>

namespace ui {

/// DataCombo.Style.
enum DataComboStyle : int { dbcDropdownCombo = 0, dbcSimpleCombo = 1, dbcDropdownList = 2 };
/// The Area argument of Click.
enum DataComboArea : int { dbcAreaButton = 0, dbcAreaEdit = 1, dbcAreaList = 2 };

class DataCombo : public QWidget {
    Q_OBJECT
public:
    explicit DataCombo(QWidget *parent = nullptr);
    ~DataCombo() override;

    ado::RecordsetPtr RowSource() const;
    /// The rows of the list (null empties it); the choice is dropped.
    void setRowSource(const ado::RecordsetPtr &rs);
    QString ListField() const;
    void setListField(const QString &field);
    QString BoundColumn() const;
    void setBoundColumn(const QString &field);
    /// dbcDropdownCombo (typing allowed, the default) or dbcDropdownList
    /// (only the list's texts); dbcSimpleCombo behaves as the first.
    int Style() const;
    void setStyle(int style);

    /// The chosen row's bound value; Null without a chosen row.
    com::Variant BoundText() const;
    void setBoundText(const com::Variant &value);
    /// The text shown. Setting it chooses the row whose list text is the
    /// same, ignoring case; in a drop-down list a text that is no row's
    /// raises 380.
    QString Text() const;
    void setText(const QString &text);
    /// Whether the text is the list text of a row.
    bool MatchedWithList() const;
    /// The chosen row's bookmark in the row source, Null without one.
    com::Variant SelectedItem() const;
    /// Reads the row source's rows again.
    void ReFill();

    class Impl;

signals:
    void Change();
    void Click(int Area);
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    void GotFocus();
    void LostFocus();

private:
    std::unique_ptr<Impl> d;
};

} // namespace ui
