/*
 * Decides which columns a data grid shows and how they look, builds them and binds the grid to a
 * data source's recordset. For each field, factsOf collects what the definition says,
 * PlanGridColumn turns that into a plan without touching the grid, and addColumn carries the plan
 * out. BindGridToDataSource drives this and leaves two texts on the grid as properties, the inputs
 * and the resulting columns, so that a later binding can keep columns that would come out the
 * same. The grid's Tag marks a binding under way; ExtendGridSelection keeps its anchor row in that
 * same Tag.
 */
#include "forms_common/modForm_grid.h"

#include "forms_common/clsGridSetting.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace modForm {

namespace {

const QString kMark = QString::fromLatin1(kBindingMark);

// Relies on the order of the enumeration: every type numbered from krxdText to krxdPassword counts
// as text.
bool isTextType(Kestrel_DataType type) { return type >= krxdText && type <= krxdPassword; }

// In twips. It is the standard width of texts of 64 characters or more, and the ceiling for
// shorter texts widened to their measured length.
constexpr int32_t kLongTextWidth = 3000;

GridColumnFacts factsOf(const clsDataSource &ds, const clsDefColumn &column, const QString &fieldName)
{
    GridColumnFacts facts;
    facts.name = column.Name(false);
    facts.dataType = column.dataType();
    facts.dataTypeDB = column.DataTypeDB();
    facts.dataSize = column.DataSize();
    facts.canUserView = column.CanUserView();
    facts.dataFormat = column.DataFormat(false);
    facts.dataFormatDB = column.DataFormatDB();
    facts.alignRightDefault = column.AlignRightDefault();
    // System fields are kept out of the grid except the table's own OID column. The test uses the
    // recordset's field name, while facts.name holds the definition's name.
    facts.hiddenSystemField =
        modGlobal::IsSystemFieldName(fieldName) && fieldName != ds.Table()->OIDColumnName(false);
    return facts;
}

void addColumn(ui::DataGrid &grid, const QString &fieldName, const QString &caption, const GridColumnPlan &plan)
{
    // The new column goes behind the existing ones, which BindGridToDataSource relies on when it
    // removes the old columns from the front.
    ui::Column &c = grid.columns().Add(grid.columns().Count());
    c.setVisible(true);
    c.setDividerStyle(ui::dbgRaised);
    c.setCaption(caption);
    c.setDataField(fieldName);
    if (plan.boolean) {
        ui::StdDataFormat format;
        format.Type = ui::fmtBoolean;
        format.TrueValue = com::Variant(plan.trueText);
        format.FalseValue = com::Variant(QStringLiteral("No"));
        // A null shows as blank, so that it can be told from a "No".
        format.NullValue = com::Variant(QString());
        c.setDataFormat(format);
    } else if (!plan.numberFormat.isEmpty()) {
        c.setNumberFormat(plan.numberFormat);
    }
    c.setAlignment(plan.alignment);
    c.setWrapText(plan.wrap);
    // A width of 0 leaves the column at the width the grid gave it.
    if (plan.width != 0) c.setWidth(plan.width);
}

// The only column left of a grid that shows no rows.
void leaveOneBlankColumn(ui::DataGrid &grid)
{
    while (grid.columns().Count() > 1) grid.columns().Remove(0);
    if (grid.columns().Count() == 1) grid.columns().Item(0).setCaption(QStringLiteral(" ... "));
}

} // namespace

int32_t GetColumnDisplayLength(const clsDefColumn &column, bool &multiLine)
{
    const Kestrel_DataType type = column.dataType();
    // The flag is only ever set to true here, so the caller must start it at false. File path
    // columns escape the cap: a path of DataSize 260 returns 260, another text of that size 127.
    if ((column.DataSize() > 127 && !column.FilePathFieldType()) || type == krxdLargeText || type == krxdBlob) {
        multiLine = true;
        return 127;
    }
    // A positive DataSize wins over the type; the OID and the widths by type below serve only
    // columns without one.
    if (column.DataSize() > 0) return column.DataSize();
    const auto columns = column.Columns();
    const auto table = columns ? columns->Table() : nullptr;
    if (table && column.Name(false) == table->OIDColumnName(false)) return 15;
    switch (type) {
    case krxdBigInt:
        return 9;
    case krxdInteger:
        return 7;
    case krxdSmallInt:
    case krxdTinyInt:
        return 4;
    case krxdSingle:
    case krxdDate:
    case krxdTime:
        return 12;
    case krxdDouble:
    case krxdCurrency:
        return 11;
    case krxdDateTime:
        return 20;
    default:
        // 0 tells the caller that no length is known; SetupFieldControl then sets no limit from
        // it.
        return 0;
    }
}

int32_t DefaultGridColumnWidth(Kestrel_DataType dataTypeDB, int32_t dataSize)
{
    // A text of 64 characters gets 3000 twips here, while one of 63 falls to the default of 1500.
    if (isTextType(dataTypeDB) && dataSize >= 64) return kLongTextWidth;
    switch (dataTypeDB) {
    case krxdTinyInt:
    case krxdSmallInt:
    case krxdInteger:
        return 450;
    case krxdSingle:
    case krxdDouble:
        return 750;
    case krxdCurrency:
        return 1050;
    default:
        return 1500;
    }
}

GridColumnPlan PlanGridColumn(const GridColumnFacts &column, const QStringList &hideFields,
                              std::optional<int32_t> savedWidth, double captionWidth,
                              Kestrel_LocaleLanguage language, double fullTextWidth)
{
    GridColumnPlan plan;
    // Hidden fields are matched by the definition's name, whatever its case. When the column is
    // not shown, the rest of the plan keeps its defaults and must not be used.
    plan.shown = column.dataType != krxdPassword && column.canUserView && !column.hiddenSystemField
        && !hideFields.contains(column.name, Qt::CaseInsensitive);
    if (!plan.shown) return plan;

    // A saved width of 0 means none; a negative one can size no column.
    plan.width = savedWidth.value_or(0) > 0 ? *savedWidth : 0;
    // A saved width is taken as it is, even if the caption does not fit. Otherwise a text of 20
    // characters starts at 1500: measured at 2400.3 twips it gets 2400, measured at 4000 it gets
    // 3000.
    if (plan.width == 0) {
        plan.width = DefaultGridColumnWidth(column.dataTypeDB, column.dataSize);
        // The standard widths were measured for a smaller screen font than
        // ours: a short text shows whole up to the long texts' width.
        if (isTextType(column.dataTypeDB) && fullTextWidth > plan.width)
            plan.width = std::min<int32_t>(int32_t(fullTextWidth + 0.5), kLongTextWidth);
        // Applied after the ceiling for texts, so a caption of 3200 twips still widens a column
        // beyond 3000. Adding 0.5 rounds to the nearest twip.
        plan.width = std::max<int32_t>(plan.width, int32_t(captionWidth + 0.5));
    }
    if (column.dataTypeDB == krxdBoolean) {
        plan.boolean = true;
        plan.trueText = language == ollItalian ? QStringLiteral("Si") : QStringLiteral("Yes");
        plan.alignment = ui::dbgCenter;
    } else {
        // The column's format only decides whether there is one; the text handed to the grid is
        // the database form of it.
        if (!column.dataFormat.isEmpty()) plan.numberFormat = column.dataFormatDB;
        // Amounts read best aligned on their units, as the flex grids of the
        // library show them.
        plan.alignment = column.dataTypeDB == krxdCurrency && column.alignRightDefault ? ui::dbgRight : ui::dbgLeft;
    }
    // Texts wrap from 128 characters but take the long width from 64, so those between stay on one
    // line at the standard width of 3000.
    plan.wrap = column.dataTypeDB == krxdLargeText || column.dataTypeDB == krxdBlob
        || (column.dataTypeDB == krxdText && column.dataSize >= 128);
    return plan;
}

// The same captions are measured at every binding of a grid, and shaping
// their text is the dearest step of it: each font and caption is measured
// once for the screen's resolution it is measured and turned into twips at
// (a font's key leaves the resolution out).
double CaptionTwips(const QFont *headFont, const QString &caption)
{
    // No font means no measuring: the 0 can never win over a standard width in PlanGridColumn.
    if (!headFont) return 0;
    // Shared by all grids and kept until the program ends. It has no lock, so calls must come from
    // one thread.
    static QHash<QString, double> measured;
    const QFontMetricsF metrics(*headFont);
    // The 0x1F separator keeps the parts of the key apart, so a font key and a caption cannot run
    // together into another pair's key.
    const QString key = headFont->key() + QChar(0x1F) + QString::number(ui::screenDpiX()) + QChar(0x1F)
        + QString::number(metrics.fontDpi()) + QChar(0x1F) + caption;
    const auto known = measured.constFind(key);
    if (known != measured.cend()) return *known;
    // One '#' is measured along with the caption, to leave some room beside it.
    const double twips = ui::pixelsToTwipsX(metrics.horizontalAdvance(caption + QLatin1Char('#')));
    measured.insert(key, twips);
    return twips;
}

double FullTextTwips(const QFont *font, int32_t dataSize)
{
    // Capital letters, as codes and names are mostly written; past the long
    // texts' width the measure changes nothing.
    constexpr int32_t kLongest = 64;
    if (!font || dataSize <= 0) return 0;
    // A size of 20 measures twenty 'N' and the '#' that CaptionTwips adds; a size of 500 measures
    // 64 of them. Sharing its table means each length is shaped once per font and resolution.
    return CaptionTwips(font, QString(std::min(dataSize, kLongest), QLatin1Char('N')));
}

void AddGridColumn(clsDataSource &ds, ui::DataGrid &grid, const QString &fieldName, const clsDefColumn &column,
                   const QString &caption, int32_t width)
{
    GridColumnFacts facts = factsOf(ds, column, fieldName);
    // With these facts overridden and no hidden fields passed, PlanGridColumn cannot refuse the
    // column and fills in the whole plan.
    facts.canUserView = true;
    facts.hiddenSystemField = false;
    if (facts.dataType == krxdPassword) facts.dataType = krxdText;   // shown: the caller decided
    GridColumnPlan plan = PlanGridColumn(facts, {}, width, 0, ds.Database()->LocaleLanguage());
    // PlanGridColumn replaces a width of 0 or less with a standard one, so the caller's own is put
    // back. A 0 thus ends as the grid's own width, not as 1500.
    plan.width = width;
    addColumn(grid, fieldName, caption, plan);
}

namespace {

/// A column a binding will add: its field, its caption and how it looks.
struct PlannedColumn {
    QString fieldName, caption;
    GridColumnPlan plan;

    /// Everything the grid's column takes from the plan, as one text.
    QString signature() const
    {
        // The order matters: showsColumns splits this text and reads field, caption and width from
        // positions 0, 1 and 2.
        return QStringList{fieldName,
                           caption,
                           QString::number(plan.width),
                           QString::number(plan.alignment),
                           QString::number(plan.wrap),
                           plan.boolean ? plan.trueText : QString(),
                           plan.numberFormat}
            .join(QChar(0x1F));
    }
};

// The columns a grid was last bound with, kept on the grid so that binding
// it again to rows of the same fields and settings leaves its columns be.
const char *const kBoundColumns = "modForm.boundColumns";

std::optional<PlannedColumn> planValidColumn(clsDataSource &ds, const QString &field,
                                             const kforms::clsGridSetting *gridSetting, const QStringList &hideFields,
                                             const QFont *headFont)
{
    try {
        const auto rs = ds.Recordset();
        ado::FieldPtr f;
        bool isPosition = false;
        // A field made only of digits is a position in the recordset: "3" is the fourth field,
        // even if a column bears that name. BindGridToDataSource passes positions this way when no
        // sequence is set.
        const int position = field.toInt(&isPosition);
        if (isPosition) {
            if (position < 0 || position >= rs->Fields()->Count()) return std::nullopt;
            f = rs->Fields()->Item(position);
        } else {
            // A name known only to the record passes this test but still gives no column, because
            // it must also be found among the recordset's fields.
            if (!ds.ColExistRecordset(field) && !ds.ColExistRecord(field)) return std::nullopt;
            f = rs->Fields()->find(field);
            if (!f) return std::nullopt;
        }
        const auto column = ds.ColField(com::Variant(f->Name()));
        const QString caption = column->PresentationName(true);
        std::optional<int32_t> saved;
        if (gridSetting && gridSetting->ExistField(f->Name())) saved = gridSetting->FieldGridWidth(column->Name(false));
        const GridColumnFacts facts = factsOf(ds, *column, f->Name());
        const GridColumnPlan plan =
            PlanGridColumn(facts, hideFields, saved, CaptionTwips(headFont, caption), ds.Database()->LocaleLanguage(),
                           FullTextTwips(headFont, facts.dataSize));
        if (!plan.shown) return std::nullopt;
        return PlannedColumn{f->Name(), caption, plan};
    } catch (const com::ComError &e) {
        // The error is saved with the field's name and not raised, so one faulty column is left
        // out and the remaining ones are still planned.
        modGlobal::SaveError(modGlobal::ErrorWithDescription(
            e, QStringLiteral("AddGridValidColumn [") + field + QStringLiteral("], ") + e.description()));
        return std::nullopt;
    }
}

// What a binding's columns are made from, as one text: the table, the
// recordset's fields, the settings and the heading font. Equal inputs make
// equal columns, so a grid bound again on them need not plan its columns.
const char *const kBoundInputs = "modForm.boundInputs";

QString bindingInputs(clsDataSource &ds, const kforms::clsGridSetting *gridSetting, const QStringList &hideFields,
                      const QFont *headFont)
{
    const QChar sep(0x1F);
    const auto table = ds.Table();
    // The table's address stands beside its name, so another table object of the same name counts
    // as different input.
    QString text = table->Name() + sep + QString::number(quintptr(table.get())) + sep
        + QString::number(int(ds.Database()->LocaleLanguage())) + sep + (headFont ? headFont->key() : QString()) + sep
        + hideFields.join(QLatin1Char(',')) + sep + (gridSetting ? gridSetting->CustomSequence() : QString());
    // Names are added in recordset order, with the saved width where there is one. A reordered
    // field or a changed width therefore gives a different text and leads to new planning.
    const auto fields = ds.Recordset()->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const QString name = fields->Item(i)->Name();
        text += sep + name;
        if (gridSetting && gridSetting->ExistField(name))
            text += QLatin1Char('=') + QString::number(gridSetting->FieldGridWidth(name));
    }
    return text;
}

/// True when the grid shows exactly the columns of `signatures`, as the
/// last binding made them.
bool showsColumns(ui::DataGrid &grid, const QStringList &signatures)
{
    // An empty list never matches, so a grid whose last binding planned no columns, or whose
    // record was cleared, is planned again.
    if (signatures.isEmpty() || grid.property(kBoundColumns).toStringList() != signatures) return false;
    if (grid.columns().Count() != signatures.size()) return false;
    for (int i = 0; i < grid.columns().Count(); ++i) {
        const ui::Column &c = grid.columns().Item(i);
        const QStringList parts = signatures[i].split(QChar(0x1F));
        const int width = parts.value(2).toInt();
        // The live columns are checked too, since they may have been resized, hidden or renamed
        // after the binding. A planned width of 0 is not compared, because addColumn set none.
        if (!c.Visible() || c.DataField() != parts.value(0) || c.Caption() != parts.value(1)
            || (width != 0 && c.Width() != width))
            return false;
    }
    return true;
}

} // namespace

bool AddGridValidColumn(clsDataSource &ds, ui::DataGrid &grid, const QString &field,
                        const kforms::clsGridSetting *gridSetting, const QStringList &hideFields,
                        const QFont *headFont)
{
    // The column is added without updating the list kept on the grid, so the column count no
    // longer matches it and the next full binding plans afresh.
    const std::optional<PlannedColumn> planned = planValidColumn(ds, field, gridSetting, hideFields, headFont);
    if (!planned) return false;
    addColumn(grid, planned->fieldName, planned->caption, planned->plan);
    return true;
}

void BindGridToDataSource(clsDataSource &ds, QWidget *grid, const kforms::clsGridSetting *gridSetting,
                          const QStringList &hideFields)
{
    auto *dataGrid = qobject_cast<ui::DataGrid *>(grid);
    auto *flexGrid = qobject_cast<ui::MSHFlexGrid *>(grid);
    // A null grid ends here as well, since both casts give null. Past this point exactly one of
    // the two pointers is set, and the lambdas below depend on it.
    if (!dataGrid && !flexGrid) {
        const QString kind = grid ? QString::fromLatin1(grid->metaObject()->className()).section(QLatin1String("::"), -1)
                                  : QStringLiteral("Nothing");
        modGlobal::RaiseLibraryError("BindDataGrid", krxrInvalidArgument,
                                     QStringLiteral("L'oggetto specificato è di tipo: ") + kind + QLatin1Char('\r')
                                         + QStringLiteral("Devi specificare un oggetto griglia dati di tipo <DataGrid> "
                                                          "o <MSHFlexGrid>"));
    }
    const auto unbind = [&] {
        if (dataGrid) dataGrid->setDataSource(nullptr);
        else flexGrid->setDataSource(nullptr);
    };
    const auto bound = [&] { return dataGrid ? dataGrid->DataSource() : flexGrid->DataSource(); };

    // Unbinding first keeps the early return below from taking a grid on a deleted row as already
    // done.
    if (!ds.DataClosed() && ds.RowDeleted()) unbind();
    if (!ds.DataClosed()) {
        // Data due for a refresh forces a new binding even on the same recordset; otherwise a grid
        // already showing this recordset is left alone.
        if (ds.NeedRefresh()) unbind();
        else if (bound() && bound() == ds.Recordset()) return;
    }

    const QString tag = ui::Tag(grid);
    if (tag.endsWith(kMark)) return; // a binding of this grid is under way
    // Setting a source can lead back into this function for the same grid; the mark makes such an
    // inner call return at once. The former tag is put back at the end and in the error path.
    ui::setTag(grid, tag + kMark);
    const bool wasVisible = grid->isVisible();
    try {
        if (dataGrid) {
            dataGrid->setDataSource(nullptr);
            if (ds.DataClosed()) {
                leaveOneBlankColumn(*dataGrid);
            } else {
                ds.setReleaseRecordsetWithoutClose(true);
                const QFont headFont = dataGrid->HeadFont();
                // A grid without a parent is not measured and gets standard or saved widths. Where
                // it is measured, the heading font serves for the data texts as well.
                const QFont *measure = grid->parentWidget() ? &headFont : nullptr;
                const QString sequence = gridSetting ? gridSetting->CustomSequence() : QString();
                const QString inputs = bindingInputs(ds, gridSetting, hideFields, measure);
                // Rows of the same fields under the same settings keep the
                // columns they have: only the rows change.
                if (dataGrid->property(kBoundInputs).toString() != inputs
                    || !showsColumns(*dataGrid, dataGrid->property(kBoundColumns).toStringList())) {
                    std::vector<PlannedColumn> planned;
                    const auto plan = [&](const QString &field) {
                        if (auto p = planValidColumn(ds, field, gridSetting, hideFields, measure))
                            planned.push_back(*p);
                    };
                    // A custom sequence both orders and limits the columns: fields it does not
                    // name are not planned. Without one, all fields are tried in recordset order.
                    if (!sequence.isEmpty()) {
                        for (const QString &name : sequence.split(QLatin1Char(','))) plan(name.trimmed());
                    } else {
                        const int count = ds.Recordset()->Fields()->Count();
                        for (int i = 0; i < count; ++i) plan(QString::number(i));
                    }
                    QStringList signatures;
                    for (const PlannedColumn &p : planned) signatures << p.signature();
                    // Different inputs can still lead to the same columns, for example after a
                    // change to a hidden field. The columns then stay, and only the two kept texts
                    // are renewed.
                    if (!showsColumns(*dataGrid, signatures)) {
                        // Cleared before the columns are touched: if building them fails halfway,
                        // the next binding finds no list to match and rebuilds.
                        dataGrid->setProperty(kBoundColumns, QVariant());
                        if (wasVisible) grid->setVisible(false);
                        // New columns are added first and the old ones then taken from the front,
                        // so the grid is not emptied in between. With 3 old and 4 new ones, 7
                        // shrink to 4. If nothing was planned, the last old column stays.
                        int old = dataGrid->columns().Count();
                        // The batch lasts until the end of this block and so spans both the adding
                        // and the removing.
                        const ui::DataGrid::ColumnBatch batch(*dataGrid);
                        for (const PlannedColumn &p : planned) addColumn(*dataGrid, p.fieldName, p.caption, p.plan);
                        while (dataGrid->columns().Count() > 1 && old > 0) {
                            dataGrid->columns().Remove(0);
                            --old;
                        }
                    }
                    dataGrid->setProperty(kBoundColumns, signatures);
                    dataGrid->setProperty(kBoundInputs, inputs);
                }
                dataGrid->setLeftCol(0);
                // The layout is held before the source is given, so the recordset arrives at a
                // grid whose columns already stand.
                dataGrid->HoldFields();
                dataGrid->setDataSource(ds.Recordset());
                if (wasVisible) grid->setVisible(true);
            }
        } else {
            // No columns are planned for a flex grid, so the grid setting and the hidden fields
            // have no effect on it.
            flexGrid->setDataSource(nullptr);
            flexGrid->setDataSource(ds.Recordset());
            ds.setReleaseRecordsetWithoutClose(true);
        }
    } catch (const com::ComError &e) {
        // Tag and visibility are restored before the error is raised again, since the raise skips
        // the line that normally does it; a tag left marked would block later bindings.
        ui::setTag(grid, tag);
        if (wasVisible) grid->setVisible(true);
        modGlobal::SaveError(e);
        modGlobal::RaiseSavedError();
    }
    ui::setTag(grid, tag);
}

void ExtendGridSelection(ui::DataGrid *grid)
{
    if (!grid) return;
    try {
        auto &sel = grid->selBookmarks();
        // Anything but exactly one selected row forgets the anchor, so the next single selection
        // starts a new one.
        if (sel.Count() != 1) {
            ui::setTag(grid, {});
            return;
        }
        const auto rs = grid->DataSource();
        if (!rs) return;
        // The current row's number among the grid's rows: the grid and its
        // recordset stand on the same row.
        const int current = rs->AbsolutePosition();
        const QString tag = ui::Tag(grid);
        // A result of 0 or more means the high bit is clear and Shift is not down. A plain
        // selection, or the first one with no anchor, just records the current row as the anchor.
        if (tag.isEmpty() || ui::GetAsyncKeyState(ui::vbKeyShift) >= 0) {
            ui::setTag(grid, QString::number(current));
            return;
        }
        bool isNumber = false;
        const int anchor = tag.toInt(&isNumber);
        // The Tag may hold a text that is no row number; it is cleared and the selection left as
        // it stands.
        if (!isNumber) {
            ui::setTag(grid, {});
            return;
        }
        std::vector<com::Variant> rows;
        const int step = anchor < current ? 1 : -1;
        if (anchor != current) {
            for (int i = anchor;; i += step) {
                // GetBookmark is asked by distance from the current row. With the anchor at 3 and
                // the current row at 6, the distances are -3, -2, -1 and 0; the other way round
                // they are 3, 2, 1 and 0. Rows without a bookmark are skipped.
                const com::Variant bookmark = grid->GetBookmark(i - current);
                if (!bookmark.isNull()) rows.push_back(bookmark);
                if (i == current) break;
            }
        }
        sel.assign(rows);
    } catch (const com::ComError &) {
        // A grid that refuses a step keeps the selection it has.
    }
}

} // namespace modForm
