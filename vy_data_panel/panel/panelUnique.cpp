// A key typed into the panel is looked up among the stored rows before the
// database would refuse it: an existing row of the panel's own table is
// offered in place of the new or changed one, an existing row of a parent
// level becomes that level's parent. The find button beside an indexed
// field searches the field's table for rows like the typed text.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Controls.h"

#include "com/ComError.h"

#include <QApplication>

namespace vy {

namespace {

const QString CR = QStringLiteral("\r");

bool keyHeld(int code) { return ui::GetAsyncKeyState(code) < 0; }

// The other index columns take the current row's values; this one the value under test.
com::Variant fieldAndValue(const QString &field, const com::Variant &value)
{
    return com::Variant(com::SafeArray::fromList({com::Variant(field), value}));
}

QString combined(const QString &base, const QString &criteria)
{
    if (base.isEmpty()) return criteria;
    if (criteria.isEmpty()) return base;
    return base + QStringLiteral(" AND (") + criteria + QLatin1Char(')');
}

QString duplicateQuestion(const QString &prefix, const QString &tableDescription)
{
    return QStringLiteral("< ANALISI DATI DUPLICATI >") + prefix + CR + CR + QStringLiteral("Stessi dati della tabella < ")
           + tableDescription + QStringLiteral(" >")
           + QStringLiteral(" risultano già presenti in archivio, non possono essere creati duplicati...") + CR + CR
           + QStringLiteral("USCIRE ?") + CR + CR + QStringLiteral("Nota:") + CR
           + QStringLiteral("Premere <No> per effettuare ulteriori verifiche, ")
           + QStringLiteral("se i dati presentati contengono valori differenti da quelli richiesti effettuare di nuovo "
                            "le variazioni dove permesso. ")
           + QStringLiteral("Altrimenti premere <Si> per accettare i dati che sono già presenti in archivio.");
}

} // namespace

bool ctlVyDataPanel::Impl::IsUserNavigating() const
{
    return pointerNavigating || keyHeld(ui::vbKeyLButton) || (keyHeld(ui::vbKeyShift) && keyHeld(ui::vbKeyTab)) || keyHeld(ui::vbKeyPageUp)
           || keyHeld(ui::vbKeyPageDown);
}

bool ctlVyDataPanel::Impl::IsParentIdentifyDisabled(const QString &tableObjectName) const
{
    static const QString everyTable = QStringLiteral(",ALL,YES,SI,TRUE,");
    for (const QString &name : parentIdentifyDisable) {
        if (name == tableObjectName) return true;
        if (!name.isEmpty() && everyTable.contains(QLatin1Char(',') + name.toUpper() + QLatin1Char(','))) return true;
    }
    return false;
}

void ctlVyDataPanel::Impl::DiscardControlChange(QWidget *editor)
{
    if (!editor || !IsDataControl(editor, false) || IsCustomControl(editor)) return;
    const QString field = GetControlFieldName(editor, false);
    const DataSourcePtr level = GetControlDataSource(editor);
    if (level && level->IsColTypeField(com::Variant(field))) RebindField(field);
}

bool ctlVyDataPanel::Impl::CheckUniqueIndexData(const QString &field, bool findMode, bool forced, bool noConfirmation,
                                                bool &stop, const com::Variant &given)
{
    stop = false;
    const com::Variant value = given.isMissing() ? q->GetFieldValue(field) : given;
    const DataSourcePtr fieldDS = GetFieldDataSource(field);
    if (!fieldDS) return false;
    const auto table = fieldDS->Table();
    const auto column = table->Columns()->Exist(field, false) ? fieldDS->ColField(com::Variant(field)) : nullptr;
    if (!findMode && q->IsEmptyValue(value)) return false;
    if (!column || !column->IndexedField(!findMode)) return false;

    const auto finish = [this] {
        ui::setMousePointer(q, ui::vbDefault);
        pendingSendKeys.clear();
    };
    ui::setMousePointer(q, ui::vbHourglass);
    try {
        const bool unique = column->IndexedField(true);
        const int16_t level = GetParentLevel(*fieldDS);
        const Kestrel_QueryOptions info = findMode ? oqoComplete : oqoSimple;
        const com::Variant pair = fieldAndValue(field, value);
        DataSourcePtr search;
        std::shared_ptr<clsDefIndex> foundIndex;
        const auto indexes = table->Indexes();
        for (int i = 1; i <= indexes->Count() && !foundIndex; ++i) {
            const auto index = indexes->Item(i);
            if (!index->ExistCol(field) || !(index->Unique() || !unique)) continue;
            // The criteria use the row's own values, so they come from the
            // level that holds the column; the search runs on that level's
            // table, as the parent selection of the level below for a parent.
            search = level == 0 ? table->GetDataSource(ds->Connection(), info, false, {}, {}, {}, 0, {}, vybDefault,
                                                       vybDefault, {}, true)
                                : ds->GetParentDataSource(int16_t(level - 1))
                                      ->GetParentSelection(vybDefault, info, {}, false, {}, {}, 0);
            search->setQueryModeAsync(false);
            const QString base = search->SelWhere();
            const auto criteria = [&](Kestrel_MatchCriteria match) {
                return fieldDS->GetIndexQueryCriteria(index->Name(), true, true, findMode, match, pair);
            };
            search->setSelWhere(combined(base, criteria(findMode ? omcStrMatchInitial : omcMatchEqual)));
            search->setSelMaxRows(1);
            // Opened at once, the one row found is read by the same statement
            // that looks for it.
            search->OpenData();
            bool found = !search->DataEmpty();
            if (findMode && !found) {
                search->setSelWhere(combined(base, criteria(omcStrMatchInternal)));
                found = search->RowCount(false) > 0;
                if (!found && index->ColCount() > 1) {
                    search->setSelWhere(combined(base, fieldDS->ColQueryString(com::Variant(field), true, value,
                                                                                omcStrMatchInternal,
                                                                                com::Variant::missing(),
                                                                                QStringLiteral("%"), false)));
                    search->CloseData(false);
                    found = search->RowCount(false) > 0;
                }
            }
            if (findMode && !found) {
                if (ui::MsgBox(QStringLiteral("Nessuna corrispondenza trovata,  Selezionare ?"),
                               ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, table->PresentationName(false))
                    == ui::vbYes) {
                    search->setSelWhere(base);
                    found = search->RowCount(false) > 0;
                    if (!found) ui::MsgBox(QStringLiteral("Nessun dato disponibile per la selezione"), ui::vbOKOnly);
                }
            }
            if (found) foundIndex = index;
        }
        if (!foundIndex) {
            finish();
            return false;
        }
        if (findMode) {
            // The rows are offered for a choice: the limit goes first.
            search->setSelMaxRows(0);
            search->CloseData(false);
            com::Variant chosen;
            const bool wasBusy = busy;
            busy = true;
            bool managed = false;
            try {
                managed = RequestDataRows(search, pendingSendKeys, true, {}, field, false, !table->CanUserAdd(),
                                          chosen);
            } catch (...) {
                busy = wasBusy;
                throw;
            }
            busy = wasBusy;
            if (!managed || chosen.isEmpty()) {
                finish();
                return false;
            }
            search->MoveToRowOID(chosen);
        }

        const com::Variant foundOID = search->RowOID(false);
        bool result = false;
        bool pending = false;
        if (IsParentIdentifyDisabled(table->ObjectName()) && !forced) {
            pending = true;
        } else {
            const QString indexFields = foundIndex->GetFields(false);
            QString prefix;
            if (!fieldDS->RowAdding() && fieldDS->ColValueChanging(com::Variant(field))
                && (QLatin1Char(',') + indexFields + QLatin1Char(',')).contains(QLatin1Char(',') + field + QLatin1Char(',')))
                prefix = CR + QStringLiteral("VARIAZIONE DI '") + column->PresentationName(false) + QLatin1Char('\'');
            if ((prefix.isEmpty() || !foundIndex->SystemIndex()) && field.toUpper() != indexFields.toUpper())
                prefix += CR + QStringLiteral("CAMPI DELL'INDICE '") + indexFields + QLatin1Char('\'');

            if (table->Name() != ds->Table()->Name()) {
                cmdFind->setVisible(false);
                cmdFind->setEnabled(false);
                helpTarget.clear();
                if (!modGlobal::IsSameValue(foundOID, fieldDS->RowOID(false))) {
                    DiscardControlChange(QApplication::focusWidget());
                    const bool ask = !findMode && !noConfirmation;
                    if (ask
                        && ui::MsgBox(QStringLiteral("< ASSOCIAZIONE DATI >") + prefix + CR + CR
                                          + QStringLiteral("E' stato identificato uno elemento equivalente in < ")
                                          + table->Description() + QStringLiteral(" >...") + CR + CR
                                          + QStringLiteral("Continuare con l'associazione ?"),
                                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1)
                               != ui::vbYes) {
                        stop = true;
                        pending = true;
                    } else {
                        const DataSourcePtr container = ds->ContainerDataSource();
                        const bool containerStarted = container && container->RowChangingDataStarted(false);
                        if (IsParentIdentifyDisabled(table->ObjectName()) && fieldDS->RowAdding()) {
                            if (modGlobal::IsSameValue(search->ColValue(com::Variant(field)),
                                                       fieldDS->ColValue(com::Variant(field)))
                                && updating) {
                                SetParentRowAtLevel(level, foundOID, false);
                            } else {
                                search->CopyValues(*fieldDS, table->OIDColumnName(false), false, true,
                                                   com::Variant::missing(), false, true);
                                pending = true;
                            }
                        } else {
                            SetParentRowAtLevel(level, foundOID, false);
                        }
                        if (container && !containerStarted && container->RowChangingDataStarted(false))
                            container->UpdateRow(false);
                        result = true;
                        if (autoCompile && !IsUserNavigating()) {
                            if (!IsDataControl(QApplication::focusWidget(), false)) MoveToNextValidControl(false, false);
                            else RecheckFocusedEditor();
                        }
                    }
                }
            } else if (!modGlobal::IsSameOID(foundOID, ds->RowOID(false)) || ds->RowAdding()) {
                if (ui::MsgBox(duplicateQuestion(prefix, ds->Table()->Description()),
                               ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1,
                               QStringLiteral("CONTROLLO DI UNIVOCITA'"))
                    == ui::vbYes) {
                    identifiedOID = foundOID;
                    result = true;
                } else {
                    stop = true;
                    pending = true;
                }
            }
        }
        if (pending) pendingUniqueness += field + QLatin1Char(',');
        finish();
        return result;
    } catch (const com::ComError &) {
        ui::setMousePointer(q, ui::vbDefault);
        throw;
    }
}

void ctlVyDataPanel::Impl::RecheckFocusedEditor()
{
    QWidget *editor = activeEditor();
    if (!editor || !ds || busy || loading || raisingEvent) return;
    if (cmdFunc) cmdFunc->hide();
    const QString field = GetControlFieldName(editor, false);
    const bool findShown = cmdFind->isVisible() && ui::Tag(cmdFind) == field;
    const bool asked = !initialFocusedField.isEmpty() && field.compare(initialFocusedField, Qt::CaseInsensitive) == 0;
    if (asked) initialFocusedField.clear();
    if (!findShown && !asked && !q->ValidTabStopField(field) && MoveToNextValidControl(false, false)) return;
    RefreshFieldButtons(true);
    HighlightActiveField(false);
}

void ctlVyDataPanel::Impl::RefreshFindButton()
{
    // Worked out first and set at the end: a button disabled and enabled
    // again lays its caption out twice.
    bool enable = false, show = false;
    const struct Apply {
        ctlVyDataPanel::Impl &panel;
        bool &enable, &show;
        ~Apply()
        {
            if (panel.cmdFind->isEnabled() != enable) panel.cmdFind->setEnabled(enable);
            if (show) panel.ShowFindButton();
            else if (panel.cmdFind->isVisible()) panel.cmdFind->setVisible(false);
        }
    } apply{*this, enable, show};
    CloseFieldContentHelp();
    if (!ds || ds->RowInvalid()) return;
    QWidget *active = QApplication::focusWidget();
    if (!active || !IsDataControl(active, false) || IsCustomControl(active)) return;
    const QString field = GetControlFieldName(active, false);
    const DataSourcePtr level = GetControlDataSource(active);
    if (!level || !level->IsColTypeField(com::Variant(field))) return;
    if (IsFieldLocked(field, false) && !level->RowChanging(false, false)) return;
    const auto column = level->ColField(com::Variant(field));
    if (!column->IndexedField(true) && !(column->StringFieldType(false) && column->IndexedField(false))) return;
    const bool unique = column->IndexedField(true);
    const auto indexes = level->Table()->Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (!index->ExistCol(field) || !(!unique || index->Unique())) continue;
        const ui::TwipsRect editor = ui::twipsGeometry(active);
        const double cap = 2 * 330.0;   // twice a side button's height
        const double height = std::min(editor.height, cap);
        traceStep = editor.height > cap ? 31 : 32;
        ui::TwipsRect place = ui::twipsGeometry(cmdFind);
        place.left = editor.left + editor.width + 1;
        place.top = editor.top;
        place.height = height;
        ui::setTwipsGeometry(cmdFind, place);
        ui::setTag(cmdFind, field);
        enable = true;
        helpTarget = field;
        if (level != ds && ds->RowAdding()) show = true;
        // Tab order: right after its field (the chain is walked only to change it).
        if (active->nextInFocusChain() != cmdFind) QWidget::setTabOrder(active, cmdFind);
    }
}

void ctlVyDataPanel::Impl::ShowFindButton()
{
    cmdFind->raise();
    cmdFind->setVisible(true);
}

void ctlVyDataPanel::Impl::cmdFindClick()
{
    try {
        const QString field = ui::Tag(cmdFind);
        if (field.isEmpty()) return;
        bool stop = false;
        const bool found = CheckUniqueIndexData(field, true, false, false, stop);
        if (!found && cmdFind->hasFocus()) ui::SendKeys(QStringLiteral("+{TAB}"));
        const DataSourcePtr level = GetFieldDataSource(field);
        if (level && !level->RowChanging(false, false) && q->ExistFieldControl(field))
            DiscardControlChange(GetFieldEditor(field));
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
}

} // namespace vy
