// The editor builders: the right kind of editor for a column (selection
// combo, large text, masked number, check box, date, one or several lines
// of text), for a reference (lookup box, bound grid, filled grid) and for a
// host's custom grid, each registered in the field index with its label.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "vy_command/ctlVyCommand.h"

#include "forms_common/modForm_fields.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

namespace vy {

namespace {

// The width of "#" in the widget's own font is the unit that turns a length in characters into
// twips. It must be measured on the widget to be sized, since another font gives another width.
double hashWidth(const QWidget *w) { return ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#'))); }
double hashHeight(const QWidget *w) { return ui::pixelsToTwipsY(QFontMetricsF(w->font()).height()); }

// The whole rectangle is read and written back, so position and height stay as they are.
void setTwipsWidth(QWidget *w, double width)
{
    ui::TwipsRect r = ui::twipsGeometry(w);
    r.width = width;
    ui::setTwipsGeometry(w, r);
}

void setTwipsHeight(QWidget *w, double height)
{
    ui::TwipsRect r = ui::twipsGeometry(w);
    r.height = height;
    ui::setTwipsGeometry(w, r);
}

// Rethrows the builder's failure with the field it was building.
[[noreturn]] void rethrowWithPrefix(const com::ComError &e, const QString &prefix)
{
    throw com::ComError(e.number(), e.source(), prefix + e.description());
}

} // namespace

// False means that no editor was built: the field is not viewable, is a system field, or does not
// exist on this level. The composing loops ignore the result and count the name as handled either
// way.
bool ctlVyDataPanel::Impl::AddFieldEditor(const std::shared_ptr<clsDefColumn> &column, DataSourcePtr &level)
{
    const QString n = column->Name(false);
    try {
        if (!IsFieldViewable(n, false, column.get(), nullptr) || column->SystemField() || !level->ColExist(n)) return false;
        QWidget *editor = nullptr;
        QStringList values, descriptions;
        // A list of constants goes before the data type, so a numeric or text column with such a
        // list becomes a combo and never reaches the switch.
        if (column->GetConstSelectionList(values, descriptions)) {
            auto *combo = loadElement(*acboSelection);
            modForm::FillSelectionCombo(combo, values, descriptions, q, false);
            // A list filled stands on its first entry: the row's own value
            // is what it shows, no entry at all for a choice left empty.
            showStoredChoice(combo, *level, n);
            editor = combo;
        } else {
            // The name is also quoted in the error text of AddReferenceEditor, where it tells
            // which field was tried last before the failing reference.
            traceFieldName = n;
            bool multiLine = false;
            switch (column->dataType()) {
            case krxdLargeText:
            case krxdBlob: {
                auto *box = loadElement(*atxtLargeText);
                traceStep = 10;
                // A display length of 40 characters with a "#" of 120 twips gives 4800 twips. The
                // height is three times that of the template box.
                setTwipsWidth(box, modForm::GetColumnDisplayLength(*column, multiLine) * hashWidth(box));
                setTwipsHeight(box, 3 * ui::twipsGeometry(box).height);
                modForm::BindFieldControl(box, level.get(), n, true);
                editor = box;
                break;
            }
            case krxdBigInt:
            case krxdInteger:
            case krxdSmallInt:
            case krxdTinyInt:
            case krxdSingle:
            case krxdDouble:
            case krxdCurrency: {
                auto *box = loadElement(*amskCustom);
                modForm::SetupFieldControl(box, *level, *column, q, {}, 2, true);
                editor = box;
                break;
            }
            case krxdBoolean: {
                auto *box = loadElement(*achkBoolean);
                // The box's mark needs more room here than the design's 195 twips.
                if (box->sizeHint().width() > box->width()) box->resize(box->sizeHint().width(), box->height());
                modForm::BindFieldControl(box, level.get(), n, true);
                editor = box;
                break;
            }
            case krxdDate:
            case krxdTime:
            case krxdDateTime: {
                auto *box = loadElement(*atxtDateTime);
                modForm::SetupFieldControl(box, *level, *column, q, {}, 2, true);
                editor = box;
                break;
            }
            default: {
                const int32_t length = modForm::GetColumnDisplayLength(*column, multiLine);
                bool saved = false;
                // The column's display length suggests one or several lines; a setting stored for
                // this field overrides that in either direction.
                if (GetMultiLineSetting(n, saved)) multiLine = saved;
                if (multiLine) {
                    auto *box = loadElement(*atxtMultiLine);
                    setTwipsWidth(box, length * hashWidth(box));
                    modForm::BindFieldControl(box, level.get(), n, true);
                    // A size of 0 sets no limit here, where a maximum length of 0 would leave no
                    // room for any text.
                    if (column->DataSize() != 0) box->setProperty("MaxLength", int(column->DataSize()));
                    editor = box;
                } else {
                    auto *box = loadElement(*atxtString);
                    QFont f = box->font();
                    f.setBold(false);
                    box->setFont(f);
                    modForm::SetupFieldControl(box, *level, *column, q, {}, 2, true);
                    // Short texts get extra width equal to the find button's: a column of 32
                    // characters is widened, one of 33 is not.
                    if (column->StringFieldType(false) && column->DataSize() < 33)
                        setTwipsWidth(box, ui::twipsGeometry(box).width + ui::twipsGeometry(cmdFind).width);
                    if (column->dataType() == krxdPassword) box->setEchoMode(QLineEdit::Password);
                    if (column->FilePathFieldType()) {
                        // Compose clears this flag before each build, and a single path field that
                        // is not a URL is enough to raise it.
                        if (column->dataType() != krxdTextURL) needFileBasePath = true;
                        f.setBold(true);
                        f.setItalic(true);
                        box->setFont(f);
                    }
                    editor = box;
                }
            }
            }
        }
        // True for the source's own columns in the main group. A column reached through a parent
        // level belongs to another table and gets false.
        const bool ownInMain = currentGroup == QLatin1String("GENERALE") && level->Table() == ds->Table();
        registerEditor(editor, n, *level, ownInMain);
        // An indexed column whose value is changing in a row under change is queued once, with a
        // comma after it, as in "CODE,". The name test matters because a recomposition passes here
        // again while the queue is still pending.
        if (level->RowChanging(false, false) && column->IndexedField(true) && level->ColValueChanging(com::Variant(n))
            && !nameInList(n, pendingUniqueness))
            pendingUniqueness += n + QLatin1Char(',');
        appendName(composedFields, n);
        // The editor is registered before it is wired, since the handlers attached here find their
        // field and their data source through the editor itself.
        wireEditor(editor);
        return true;
    } catch (const com::ComError &e) {
        rethrowWithPrefix(e, QStringLiteral("Errore in aggiunta campo [") + n + QStringLiteral("] al pannello dati, "));
    }
}

// Three kinds of editor come from here: a lookup box for a single element, and for several
// elements either a bound grid or a grid filled by the panel. False means the reference is not
// viewable or is a system one.
bool ctlVyDataPanel::Impl::AddReferenceEditor(const std::shared_ptr<clsDefReference> &reference, DataSourcePtr &level,
                                              bool boundGrid)
{
    const QString r = reference->Name();
    try {
        // The step number rises along the method and is quoted in the error text as "fase", so a
        // reported failure shows how far the building had come. A new step needs a number of its
        // own to keep that useful.
        refTraceStep = 1;
        if (!IsFieldViewable(r, false, nullptr, reference.get()) || reference->SystemReference()) return false;
        refTraceStep = 2;
        QWidget *editor = nullptr;
        refTraceStep = 3;
        if (reference->MultipleElements()) {
            if (boundGrid) {
                refTraceStep = 4;
                auto *grid = loadElement(*adgMultiRef);
                refTraceStep = 5;
                grid->setContextName(contextName + ds->Table()->ObjectName());
                wireBoundMultiRefGrid(grid);
                editor = grid;
            } else {
                refTraceStep = 6;
                auto *flex = loadElement(*aflxMultiRef);
                // The columns are laid out here, but the rows are loaded further down, once the
                // grid is registered.
                ComposeMultiRefGridColumns(*reference, flex);
                wireMultiRefGrid(flex);
                editor = flex;
                refTraceStep = 9;
            }
        } else {
            refTraceStep = 10;
            auto *box = loadElement(*atxtReference);
            refTraceStep = 12;
            box->ManageReference(level, com::Variant(r));
            box->setUseReferenceHelpGrid(useReferenceHelpGrid);
            wireReferenceEditor(box);
            refTraceStep = 14;
            editor = box;
        }
        refTraceStep = 15;
        const bool ownInMain = currentGroup == QLatin1String("GENERALE") && level->Table() == ds->Table();
        // The flag for the main group is passed as false even for the table's own references. They
        // are set apart below instead, by a label one point larger than the others, 10 points
        // where the design has 9.
        registerEditor(editor, r, *level, false);
        if (auto *flex = qobject_cast<ui::MSFlexGrid *>(editor)) ReloadReferenceEditor(flex, nullptr, false, true);
        refTraceStep = 17;
        if (ownInMain) {
            QLabel *label = labelOf(editor);
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() + 1);
            label->setFont(f);
        }
        refTraceStep = 18;
        // This runs for the box and both grids alike and replaces the width of the template.
        setTwipsWidth(editor, modForm::GetReferenceTextLength(*reference) * hashWidth(editor));
        refTraceStep = 19;
        // What is queued is the column that holds the reference's key, not the name of the
        // reference. A reference with several elements is left out.
        if (!reference->MultipleElements() && level->RowChanging(false, false) && reference->IndexReference(true)) {
            const QString key = reference->UniqueContainerRefOIDColName(false);
            if (!nameInList(key, pendingUniqueness)) pendingUniqueness += key + QLatin1Char(',');
        }
        refTraceStep = 21;
        appendName(composedFields, r);
        wireEditor(editor);
        return true;
    } catch (const com::ComError &e) {
        rethrowWithPrefix(e, QStringLiteral("Errore in aggiunta Reference [") + r + QStringLiteral("] al pannello dati (fase ")
                                 + QString::number(refTraceStep) + QLatin1Char(',') + traceFieldName + QStringLiteral("), "));
    }
}

// Asking again for a grid that is already there succeeds and changes nothing: the new width and
// height are ignored. A size of 0 means the default size, other sizes are pixels.
bool ctlVyDataPanel::Impl::AddCustomGridEditor(DataSourcePtr &base, const QString &name, float width, float height)
{
    QWidget *grid = nullptr;
    // The field index holds its keys in upper case, so the lookup has to convert the name, prefix
    // included.
    if (fieldIndex && fieldIndex->contains((QStringLiteral("CUSTOM:") + name).toUpper()))
        grid = GetFieldEditor(QStringLiteral("CUSTOM:") + name);
    traceFieldName = name;
    if (grid) return true;
    grid = loadElement(*advCustomGrid);
    wireCustomGrid(static_cast<ctlVyBidimData *>(grid));
    if (height != 0) {
        traceStep = 13;
        setTwipsHeight(grid, ui::pixelsToTwipsY(height));
    } else {
        traceStep = 12;
        // By default the grid is six text lines high, measured in the panel's font, and 127 "#"
        // wide, measured in its own.
        setTwipsHeight(grid, 6 * hashHeight(q));
    }
    registerEditor(grid, QStringLiteral("CUSTOM:") + name, *base, false);
    // The registered name carries the "CUSTOM:" prefix, so the caption is made again from the bare
    // name, in the language of the database.
    labelOf(grid)->setText(modGlobal::ConvertNameToCaption(name, false, base->Database()->LocaleLanguage()));
    setTwipsWidth(grid, width != 0 ? ui::pixelsToTwipsX(width) : 127 * hashWidth(grid));
    return true;
}

} // namespace vy
