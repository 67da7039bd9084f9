#pragma once

// The selection control: a combo of the descriptions of a data source's
// rows, in which the user picks or types one. Stand-in until the selection
// control is built whole: a plain combo of the descriptions, with the
// members the program calls.
//
//     odsEsenzioneIVA->ManageSelection(exemptions, QString(), QStringLiteral("Causale"));
//     odsEsenzioneIVA->setSelectedDescription(stored);
//     connect(odsEsenzioneIVA, &vy::ctlVyDataSelection::OnSearchNotFound, form, &Form::offerNewExemption);
//
// In a design table: {"odsEsenzioneIVA", vy::kind::ctlVyDataSelection, {x, y, w, h}, {.TabIndex = 12}}.

#include "ui/design/FormDesign.h"

#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class clsDataSource;

namespace vy {

class ctlVyDataSelection : public QWidget {
    Q_OBJECT
public:
    explicit ctlVyDataSelection(QWidget *parent = nullptr);
    ~ctlVyDataSelection() override;

    /// Offers the descriptions of the data source's rows (those meeting
    /// `filter`, in the query-expression language, when given).
    void ManageSelection(const std::shared_ptr<clsDataSource> &dataSource, const QString &codeField,
                         const QString &descriptionField, const QString &filter = QString());
    /// The description chosen or typed, trimmed.
    QString SelectedDescription() const;
    void setSelectedDescription(const QString &description);
    std::shared_ptr<clsDataSource> DataSource() const { return m_dataSource; }
    /// The combo the control shows.
    QComboBox *combo() const { return m_combo; }

signals:
    /// The user left a typed text that no row's description matches.
    void OnSearchNotFound(const QString &text);

private:
    void leaveText();

    QComboBox *m_combo;
    std::shared_ptr<clsDataSource> m_dataSource;
    QString m_descriptionField;
};

namespace kind {
extern const ui::ControlKind ctlVyDataSelection;
} // namespace kind

} // namespace vy
