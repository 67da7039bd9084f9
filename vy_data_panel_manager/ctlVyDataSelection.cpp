/*
 * Fills an editable combo box with one description for each row of a data source and matches the
 * typed text against that list when editing ends. ManageSelection loads the list;
 * setSelectedDescription and leaveText both look texts up in it. A typed text without a match
 * stays in the box and is reported through OnSearchNotFound.
 */
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "datasource/clsDataSource.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vy {

ctlVyDataSelection::ctlVyDataSelection(QWidget *parent) : QWidget(parent), m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("cboSelection"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    setFocusProxy(m_combo);
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &ctlVyDataSelection::leaveText);
}

ctlVyDataSelection::~ctlVyDataSelection() = default;

void ctlVyDataSelection::ManageSelection(const std::shared_ptr<clsDataSource> &dataSource, const QString &,
                                         const QString &descriptionField, const QString &filter)
{
    m_dataSource = dataSource;
    m_descriptionField = descriptionField;
    const QString typed = m_combo->currentText();
    m_combo->clear();
    if (!dataSource) return;
    if (!filter.isEmpty()) dataSource->setSelWhere(filter);
    for (bool more = !dataSource->DataEmpty() && dataSource->RowFirst(); more; more = dataSource->RowNext())
        m_combo->addItem(dataSource->ColValueStr(descriptionField));
    // Clearing and refilling the combo changes its edit text, so what was typed before is put
    // back. A null source returns earlier and leaves the box empty.
    m_combo->setEditText(typed);
}

QString ctlVyDataSelection::SelectedDescription() const { return m_combo->currentText().trimmed(); }

void ctlVyDataSelection::setSelectedDescription(const QString &description)
{
    // The match ignores case: "rossi" selects an item "Rossi" and takes its spelling. Without a
    // match the text is shown as given.
    const int index = m_combo->findText(description, Qt::MatchFixedString);
    if (index >= 0) m_combo->setCurrentIndex(index);
    m_combo->setEditText(index >= 0 ? m_combo->itemText(index) : description);
}

void ctlVyDataSelection::leaveText()
{
    const QString typed = SelectedDescription();
    if (typed.isEmpty()) return;
    const int index = m_combo->findText(typed, Qt::MatchFixedString);
    if (index >= 0) {
        m_combo->setCurrentIndex(index);
        return;
    }
    emit OnSearchNotFound(typed);
}

namespace kind {
const ui::ControlKind ctlVyDataSelection = ui::kindOf<vy::ctlVyDataSelection>("ctlVyDataSelection", nullptr);
} // namespace kind

} // namespace vy
