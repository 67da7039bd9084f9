// The summary's apply step: the three choices checked and turned into
// names, and the data source the grid receives for them: the base one as
// it is, a copy whose selection composes the expressions and lists typed,
// or a copy grouped on the two axes with the values summed. Also the
// choosers set from stored names, the axes swapped and the totals.

#include "kestrel_forms/analysis/summary_p.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace kforms {

namespace {

// Marks a choice that is a list rather than one column or expression. ApplySettings reads what
// follows by position: on the X axis "[2]A:B" adds A to the selection, while "[2]:B" adds nothing;
// for the value "[2]:A|B" adds "A,B".
const QString kList = QStringLiteral("[2]");

/// F with t appended after a comma (t alone when F is empty).
void append(QString &fields, const QString &text)
{
    fields = fields.isEmpty() ? text : fields + QLatin1Char(',') + text;
}

/// Whether the comma list names the field (letters' case ignored).
bool lists(const QString &fields, const QString &name)
{
    // Commas put round both sides make only whole names match: QTA is not found in "QTATOT,DATA".
    // Spaces are not trimmed, so B is not found in "A, B".
    return (QLatin1Char(',') + fields.toUpper() + QLatin1Char(',')).contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','));
}

} // namespace

// With no entry selected the typed text comes back unchanged, which is how expressions and lists
// get through. Otherwise the entry's item data is a number to look up: for a value, a column
// position in m_objValueTable; for an axis, a column or a reference of the base table.
QString frmBiDimGridAndGraph::Impl::fieldName(const ui::ComboBox &chooser, bool axis) const
{
    const int index = chooser.ListIndex();
    if (index < 0) return chooser.Text();
    const int32_t code = chooser.ItemData(index);
    if (!axis) return m_objValueTable->col(com::Variant(code))->Name(false);
    const std::shared_ptr<clsTable> table = baseTable();
    // Axis entries share one number range: from kColumnCode up they are columns, so kColumnCode +
    // 3 is column 3, and below it they are reference positions. selectAxisField relies on the same
    // coding.
    if (code >= kColumnCode) return table->col(com::Variant(int32_t(code - kColumnCode)))->Name(false);
    return table->ref(com::Variant(code))->Name();
}

// Without force, a grid that already has a data source is only shown again and the choices are not
// read. Otherwise the grid is rebuilt from them. Errors of the object library are shown here and
// do not reach the caller.
void frmBiDimGridAndGraph::Impl::ApplySettings(bool force)
{
    try {
        if (ctlBidimData->DataSourceBase() && !force) {
            ctlBidimData->setVisible(true);
            ctlBidimData->raise();
        } else {
            if (naming() && !m_blnOnlySelection) CommitGridProfileName();
            // The grid is emptied before the choices are checked, so a failed check leaves it
            // visible but empty.
            ctlBidimData->ClearGrid(false);
            ctlBidimData->setVisible(true);
            ctlBidimData->raise();

            struct Check {
                bool failed;
                const char *message;
                ui::ComboBox *focus;
            };
            const Check checks[] = {
                {cboX->Text().isEmpty(), "Devi selezionare il campo per compilare l'asse orizzontale (X)", cboX},
                {cboY->Text().isEmpty(), "Devi selezionare il campo per compilare l'asse verticale (Y)", cboY},
                {cboY->Text() == cboX->Text(), "Specificare campi differenti per le gli assi (X/Y)", cboX},
                {cboValue->Text().isEmpty(), "Devi selezionare il campo contenente i valori che compilano la griglia",
                 cboValue},
            };
            // The first failed check wins and ends the whole step, so the chart and its print
            // entry stay as they were. With both axes empty the user is told about X only,
            // although the two texts are also equal.
            for (const Check &c : checks) {
                if (!c.failed) continue;
                ui::MsgBox(QString::fromUtf8(c.message), ui::vbOKOnly);
                c.focus->setFocus();
                return;
            }

            QString x = q->GetXFieldName(), y = q->GetYFieldName(), v = q->GetValueFieldName();
            std::shared_ptr<clsDataSource> ds = m_objBaseDS;
            // Starts from the window's own setting and can only go from false to true below: a
            // window that is read-only never gets an editable grid.
            bool readOnly = m_blnReadOnly;
            const bool columnTotals = chkColTotals->Value() == ui::vbChecked;
            const bool rowTotals = chkRowTotals->Value() == ui::vbChecked;
            const Kestrel_XYSelection totals = columnTotals && rowTotals ? oxyAll
                                               : columnTotals           ? oxyOnlyCols
                                               : rowTotals              ? oxyOnlyRows
                                                                        : oxyNone;

            const std::shared_ptr<clsTable> table = baseTable();
            const auto tableColumn = [&](const QString &name) { return table->ColExist(name); };
            // A name is resolved when the base table has it as a column or the data source knows
            // it. One unresolved name out of three is enough to send all of them through the
            // composed selection.
            const auto unresolved = [&](const QString &name) { return !tableColumn(name) && !ds->ColExist(name); };

            if (unresolved(x) || unresolved(y) || unresolved(v)) {
                // The expressions and lists go into a copy's own selection.
                ds = m_objBaseDS->Clone(true);
                // The copy starts from the base's own fields and grouping, and m_objBaseDS is left
                // untouched, so a later apply does not pile its expressions on top of these.
                QString fields = ds->SelFields(), groups = ds->SelGroupBy();
                if (x.startsWith(kList)) {
                    const QString rest = x.mid(kList.size());
                    if (!rest.startsWith(QLatin1Char(':')) && rest.contains(QLatin1Char(':')))
                        append(fields, rest.left(rest.indexOf(QLatin1Char(':'))));
                } else if (tableColumn(x)) {
                    if (!lists(fields, x)) append(fields, x);
                } else {
                    // An expression needs an alias for the grid to find its column, so x becomes
                    // the alias. The grouping is extended only if the base already groups, and
                    // with the expression itself: YEAR(DATA) on groups "CLIENTE" gives the field
                    // "(YEAR(DATA)) AS COL_" and the grouping "CLIENTE,YEAR(DATA)".
                    append(fields, QLatin1Char('(') + x + QStringLiteral(") AS COL_"));
                    if (!groups.isEmpty()) groups += QLatin1Char(',') + x;
                    x = QStringLiteral("COL_");
                }
                // A list on the Y axis matches neither branch: it adds no field and goes to the
                // grid as it stands.
                if (tableColumn(y)) {
                    if (!lists(fields, y)) append(fields, y);
                } else if (!y.startsWith(kList)) {
                    append(fields, QLatin1Char('(') + y + QStringLiteral(") AS ROW_"));
                    if (!groups.isEmpty()) groups += QLatin1Char(',') + y;
                    y = QStringLiteral("ROW_");
                }
                if (v.startsWith(kList)) {
                    QString rest = v.mid(kList.size());
                    if (rest.startsWith(QLatin1Char(':'))) rest = rest.mid(1);
                    append(fields, rest.replace(QLatin1Char('|'), QLatin1Char(',')));
                } else if (tableColumn(v)) {
                    append(fields, v);
                } else {
                    // In a grouped selection the value must be an aggregate. QTA*PREZZO becomes
                    // "(QTA*PREZZO) AS VAL_" without grouping and "SUM(QTA*PREZZO) AS VAL_" with
                    // it.
                    append(fields, (groups.isEmpty() ? QStringLiteral("(") : QStringLiteral("SUM(")) + v
                                       + QStringLiteral(") AS VAL_"));
                    v = QStringLiteral("VAL_");
                }
                ds->setSelFields(fields);
                ds->setSelGroupBy(groups);
                // A grouped row can stand for several records, so there is no single one to write
                // an edit back to.
                if (!groups.isEmpty()) readOnly = true;
                if (readOnly) ds->setExcludeAllSysField(true);
                ds->setCompleteInfo(oqoSimple);
                ds->setSortOrder(QString());
            } else if (!tableColumn(x) || !tableColumn(y) || !tableColumn(v)) {
                // A reference the data source knows: its rows as they are.
                readOnly = true;
            } else if (ds->ColField(com::Variant(x))->IndexedField(true) && ds->ColField(com::Variant(y))->IndexedField(true)) {
                // Each row is its own cell already.
            } else {
                // The database sums the rows of each cell.
                readOnly = true;
                ds = m_objBaseDS->Clone(true);
                // Text and dates cannot be summed, so a cell of such a value shows the greatest
                // one among its rows.
                const bool numeric = ds->ColField(com::Variant(v))->NumericFieldType(false);
                // Replaces the copied field list entirely. For CLIENTE, MESE and QTA it reads
                // "CLIENTE,MESE,SUM(QTA) AS QTA", grouped by "CLIENTE,MESE". The alias repeats the
                // column's name so that v still finds it in the call below.
                ds->setSelFields(x + QLatin1Char(',') + y + (numeric ? QStringLiteral(",SUM(") : QStringLiteral(",MAX(")) + v
                                 + QStringLiteral(") AS ") + v);
                ds->setSelGroupBy(x + QLatin1Char(',') + y);
            }

            std::shared_ptr<clsDataSource> none;
            std::shared_ptr<clsGridSetting> noSetting;
            // By now x, y and v hold column names, list texts or the aliases set above, and they
            // must match the selection of the ds passed with them.
            ctlBidimData->SetDataEx(ds, v, x, y, QString(), com::Variant::missing(), none, none, noSetting, false,
                                    readOnly, totals, oxyAll);
        }
        // The grid shows over the chart unless the chart is asked for.
        if (chkGraph->Value() == ui::vbChecked) drawChart();
        else oleChart->hide();
        mnuPrintGraph->setEnabled(chkGraph->Value() == ui::vbChecked);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Finds the entry for a stored name, trying columns before references, so a column wins over a
// reference of the same name. A name that matches no entry is put in as text, as an expression
// would be.
void frmBiDimGridAndGraph::Impl::selectAxisField(ui::ComboBox &chooser, const QString &name)
{
    const std::shared_ptr<clsTable> table = baseTable();
    const auto selectCode = [&chooser](int32_t code) {
        for (int i = 0; i < chooser.ListCount(); ++i) {
            if (chooser.ItemData(i) != code) continue;
            chooser.setListIndex(i);
            return true;
        }
        return false;
    };
    for (int j = table->ColCount(); j >= 1; --j) {
        if (table->col(com::Variant(int32_t(j)))->Name(false).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (selectCode(kColumnCode + j)) return;
        // A column the chooser does not offer ends this search, but the references still get their
        // turn.
        break;
    }
    for (int i = table->RefCount(); i >= 1; --i) {
        if (table->ref(com::Variant(int32_t(i)))->Name().compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!selectCode(i)) chooser.setText(name);
        return;
    }
    chooser.setText(name);
}

// Value entries carry the bare column position, without the kColumnCode offset of the axes. A
// column that is not offered, or a name the table lacks, ends up as text.
void frmBiDimGridAndGraph::Impl::SelectValueField(const QString &name)
{
    const std::shared_ptr<clsTable> table = baseTable();
    for (int j = table->ColCount(); j >= 1; --j) {
        if (table->col(com::Variant(int32_t(j)))->Name(false).compare(name, Qt::CaseInsensitive) != 0) continue;
        for (int i = 0; i < cboValue->ListCount(); ++i) {
            if (cboValue->ItemData(i) != j) continue;
            cboValue->setListIndex(i);
            return;
        }
        break;
    }
    cboValue->setText(name);
}

void frmBiDimGridAndGraph::Impl::lblReverseXY_Click()
{
    try {
        // Both positions are read before either is set, otherwise the second chooser would get its
        // own value back.
        const int x = cboX->ListIndex(), y = cboY->ListIndex();
        cboX->setListIndex(y);
        cboY->setListIndex(x);
        // Force is needed because the grid usually has its data already and would just be shown
        // again. If either chooser had no entry selected (-1), the positions still swap but the
        // grid is not rebuilt.
        if (x >= 0 && y >= 0) q->ApplySettings(true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Passes the check box straight to the grid in place, without composing a new selection.
// ApplySettings reads the same boxes at the next rebuild, so the two stay in step.
void frmBiDimGridAndGraph::Impl::totals_Click(bool columns)
{
    try {
        if (columns) ctlBidimData->setShowColTotals(chkColTotals->Value() == ui::vbChecked);
        else ctlBidimData->setShowRowTotals(chkRowTotals->Value() == ui::vbChecked);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
