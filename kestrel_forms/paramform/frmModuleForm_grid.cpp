// The parameter form's grid fields: each grid's rows in a table of one
// temporary database, the columns its definitions give, the keys of the
// rows, the keys typed in the grid, the selection list over a selection
// column's cell, the required check and the grid as a text table.

#include "kestrel_forms/paramform/frmModuleForm.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "os/modOSWinUtil.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Appearance.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace kforms {

namespace {

using com::Variant;

// Must stay equal to kRequired in frmModuleForm.cpp, which AddField appends and
// FieldNameFromCaption strips; with another text here the required columns would not be
// recognised.
const QString kRequiredMark = QStringLiteral(" *");

// The one place where a grid's index becomes its table's name, shared by the making of the table,
// the binding and the search for the next key. Index 0, the template's, gives GRID0.
QString gridTableName(int index) { return QStringLiteral("GRID") + QString::number(index); }
// The catalog and the grids' recordsets each connect with this string, so they reach the same file
// through separate connections.
QString gridConnectionString() { return QStringLiteral("Provider=SQLite;Data Source=") + frmModuleForm::GridDatabasePath(); }

// Drops blanks at the end only. A cell that holds nothing but blanks therefore counts as empty in
// the required checks.
QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// A null value and one that cannot be turned into text both come out as an empty string, so a
// reader of the rows need not handle either.
QString textOf(const Variant &v)
{
    if (v.isNullish()) return QString();
    try {
        return v.toString();
    } catch (const com::ComError &) {
        return QString();
    }
}

// Halves to the even number, as the runtime's rounding does.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Bookmarks are numbers; no row (Null) is a row of its own.
bool sameRow(const Variant &a, const Variant &b)
{
    return a.isNullish() || b.isNullish() ? a.isNullish() && b.isNullish() : a.toDouble() == b.toDouble();
}

QString requiredMessage(const QString &name)
{
    return QStringLiteral("Il campo [ ") + name + QStringLiteral(" ] \u00e8 obbligatorio...");
}

} // namespace

QString frmModuleForm::GridDatabasePath()
{
    // The file name is fixed, so a file left from an earlier use is found under the same path, and
    // AddGridColumn replaces it.
    return QDir(modOSWinUtil::GetTempFolder()).filePath(QStringLiteral("TmpFrmDB.sqlite"));
}

// ---------------------------------------------------------------- storage

void frmModuleForm::AddGridColumn(int16_t gridIndex, const QString &text, int type, int16_t length, bool required)
{
    // Worked out again at each column, because the temporary folder can differ from the one in use
    // when the database was made.
    const QString path = GridDatabasePath();
    // A database held for another path is let go.
    if (m_dbGridData && m_gridDatabasePath != path) ReleaseTempDatabase();
    // The database is made with the first column and then kept for the later ones. An old file has
    // to go first, so that the tables start without its rows. When it cannot be removed, the error
    // leaves before m_dbGridData is set, and the next column tries again.
    if (!m_dbGridData) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw com::ComError(com::vbErrPermissionDenied, QStringLiteral("frmModuleForm"),
                                QStringLiteral("Impossibile sostituire il file temporaneo [") + path + QStringLiteral("]."));
        auto catalog = ado::Catalog::create();
        // The connection and the catalog are both kept in members, since later columns are added
        // through this same catalog.
        m_dbGridData = catalog->Create(gridConnectionString());
        m_gridCatalog = catalog;
        m_gridDatabasePath = path;
    }

    const QString tableName = gridTableName(gridIndex);
    ado::TablePtr table;
    // The catalog answers an unknown name with an error, so the exception is the test for whether
    // the table exists.
    try {
        table = m_gridCatalog->Tables()->Item(Variant(tableName));
    } catch (const com::ComError &) {
        // No such table yet: it is made below.
    }
    const bool isNew = !table;
    if (isNew) {
        table = ado::Table::create();
        table->setName(tableName);
    }
    auto column = ado::Column::create();
    column->setName(FieldNameFromCaption(text));
    column->setType(ado::adVarWChar);
    // A length of 0, which is what AddField passes, means 255 characters.
    column->setDefinedSize(length > 0 ? length : 255);
    column->setAttributes(required ? 0 : ado::adColNullable);
    // On a new table this only collects the column, and the database sees it when the table is
    // appended below. On a table already in the catalog the column is added at once.
    table->Columns()->Append(Variant(column));

    // The grid's column: bound to the table's, a selection column captioned
    // after a blank and locked against typing.
    ui::DataGrid *grid = gridOfIndex(gridIndex);
    // Added at the end, so the grid shows its columns in the order of their definitions.
    ui::Column &shown = grid->columns().Add(grid->columns().Count());
    shown.setVisible(true);
    // The same stripped name as the table's column above: the two must match for the cell to find
    // its data. The caption keeps the mark.
    shown.setDataField(FieldNameFromCaption(text));
    // The leading blank is how gridRowColChange later knows a selection column: type 21 with "Tipo
    // *" is captioned " Tipo *" and bound to "Tipo".
    shown.setCaption(type == 21 ? QStringLiteral(" ") + text : text);
    shown.setLocked(type == 21);
    // The defined column was added before the others are removed from the front, so the one left
    // is the defined one.
    if (isNew) {
        // The two columns of a new grid give way to the first defined one.
        while (grid->columns().Count() > 1) grid->columns().Remove(0);
        // The key column exists in the table but not in the grid, so the user does not see it.
        // SetGridRowOID fills it, and bindGrid relies on it to find a row again.
        table->Columns()->Append(Variant(QStringLiteral("OID")), ado::adInteger);
        table->Keys()->Append(Variant(QStringLiteral("OID")), ado::adKeyPrimary, Variant(QStringLiteral("OID")));
        // Comes after the column and the key are in place, because this call creates the table in
        // the database as it stands.
        m_gridCatalog->Tables()->Append(Variant(table));
    }
}

void frmModuleForm::ReleaseTempDatabase()
{
    if (m_dbGridData) {
        // An error on closing is dropped, as both references are let go in any case. The file
        // stays on disk until AddGridColumn makes a new database.
        try {
            m_dbGridData->Close();
        } catch (const com::ComError &) {
        }
    }
    m_dbGridData.reset();
    m_gridCatalog.reset();
}

void frmModuleForm::UnbindGridFields()
{
    if (cboGrid) cboGrid->hide();
    // The recordsets behind the grids have connections of their own, so closing m_dbGridData does
    // not release them; taking away each data source does. An error in one grid does not keep the
    // others bound.
    for (const Field &f : m_fields) {
        if (f.kind != Grid) continue;
        try {
            static_cast<ui::DataGrid *>(f.editor)->setDataSource(nullptr);
        } catch (const com::ComError &) {
        }
    }
}

QString frmModuleForm::bindGrid(ui::DataGrid *grid, int index)
{
    QString error;
    const QString select = QStringLiteral("SELECT * FROM ") + gridTableName(index);
    auto rs = ado::Recordset::create();
    // Runs one action and notes its error without stopping, so the steps after a failed one are
    // still tried. If several fail, the text of the last failure is returned; an empty text means
    // that all went well.
    const auto step = [&error](const auto &action) {
        try {
            action();
        } catch (const com::ComError &e) {
            error = e.description();
        }
    };
    // The cursor's place can only be chosen while the recordset is closed, so this precedes Open.
    step([&] { rs->setCursorLocation(ado::adUseClient); });
    step([&] { rs->Open(Variant(select), Variant(gridConnectionString()), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdUnspecified); });
    // Rows are found for an update by their key alone, not by comparing the old values of the
    // columns.
    step([&] { rs->setUpdateCriteria(ado::adCriteriaKey); });
    // Rereads a single row by its key, the parameter being the row's OID.
    step([&] { rs->setResyncCommand(select + QStringLiteral(" WHERE OID=?")); });
    step([&] {
        // Holds the columns AddGridColumn defined, so that binding does not replace them with one
        // for every field of the table, OID included.
        grid->HoldFields();
        // When Open failed, the grid is left without a data source, which the handlers below take
        // as nothing to do.
        grid->setDataSource(rs->State() == ado::adStateOpen ? rs : nullptr);
    });
    return error;
}

// ---------------------------------------------------------------- rows

int frmModuleForm::gridIndexOf(const ui::DataGrid *grid) const
{
    // The template and an unknown grid both give 0, the index no field has.
    for (const Field &f : m_fields)
        if (f.kind == Grid && f.editor == grid) return f.index;
    return 0;
}

ui::DataGrid *frmModuleForm::gridOfIndex(int index) const
{
    // The reverse of gridIndexOf. An index without a field gives the hidden template, so callers
    // need not test for null.
    for (const Field &f : m_fields)
        if (f.kind == Grid && f.index == index) return static_cast<ui::DataGrid *>(f.editor);
    return static_cast<ui::DataGrid *>(m_templates[Grid]);
}

// Gives the row being edited its primary key, which the user cannot enter since the grid does not
// show it. It has to run before the row is written.
void frmModuleForm::SetGridRowOID(ui::DataGrid *grid)
{
    const ado::RecordsetPtr rs = grid->DataSource();
    if (!rs) return;
    try {
        // With no edit under way there is no row waiting for a key.
        if (rs->CurrentEditMode() == ado::adEditNone) return;
        const ado::FieldPtr &oid = rs->Fields()->Item(QStringLiteral("OID"));
        // A row that already has its key keeps it, so editing an old row does not renumber it.
        if (!oid->Value().isNull()) return;
        const ado::RecordsetPtr next =
            rs->ActiveConnection()->Execute(QStringLiteral("SELECT MAX(OID)+1 FROM ") + gridTableName(gridIndexOf(grid)));
        // In a table without rows MAX is NULL and so is NULL + 1, hence the first key of 1. With
        // keys 1, 2 and 5 the next is 6; gaps are not filled.
        const Variant key = next->Fields()->Item(0)->Value();
        oid->setValue(key.isNull() ? Variant(int32_t(1)) : key);
    } catch (const com::ComError &) {
        // A row that cannot take its key is refused by the table.
    }
}

// Called while the grid is being made, before its Field is listed. The handlers therefore receive
// the grid itself and look up its index when an event comes.
void frmModuleForm::connectGrid(ui::DataGrid *grid)
{
    connect(grid, &ui::DataGrid::GotFocus, this, [this, grid] { gridGotFocus(grid); });
    connect(grid, &ui::DataGrid::BeforeUpdate, this, [this, grid](int &cancel) { gridBeforeUpdate(grid, cancel); });
    connect(grid, &ui::DataGrid::KeyPress, this, [this, grid](int &ascii) { gridKeyPress(grid, ascii); });
    connect(grid, &ui::DataGrid::RowColChange, this,
            [this, grid](const Variant &lastRow, int) { gridRowColChange(grid, lastRow); });
    connect(grid, &ui::DataGrid::Scroll, this, [this, grid](int &) { gridScroll(grid); });
}

void frmModuleForm::gridGotFocus(ui::DataGrid *grid)
{
    ProcessFieldFocus(grid);
    // Row -1 means no current row. A grid that already stands on a row is left where it is.
    if (grid->Row() != -1 || !grid->DataSource()) return;
    // An empty grid opens its new-row line at the first column.
    try {
        grid->setCol(0);
        if (grid->ApproxCount() == 0) grid->setRow(0);
        // Moving to the cell may have opened the selection list over it; the cell's own editor is
        // then not started.
        if (!cboGrid->isVisible()) grid->setEditActive(true);
    } catch (const com::ComError &) {
    }
}

void frmModuleForm::gridBeforeUpdate(ui::DataGrid *grid, int &cancel)
{
    // Before the checks, because the row may be written as soon as this handler returns without
    // cancelling.
    SetGridRowOID(grid);
    const ado::RecordsetPtr rs = grid->DataSource();
    try {
        if (grid->Row() == -1 || !rs) return;
        // A deleted row has no values left to require.
        if (rs->Status() & (ado::adRecDeleted | ado::adRecDBDeleted)) return;
        for (int i = 0; i < grid->columns().Count(); ++i) {
            ui::Column &c = grid->columns().Item(i);
            if (!c.Caption().endsWith(kRequiredMark) || !rightTrimmed(c.Text()).isEmpty()) continue;
            // The empty column is made current before the message, so the user finds the cursor on
            // it afterwards.
            grid->setCol(i);
            ui::MsgBox(requiredMessage(FieldNameFromCaption(c.Caption())), ui::vbOKOnly, QString());
            cancel = 1;
            // Tells gridKeyPress that the user has already had a message for this refusal, so the
            // failed update does not bring a second one.
            m_bGridRowRefused = true;
            // Opens the selection list again when the column left empty is a selection column.
            gridRowColChange(grid, grid->Bookmark());
        }
    } catch (const com::ComError &) {
    }
}

// Serves the grid and the selection list over it, whose key handler passes its keys on. Setting
// keyAscii to 0 swallows the key; otherwise the control goes on to handle it.
void frmModuleForm::gridKeyPress(ui::DataGrid *grid, int &keyAscii)
{
    const ado::RecordsetPtr rs = grid->DataSource();
    if (!rs) return;
    const int columns = grid->columns().Count();
    if (keyAscii == ui::vbKeyReturn) {
        if (cboGrid->isVisible()) {
            cboGrid->hide();
            return;
        }
        try {
            // Before the last column Return only moves one cell to the right. The cell's editor is
            // closed first, so that its text is taken over before the move.
            if (grid->Col() < columns - 1) {
                if (grid->EditActive()) grid->setEditActive(false);
                grid->setCol(grid->Col() + 1);
                keyAscii = 0;
                return;
            }
        } catch (const com::ComError &) {
            keyAscii = 0;
            return;
        }
        // Cleared before Update, which can lead to gridBeforeUpdate and set it again. Left over
        // from an earlier refusal, it would hide the message of a new failure.
        m_bGridRowRefused = false;
        QString failure;
        bool failed = false;
        try {
            const int mode = rs->CurrentEditMode();
            // Only a changed or new row is written; without a pending edit Return just moves on.
            if (mode == ado::adEditInProgress || mode == ado::adEditAdd) rs->Update();
        } catch (const com::ComError &e) {
            failed = true;
            failure = e.description();
        }
        if (!failed) {
            // The first cell of the next line: after the last row, the new-row line.
            try {
                grid->setRow(grid->Row() + 1);
            } catch (const com::ComError &) {
            }
            // Tried apart from the change of row, so the cursor returns to the first column even
            // when there is no further row.
            try {
                grid->setLeftCol(0);
                grid->setCol(0);
            } catch (const com::ComError &) {
            }
            // If the first column is a selection column its list opens here, and the cell's own
            // editor is then not wanted.
            gridRowColChange(grid, grid->Bookmark());
            if (!cboGrid->isVisible()) grid->setEditActive(true);
        } else if (!m_bGridRowRefused) {
            ui::MsgBox(failure, ui::vbOKOnly, QString());
        }
        keyAscii = 0;
        return;
    }
    if (keyAscii == ui::vbKeyBack) {
        try {
            // Backspace acts on the whole row only at the very start of the first cell with
            // nothing selected. Anywhere else it is an ordinary deletion or a step back.
            if (grid->Col() == 0 && grid->SelStart() == 0 && grid->SelLength() == 0) {
                if (rs->RecordCount() <= 1 && grid->AllowAddNew()) {
                    // The only row is emptied, not deleted.
                    for (int i = 0; i < columns; ++i) {
                        ui::Column &c = grid->columns().Item(i);
                        // Cells that are already empty are not written, so an empty row is not
                        // turned into an edited one.
                        if (!c.Text().isEmpty()) c.setText(QString());
                    }
                    return;
                }
                // An empty row goes without a question. The question has No as its default button,
                // so a hasty Return keeps the row.
                bool anyText = false;
                for (int i = 0; i < columns; ++i) anyText |= !grid->columns().Item(i).Text().isEmpty();
                if (anyText && ui::MsgBox(QStringLiteral("Vuoi eliminare la riga ?"),
                                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, QString()) == ui::vbNo) {
                    keyAscii = 0;
                    return;
                }
                grid->setEditActive(false);
                // A row still being added is not in the table yet, so the addition is cancelled.
                // Delete follows only if the recordset still reports an addition afterwards.
                if (rs->CurrentEditMode() == ado::adEditAdd) {
                    grid->setEditActive(false);
                    rs->CancelUpdate();
                    if (rs->CurrentEditMode() == ado::adEditAdd) rs->Delete();
                    // Goes to the row above: from row 3 to row 2. With no current row but rows
                    // left, it goes to the first.
                    const int row = grid->Row();
                    if (row > 0) grid->setRow(row - 1);
                    else if (row == -1 && grid->ApproxCount() > 0) grid->setRow(0);
                } else if (grid->onNewRowLine()) {
                    // Nothing typed in the new-row line: there is no row to delete.
                } else {
                    rs->Delete(ado::adAffectCurrent);
                }
                grid->setFocus();
                if (!cboGrid->isVisible()) grid->setEditActive(true);
                keyAscii = 0;
                return;
            }
            // At the start of a later cell Backspace steps back one column. With the selection
            // list open it does so regardless of the text position, since nothing can be deleted
            // in a locked cell.
            if (grid->Col() >= 1 && ((grid->SelStart() == 0 && grid->SelLength() == 0) || cboGrid->isVisible())) {
                grid->setEditActive(false);
                if (cboGrid->isVisible()) cboGrid->hide();
                grid->setCol(grid->Col() - 1);
                grid->setEditActive(true);
                keyAscii = 0;
            }
        } catch (const com::ComError &) {
            keyAscii = 0;
        }
        // Other uses of Backspace leave here with the key unchanged, so the editor deletes a
        // character as usual.
        return;
    }
    // Text typed in a grid is in capitals.
    keyAscii = QChar(char16_t(keyAscii)).toUpper().unicode();
}

// ---------------------------------------------------------------- selection columns

void frmModuleForm::gridRowColChange(ui::DataGrid *grid, const Variant &lastRow)
{
    try {
        const int row = grid->Row(), col = grid->Col();
        if (row == -1 || col == -1) return;
        ui::Column &c = grid->columns().Item(col);
        // The leading blank set by AddGridColumn marks a selection column; cells of other columns
        // get no list.
        if (!c.Caption().startsWith(QLatin1Char(' '))) return;
        const int index = gridIndexOf(grid);
        // The event can come again for the cell the list already covers. Filling it anew would
        // throw away the choice being made.
        if (cboGrid->isVisible() && m_cboGridIndex == index && m_cboGridColumn == col && sameRow(lastRow, grid->Bookmark()))
            return;
        // The cell's position is relative to the grid and in twips, while the list is a sibling of
        // the grid on frmScroll: the grid's own position is added to the converted values.
        cboGrid->setGeometry(grid->x() + ui::twipsToPixelsX(c.Left()), grid->y() + ui::twipsToPixelsY(grid->RowTop(row)),
                             ui::twipsToPixelsX(c.Width()), cboGrid->height());
        // Kept for cboGridCommit, which must write to the cell the list was opened for.
        m_cboGridIndex = index;
        m_cboGridColumn = col;
        FillGridSelectionList(int16_t(index), c.Caption(), grid->Text());
        // The cell's own editor is closed before the list takes its place and the focus.
        grid->setEditActive(false);
        cboGrid->show();
        cboGrid->raise();
        cboGrid->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &) {
    }
}

void frmModuleForm::gridScroll(ui::DataGrid *grid)
{
    if (!cboGrid->isVisible()) return;
    // Hidden first on purpose: a visible list on the same cell would make gridRowColChange return
    // at once, and the list would stay at its old place while the cell has moved.
    cboGrid->hide();
    gridRowColChange(grid, grid->Bookmark());
}

void frmModuleForm::FillGridSelectionList(int16_t gridIndex, const QString &caption, const QString &cellText)
{
    cboGrid->Clear();
    cboGrid->setToolTip(QString());
    const QString key = FieldNameFromCaption(caption);
    int grids = 0;
    bool found = false;
    int selected = -1;
    // The field list given is the definition of the form shown without a
    // module id; a form shown under another id has no definition here.
    const std::size_t records = m_moduleId.isEmpty() ? m_records.size() : 0;
    // Two stages in one pass: the type 21 record of the right grid and name is sought, then the
    // type 22 records directly after it are taken until another type comes. With 19, 20 "Codice",
    // 21 "Tipo", 22 "A", 22 "B", 20 "Note", the column "Tipo" of grid 1 gets "A" and "B".
    for (std::size_t i = 0; i < records; ++i) {
        const ModuleRecord &r = m_records[i];
        if (found) {
            if (r.fieldType != 22) break;
            cboGrid->AddItem(r.fieldDescription);
            // The cell's present value is matched regardless of case; when a value is listed
            // twice, the later one is chosen.
            if (r.fieldDescription.compare(cellText, Qt::CaseInsensitive) == 0) selected = cboGrid->ListCount() - 1;
            continue;
        }
        if (r.fieldType == 19) ++grids;
        else if (r.fieldType == 21 && grids == gridIndex && FieldNameFromCaption(r.fieldDescription) == key) found = true;
    }
    // A column that is not required gets a blank entry at the end, by which the user can empty the
    // cell again.
    if (!caption.endsWith(kRequiredMark)) cboGrid->AddItem(QString());
    // Still -1 when the cell's text is not among the values, an empty cell included: the list then
    // opens with nothing chosen.
    cboGrid->setListIndex(int16_t(selected));
}

void frmModuleForm::connectGridCombo()
{
    // One list serves all the grids; m_cboGridIndex and m_cboGridColumn say which cell it stands
    // for at the moment.
    cboGrid = new ui::ComboBox(frmScroll);
    cboGrid->setObjectName(QStringLiteral("cboGrid"));
    cboGrid->setStyle(ui::vbComboDropdownList);
    QFont f(ui::substituteFamily(QStringLiteral("Courier New")));
    f.setPointSizeF(9.75);
    cboGrid->setFont(f);
    cboGrid->hide();
    cboGrid->installEventFilter(this);
    connect(cboGrid, &ui::ComboBox::Click, this, [this] { cboGrid->setToolTip(cboGrid->Text()); });
    // Left and Right leave the cell instead of changing the choice, so the key is swallowed. The
    // value is written first, because the move may open the list for the next column and change
    // the column noted for it.
    ui::setKeyDownHandler(cboGrid, [this](int16_t &keyCode, int16_t) {
        if (keyCode != ui::vbKeyLeft && keyCode != ui::vbKeyRight) return;
        const int step = keyCode == ui::vbKeyLeft ? -1 : 1;
        keyCode = 0;
        cboGridCommit();
        ui::DataGrid *grid = gridOfIndex(m_cboGridIndex);
        try {
            grid->setCol(grid->Col() + step);
        } catch (const com::ComError &) {
        }
    });
    ui::setKeyPressHandler(cboGrid, [this](int16_t &keyAscii) {
        // Escape keeps the chosen entry just as Return does; it does not restore the old value.
        if (keyAscii == ui::vbKeyReturn || keyAscii == ui::vbKeyEscape) {
            cboGridCommit();
            keyAscii = 0;
            return;
        }
        // The two handlers use different integer types, so the key goes through a copy. It must be
        // copied back, or a key swallowed by gridKeyPress would still reach the list.
        int ascii = keyAscii;
        gridKeyPress(gridOfIndex(m_cboGridIndex), ascii);
        keyAscii = int16_t(ascii);
    });
}

void frmModuleForm::cboGridCommit()
{
    // Hiding the list and moving the focus raise events that can lead back here; the flag stops a
    // second commit inside the first.
    if (m_cboCommitting) return;
    m_cboCommitting = true;
    cboGrid->hide();
    ui::DataGrid *grid = gridOfIndex(m_cboGridIndex);
    grid->setFocus(Qt::OtherFocusReason);
    try {
        // The column is locked against typing, not against code, so this is how a selection column
        // gets its value. The list keeps its text while hidden.
        grid->columns().Item(m_cboGridColumn).setValue(Variant(cboGrid->Text()));
    } catch (const com::ComError &) {
    }
    m_cboCommitting = false;
}

// Keys the grid or its selection list handle themselves, not the form.
bool frmModuleForm::gridFocusKey() const
{
    const QWidget *focused = focusWidget();
    if (!focused) return false;
    // The focus may be on a widget inside the list and not on the list itself.
    if (focused == cboGrid || cboGrid->isAncestorOf(focused)) return true;
    const Field *f = fieldOfControl(focused);
    return f && f->kind == Grid;
}

// ---------------------------------------------------------------- check and text

bool frmModuleForm::validateGrid(const Field &f)
{
    auto *grid = static_cast<ui::DataGrid *>(f.editor);
    // The editor and the list are closed first, so that neither stays open over a cell while the
    // check moves through the rows.
    if (grid->EditActive()) grid->setEditActive(false);
    cboGrid->hide();
    const ado::RecordsetPtr rs = grid->DataSource();
    // Turns true once a required cell is found filled. If none is, as in a grid without rows, the
    // field as a whole is reported by its caption at the end.
    bool read = false;
    try {
        // An edit still open is cancelled, not saved, so the check looks only at rows already
        // stored.
        if (rs && rs->CurrentEditMode() != ado::adEditNone) rs->CancelUpdate();
        if (rs && rs->State() == ado::adStateOpen && rs->RecordCount() > 0) {
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                for (int i = 0; i < grid->columns().Count(); ++i) {
                    ui::Column &c = grid->columns().Item(i);
                    if (!c.Caption().endsWith(kRequiredMark)) continue;
                    // Read from the recordset by the column's data field and not from the grid's
                    // cells, since the loop walks the recordset.
                    if (!rightTrimmed(textOf(rs->Fields()->Item(c.DataField())->Value())).isEmpty()) {
                        read = true;
                        continue;
                    }
                    // The grid stands on the recordset's row: the column is made current.
                    grid->setCol(i);
                    ui::MsgBox(requiredMessage(FieldNameFromCaption(c.Caption())));
                    grid->setFocus(Qt::OtherFocusReason);
                    return false;
                }
            }
        }
    } catch (const com::ComError &) {
    }
    if (read) return true;
    ui::MsgBox(requiredMessage(FieldNameFromCaption(f.label->text())));
    grid->setFocus(Qt::OtherFocusReason);
    return false;
}

QString frmModuleForm::gridTable(const Field &f, const QString &name, const QString &s)
{
    auto *grid = static_cast<ui::DataGrid *>(f.editor);
    // A row still being edited gets its key, which it needs if moving through the rows writes it.
    SetGridRowOID(grid);
    const ado::RecordsetPtr rs = grid->DataSource();
    try {
        // An empty answer makes GetFormData list the grid among the fields left empty.
        if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() == 0) return QString();
        const int count = grid->columns().Count();
        if (count == 0) return QString();
        // Shares about 80 characters among the columns: three columns may take 27 each (26.67
        // rounded), four take 20.
        const int cap = roundEven(80.0 / count);
        std::vector<int> width(size_t(count), 0);
        const auto value = [&](int i) { return textOf(rs->Fields()->Item(grid->columns().Item(i).DataField())->Value()); };
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            for (int i = 0; i < count; ++i) {
                int &w = width[size_t(i)];
                // Zero means not measured yet: the width starts from the caption, its mark and
                // leading blank included. "Codice" gives 6 + 2 = 8, a value of 12 characters
                // raises it to 14, and the cap is applied last.
                if (w == 0) w = int(grid->columns().Item(i).Caption().size()) + 2;
                const int cell = int(value(i).size()) + 2;
                if (cell > w) w = cell;
                if (w > cap) w = cap;
            }
        }
        int total = 0;
        for (int w : width) total += w;
        const QString rule(total, QLatin1Char('-'));
        QString out = QStringLiteral("- ") + name + QStringLiteral(":") + s + rule + s;
        for (int i = 0; i < count; ++i) {
            const int w = width[size_t(i)];
            const QString h = FieldNameFromCaption(grid->columns().Item(i).Caption()).left(std::max(0, w - 1));
            // Centres the heading in the width less one place for the bar. With a width of 14 and
            // "Codice", (14 - 6 - 1) / 2 = 3.5 rounds to 4 blanks in front, and the rest is filled
            // on the right up to 13.
            const int pad = roundEven((w - h.size() - 1) / 2.0);
            QString cell = (pad > 0 ? QString(pad, QLatin1Char(' ')) : QString()) + h;
            out += cell.leftJustified(std::max(0, w - 1), QLatin1Char(' '), true) + QLatin1Char('|');
        }
        out += s + rule + s;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            for (int i = 0; i < count; ++i) {
                // Longer values are cut to the column's width less the bar, so the bars stay in
                // line with the heading.
                const int w = std::max(0, width[size_t(i)] - 1);
                out += value(i).left(w).leftJustified(w, QLatin1Char(' ')) + QLatin1Char('|');
            }
            out += s;
        }
        return out + rule + s;
    } catch (const com::ComError &) {
        // An error while reading discards the part already built: the answer is a whole table or
        // none.
        return QString();
    }
}

} // namespace kforms
