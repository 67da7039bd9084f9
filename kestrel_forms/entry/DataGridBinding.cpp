// The forms library's side of the data grid control: grid settings in the
// database's default INI file and the columns laid out as the row browser
// lays them out. The control library cannot link the forms library, so the
// binding is handed to it when this library loads.

#include "kestrel_forms/entry/clsDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "ui/data/DataGrid.h"

namespace kforms {
namespace {

class DataGridBinding final : public vy::itfDataGridBinding {
public:
    std::shared_ptr<clsGridSetting> NewGridSetting(clsDataSource &ds, const QString &context) override
    {
        auto setting = std::make_shared<clsGridSetting>();
        setting->Define(ds.Database()->GetDefaultINIFile(), ds.Table()->ObjectName(), context);
        return setting;
    }
    void BindGrid(std::shared_ptr<clsDataSource> &ds, ui::DataGrid *grid,
                  const std::shared_ptr<clsGridSetting> &setting) override
    {
        auto form = clsKestrelForm::Implicit()->GetDataForm(ds, grid->window());
        auto layout = setting;
        form->BindDataGridEx(grid, layout);
        ds = form->DataSource();
    }
    void BindAllFields(std::shared_ptr<clsDataSource> &ds, ui::DataGrid *grid,
                       const std::shared_ptr<clsGridSetting> &setting) override
    {
        if (!setting) {
            BindGrid(ds, grid, setting);
            return;
        }
        // The sequence is kept for the next binding.
        const QString sequence = setting->CustomSequence();
        setting->setCustomSequence({});
        try {
            BindGrid(ds, grid, setting);
        } catch (...) {
            setting->setCustomSequence(sequence);
            throw;
        }
        setting->setCustomSequence(sequence);
    }
    void ResetFields(clsGridSetting &setting) override
    {
        const int32_t posX = setting.PosX(), posY = setting.PosY(), dimX = setting.DimX(), dimY = setting.DimY();
        const QString order = setting.OrderBy();
        setting.ResetSetting();
        setting.setPosX(posX);
        setting.setPosY(posY);
        setting.setDimX(dimX);
        setting.setDimY(dimY);
        setting.setOrderBy(order);
    }
    bool SelectFieldSequence(std::shared_ptr<clsDataSource> &ds, QWidget *parent, clsGridSetting &setting) override
    {
        QString sequence = setting.CustomSequence();
        auto form = clsKestrelForm::Implicit()->GetDataForm(ds, parent);
        const com::Variant answer = form->ShowFieldsSelection(sequence, QStringLiteral("Sequenza di Visualizzazione Campi"));
        if (answer.isNullish() || !answer.toBool()) return false;
        setting.setCustomSequence(sequence);
        return true;
    }
    void SaveGridSetting(clsGridSetting &setting) override
    {
        if (!setting.SettingsChanged()) return;
        try {
            setting.SaveSetting();
        } catch (const com::ComError &) {
            // The layout is the user's convenience: an unwritable file keeps
            // the one stored before.
        }
    }
};

const bool kRegistered = [] {
    vy::setDataGridBinding(std::make_shared<DataGridBinding>());
    return true;
}();

} // namespace
} // namespace kforms
