#include "ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "os/modOSWinUtil.h"
#include "ui/data/DataGrid.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vy {

namespace {

std::shared_ptr<itfDataGridBinding> &binding()
{
    static std::shared_ptr<itfDataGridBinding> instance;
    return instance;
}

} // namespace

void setDataGridBinding(std::shared_ptr<itfDataGridBinding> value) { binding() = std::move(value); }

class ctlVyDataGrid::Impl {
public:
    ui::DataGrid *grid = nullptr;
    std::shared_ptr<clsDataSource> ds;
    std::shared_ptr<kforms::clsGridSetting> setting;
    std::shared_ptr<int> eventLinks;   // the lifetime of the handlers on the data source's events
    QString context;
    bool keepDataOpen = false;
    bool binding = false;

    void dropSetting()
    {
        if (setting && vy::binding()) vy::binding()->SaveGridSetting(*setting);
        setting.reset();
    }
};

ctlVyDataGrid::ctlVyDataGrid(QWidget *parent) : QFrame(parent), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("ctlVyDataGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->grid = new ui::DataGrid(this);
    d->grid->setObjectName(QStringLiteral("dgGrid"));
    layout->addWidget(d->grid);
    setFocusProxy(d->grid);
    connect(d->grid, &ui::DataGrid::DblClick, this, &ctlVyDataGrid::DblClick);
    connect(d->grid, &ui::DataGrid::KeyDown, this, &ctlVyDataGrid::KeyDown, Qt::DirectConnection);
    connect(d->grid, &ui::DataGrid::MouseDown, this, &ctlVyDataGrid::MouseDown);
    connect(d->grid, &ui::DataGrid::HeadClick, this, [this](int col) {
        if (col < 0 || col >= d->grid->columns().Count()) return;
        bool managed = false;
        auto ds = d->ds;
        emit OnHeadClick(ds, d->grid->columns().Item(col).DataField(), managed);
    });
}

ctlVyDataGrid::~ctlVyDataGrid()
{
    d->eventLinks.reset();
    d->dropSetting();
}

void ctlVyDataGrid::ManageDataSource(std::shared_ptr<clsDataSource> &p_objDS)
{
    d->dropSetting();
    d->eventLinks.reset();
    d->grid->setDataSource(nullptr);
    d->grid->ClearFields();
    d->ds = p_objDS;
    if (!d->ds) return;
    auto links = std::make_shared<int>(0);
    QPointer<ctlVyDataGrid> self(this);
    d->ds->Events()->OnRefreshRecordset.connect(links, [self](clsDataSource &) {
        if (self && !self->d->binding) self->Refresh();
    });
    d->ds->Events()->OnClose.connect(links, [self](clsDataSource &) {
        if (self && !self->d->binding) self->d->grid->setDataSource(nullptr);
    });
    d->eventLinks = links;
    Refresh();
    p_objDS = d->ds;
}

std::shared_ptr<clsDataSource> ctlVyDataGrid::DataSource() const { return d->ds; }

QString ctlVyDataGrid::ContextName() const { return d->context; }

void ctlVyDataGrid::setContextName(const QString &value)
{
    if (value == d->context) return;
    d->context = value;
    if (!d->ds) return;
    auto ds = d->ds;
    ManageDataSource(ds);
}

std::shared_ptr<kforms::clsGridSetting> ctlVyDataGrid::GridSetting()
{
    if (!d->ds) return nullptr;
    if (!d->setting && binding()) d->setting = binding()->NewGridSetting(*d->ds, d->context);
    return d->setting;
}

bool ctlVyDataGrid::KeepDataOpen() const { return d->keepDataOpen; }
void ctlVyDataGrid::setKeepDataOpen(bool value) { d->keepDataOpen = value; }

void ctlVyDataGrid::Refresh() { bind(false); }

void ctlVyDataGrid::bind(bool allFields)
{
    if (!d->ds || d->binding) return;
    d->binding = true;
    try {
        if (d->ds->DataClosed() && d->keepDataOpen) d->ds->OpenData();
        if (binding()) {
            auto setting = GridSetting();
            if (allFields) binding()->BindAllFields(d->ds, d->grid, setting);
            else binding()->BindGrid(d->ds, d->grid, setting);
        } else if (!d->ds->DataClosed()) {
            d->grid->setDataSource(d->ds->Recordset());
        }
    } catch (...) {
        d->binding = false;
        throw;
    }
    d->binding = false;
}

// The grid keeps its columns while it shows the same rows: unbound first,
// it lays them out again.
void ctlVyDataGrid::rebind(bool allFields)
{
    d->grid->setDataSource(nullptr);
    d->grid->ClearFields();
    bind(allFields);
}

void ctlVyDataGrid::ShowFieldsAll()
{
    if (d->ds) rebind(true);
}

void ctlVyDataGrid::ShowFieldsReset()
{
    if (!d->ds) return;
    if (const auto setting = GridSetting()) binding()->ResetFields(*setting);
    rebind();
}

void ctlVyDataGrid::ShowFieldsSelect()
{
    if (!d->ds) return;
    const auto setting = GridSetting();
    if (!setting)
        ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyDataPanelManager"), QStringLiteral("ctlVyDataGrid"),
                                          QStringLiteral("ShowFieldsSelect"));
    auto ds = d->ds;
    if (binding()->SelectFieldSequence(ds, window(), *setting)) rebind();
}

com::Variant ctlVyDataGrid::Bookmark() const { return d->grid->Bookmark(); }
void ctlVyDataGrid::setBookmark(const com::Variant &value) { d->grid->setBookmark(value); }
ui::SelBookmarks &ctlVyDataGrid::SelBookmarks() const { return d->grid->selBookmarks(); }
int ctlVyDataGrid::SelStartCol() const { return d->grid->SelStartCol(); }

QString ctlVyDataGrid::CurSelFieldName() const
{
    const int col = d->grid->Col();
    if (!d->grid->DataSource() || col < 0 || col >= d->grid->columns().Count()) return {};
    return d->grid->columns().Item(col).DataField();
}

QString ctlVyDataGrid::CurSelFieldValue() const { return CurSelFieldName().isEmpty() ? QString() : d->grid->Text(); }

qintptr ctlVyDataGrid::hwndGridEditor() const { return d->grid->hWndEditor(); }
double ctlVyDataGrid::RowHeight() const { return d->grid->RowHeight(); }

void ctlVyDataGrid::AddTotalElement(const QString &, const com::Variant &, int16_t)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyDataPanelManager"), QStringLiteral("ctlVyDataGrid"),
                                      QStringLiteral("AddTotalElement"));
}

ui::DataGrid *ctlVyDataGrid::grid() const { return d->grid; }

void ctlVyDataGrid::focusInEvent(QFocusEvent *e)
{
    QFrame::focusInEvent(e);
    d->grid->setFocus();
}

} // namespace vy
