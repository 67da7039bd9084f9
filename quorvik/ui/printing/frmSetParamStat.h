#pragma once

// The takings criteria dialog ("Impostazione criteri di ricerca"): a
// document type (empty: every type) and a period from one day to another.
// The values outlive the window, so that each showing starts from the last
// confirmed ones.
//
//     auto &dlg = quorvik::frmSetParamStat::instance();
//     dlg.Show(ui::vbModal);
//     if (dlg.Confirmed()) use(dlg.Sel_TipoDoc(), dlg.Sel_DaData(), dlg.Sel_AData());

#include "ui/runtime/Form.h"

#include <QDate>

#include <memory>

class clsDataSource;
namespace ui {
class DataCombo;
class MaskEdBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmSetParamStat final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSetParamStat(QWidget *owner = nullptr);
    ~frmSetParamStat() override;

    /// The program's instance, made on first use.
    static frmSetParamStat &instance();

    /// True when the window was closed by a valid "Ricerca".
    bool Confirmed() const { return m_confirmed; }
    /// The document type's description, trimmed.
    QString Sel_TipoDoc() const { return m_documentType.trimmed(); }
    /// The dates; invalid when not set.
    QDate Sel_DaData() const { return m_fromDate; }
    QDate Sel_AData() const { return m_toDate; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdClear_Click();
    void cmdSearch_Click();
    void pickDate(ui::MaskEdBox *box);
    /// The box's date, or why it is none: empty, or no date.
    enum class Entry { Valid, Unset, Invalid };
    static Entry readDate(const ui::MaskEdBox *box, QDate &date);
    /// Stores the box's date, or says why it is none and puts the focus there.
    static bool takeDate(ui::MaskEdBox *box, QDate &stored, const QString &unset, const QString &invalid);

    ui::DataCombo *cmbTipoDoc;
    ui::MaskEdBox *txtDaData;
    ui::MaskEdBox *txtAData;
    vy::ctlVyCommand *cmdSearch;
    std::shared_ptr<clsDataSource> m_types;

    QString m_documentType;
    QDate m_fromDate;
    QDate m_toDate;
    bool m_confirmed = false;
};

} // namespace quorvik
