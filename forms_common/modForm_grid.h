#pragma once

// Data grids bound to a data source's rows: the grid's columns built from
// the table's column definitions (which fields show, in the user's saved
// sequence, with caption, width, format, alignment and wrapping), and the
// Shift+click range selection of the row lists.
//
//     modForm::BindGridToDataSource(*ds, dgView, gridSetting.get(), {QStringLiteral("Note")});
//     connect(dgView, &ui::DataGrid::Click, this, [=] { modForm::ExtendGridSelection(dgView); });
//
// The column rules are pure functions of a column's facts (PlanGridColumn),
// so they are tested without a grid.
//
// Errors: a control that is neither a DataGrid nor an MSHFlexGrid raises
// the object library's error 105 from "BindDataGrid"; an error while the
// grid is bound is raised after the grid's tag and visibility are restored.
// A field whose column fails is left out and its error stays saved
// (modGlobal::SaveError) with "AddGridValidColumn [field], " before it.

#include "util/KestrelTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QFont;
class QWidget;
class clsDataSource;
class clsDefColumn;

namespace ui {
class DataGrid;
}
namespace kforms {
class clsGridSetting;
}

namespace modForm {

/// The tag a grid carries while it is being bound.
inline constexpr char kBindingMark[] = "##BINDING##";

/// What the column rules look at.
struct GridColumnFacts {
    QString name;                    ///< the column's name, not converted
    Kestrel_DataType dataType = krxdText;
    Kestrel_DataType dataTypeDB = krxdText;
    int32_t dataSize = 0;
    bool canUserView = true;
    QString dataFormat;              ///< the display format, not converted
    QString dataFormatDB;            ///< the format of the stored values
    bool alignRightDefault = false;
    /// The field's name is a system field's and not exactly the table's OID column.
    bool hiddenSystemField = false;
};

/// How a column shows in the grid.
struct GridColumnPlan {
    bool shown = false;
    int32_t width = 0;               ///< twips
    int alignment = 0;               ///< ui::AlignmentConstants
    bool wrap = false;
    bool boolean = false;            ///< shows TrueText / "No" / nothing
    QString trueText;
    QString numberFormat;            ///< empty: none
};

/// Characters the column needs on screen; sets `multiLine` for columns
/// that need a multi-line editor and leaves it alone otherwise.
int32_t GetColumnDisplayLength(const clsDefColumn &column, bool &multiLine);
/// The width a column gets by its stored type when none is saved.
int32_t DefaultGridColumnWidth(Kestrel_DataType dataTypeDB, int32_t dataSize);
/// The column rules: hidden for passwords, fields the user may not see,
/// system fields other than the OID and the names of `hideFields` (any
/// case); the saved width when above 0, else the width by type, a text
/// widened to `fullTextWidth` up to a long text's width, at least
/// `captionWidth` (twips of the caption and "#" in the header font);
/// Booleans centred with "Si" (Italian) or "Yes", currency right-aligned
/// when its definition asks, wrapping for long texts.
GridColumnPlan PlanGridColumn(const GridColumnFacts &column, const QStringList &hideFields,
                              std::optional<int32_t> savedWidth, double captionWidth,
                              Kestrel_LocaleLanguage language, double fullTextWidth = 0);

/// Binds a DataGrid (its columns built here) or an MSHFlexGrid (which
/// builds its own) to the data source's recordset, the columns in the
/// grid setting's CustomSequence when it has one, with its widths. A grid
/// already showing the data source's rows is left alone unless the data
/// need a refresh; closed data leave a DataGrid unbound with one column " ... ".
void BindGridToDataSource(clsDataSource &ds, QWidget *grid, const kforms::clsGridSetting *gridSetting,
                          const QStringList &hideFields);
/// Adds the column of one recordset field (a 0-based position or a name)
/// unless it is not to be shown; true when a column was added.
bool AddGridValidColumn(clsDataSource &ds, ui::DataGrid &grid, const QString &field,
                        const kforms::clsGridSetting *gridSetting, const QStringList &hideFields,
                        const QFont *headFont);
/// The room a caption takes in the header font, in twips, as the old grid
/// measured it through its form (0 without a font); each font and caption
/// is measured once.
double CaptionTwips(const QFont *headFont, const QString &caption);
/// The room a text column's longest value takes in `font`, in twips: its
/// size in capital letters (0 without a font). A text column without a
/// saved width is at least so wide, up to the long texts' width.
double FullTextTwips(const QFont *font, int32_t dataSize);
/// Appends a visible column bound to the field by name, with the caption,
/// the width (twips) and the format, alignment and wrapping the column's
/// definition asks for, whatever the rules above say of showing it.
void AddGridColumn(clsDataSource &ds, ui::DataGrid &grid, const QString &fieldName, const clsDefColumn &column,
                   const QString &caption, int32_t width);
/// With Shift held and an anchor row in the grid's tag, selects every row
/// between the anchor and the current row; otherwise the current row
/// becomes the anchor. Never raises.
void ExtendGridSelection(ui::DataGrid *grid);

} // namespace modForm
