#pragma once

// The row picker of every document import: the rows of a source document
// in a grid, all of them or those the user selects. It reads the rows and
// returns OIDs; it changes no data.
//
//     std::vector<com::Variant> oids;
//     bool selectDefault = false;
//     QString title = QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla");
//     QWidget *parent = this;
//     switch (quorvik::frmSelect_Righe::ShowQuestion(parent, rows, oids, selectDefault, title)) {
//     case 3: /* every row of `rows` */ break;
//     case 2: /* the rows of `oids`, through MoveToRowOID */ break;
//     default: /* abandoned */ break;
//     }

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class clsDataSource;

namespace ui {
class CommandButton;
class DataGrid;
class OptionButton;
} // namespace ui
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmSelect_Righe final : public ui::Form {
    Q_OBJECT
public:
    /// The answer: 0 cancelled, 2 the rows selected (their OIDs in
    /// `p_avntSelectedOIDs`, in selection order), 3 every row. The OIDs come
    /// back whatever the answer: the last answer 2's when this one is not.
    static int32_t ShowQuestion(QWidget *&p_frmParent, std::shared_ptr<clsDataSource> &p_objDettagli,
                                std::vector<com::Variant> &p_avntSelectedOIDs, bool &p_blnSelectDefault,
                                QString &p_strTitle);
    /// The one dialog (its answer and OIDs are kept between uses).
    static frmSelect_Righe &instance();

    ~frmSelect_Righe() override;

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;

private:
    explicit frmSelect_Righe(QWidget *owner = nullptr);
    void optChoice_Click();
    void refreshCount();
    void cmdAll_Click();
    void cmdNothing_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void dgArticoli_DblClick();
    void dgArticoli_KeyDown(int &keyCode, int shift);
    void Search_Riga();

    ui::OptionButton *optAll = nullptr, *optSelect = nullptr;
    QLabel *lblSelCount = nullptr;
    ui::CommandButton *cmdAll = nullptr, *cmdNothing = nullptr;
    ui::DataGrid *dgArticoli = nullptr;
    vy::ctlVyCommand *cmdOk = nullptr, *cmdCancel = nullptr;

    int32_t m_lngResult = 0;
    std::shared_ptr<clsDataSource> m_objDettagli;
    std::vector<com::Variant> m_avntSelectedOIDs;
};

} // namespace quorvik
