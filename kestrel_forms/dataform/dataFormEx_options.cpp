// The extended data form's presentation options, kept per table in the
// user's settings ("KestrelForm", section the table's object name; flags
// "1" or "0") and shown as checks on the tools menu; and the store of the
// window's place and size per table and context.

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "forms_common/clsGridSetting.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/plain/Buttons.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

namespace kforms {

namespace {

// Reading and writing must use the same name here; options stored under another one would no
// longer be found.
const QString kExOptionsApp = QStringLiteral("KestrelForm");

// A stored flag: on only when it reads 1; a text that is no number fails
// the reading, as a conversion of it would.
bool exStoredFlag(const QString &section, const char *key, int defaultValue)
{
    // The text is read as a number: "1", " 1 " and "1.0" are on, "0", "2" and "-1" are off, and
    // "yes" raises error 13, a type mismatch.
    const QString text = vb::GetSetting(kExOptionsApp, section, QString::fromLatin1(key), QString::number(defaultValue));
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    if (!number) throw com::ComError::runtime(13, QStringLiteral("frmDataFormEx"));
    return value == 1;
}

} // namespace

// Creates the items in the order they appear in the menu, then connects their handlers. The checks
// and the tags of the search types are filled in later by LoadTableOptions.
void frmDataFormEx::Impl::buildMenus()
{
    const auto item = [](ui::MenuItem *parent, const char *name, const char *caption) {
        return parent->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    // Passing this as the context ends the connection when the object is destroyed, so no handler
    // runs on a dead form.
    const auto on = [this](ui::MenuItem *m, auto handler) { connect(m, &ui::MenuItem::Click, this, handler); };
    // A switch that fails shows why and keeps the state it reached.
    const auto shown = [on](ui::MenuItem *m, auto handler) {
        // The handler is captured by value because the click comes long after buildMenus has
        // returned.
        on(m, [handler] {
            try {
                handler();
            } catch (const com::ComError &e) {
                modForm::ShowError(e);
            }
        });
    };
    // Kept invisible as a menu of its own; the cmdTools button opens it as a popup.
    mnuTools = new ui::MenuItem(QStringLiteral("mnuTools"), QStringLiteral("Strumenti"), q);
    mnuTools->setVisible(false);
    buildRowTools();
    mnuAutoInsOnEntry = item(mnuTools, "mnuAutoInsOnEntry", "Attiva in entrata l'inserimento assistito (Auto)");
    mnuAutoProposeRefSelection =
        item(mnuTools, "mnuAutoProposeRefSelection", "Proponi la selezione predefinita nei campi (Riferimenti)");
    mnuRefSearchHelpWith = item(mnuTools, "mnuRefSearchHelpWith", "Tipo Ricerca per Riferimenti");
    mnuRefSearchHelpAuto = item(mnuRefSearchHelpWith, "mnuRefSearchHelpAuto", "Automatico");
    mnuRefSearchHelpGrid = item(mnuRefSearchHelpWith, "mnuRefSearchHelpGrid", "Griglia");
    mnuRefSearchHelpList = item(mnuRefSearchHelpWith, "mnuRefSearchHelpList", "Lista");
    item(mnuTools, "mnuToolsBarOptions", "-");
    mnuAggregate = item(mnuTools, "mnuAggregate", "Rappresentazione Aggregata");
    mnuRightLabelAlign = item(mnuTools, "mnuRightLabelAlign", "Etichette Allineate a Destra");
    mnuSeparateEssential = item(mnuTools, "mnuSeparateEssential", "Separa i dati Essenziali (indice univoco)");
    mnuAllFieldsInMainGroup = item(mnuTools, "mnuAllFieldsInMainGroup", "Visualizza tutti i campi (in GENERALE)");
    mnuEssential = item(mnuTools, "mnuEssential", "Solo dati Principali");
    item(mnuTools, "mnuToolsBarSizes", "-");
    mnuCancelFormRedim = item(mnuTools, "mnuCancelFormRedim", "Ripristina le dimensioni predefinite della maschera");
    mnuCancelControlsRedim =
        item(mnuTools, "mnuCancelControlsRedim", "Ripristina le dimensioni predefinite dei controlli");
    item(mnuTools, "mnuToolBar5", "-");
    mnuRelativeBaseFilePath = item(mnuTools, "mnuRelativeBaseFilePath", "Indirizzario di base per Immagini/Documenti...");
    mnuAdvanced = item(mnuTools, "mnuAdvanced", "Avanzate");
    buildAdvancedTools();
    on(mnuRelativeBaseFilePath, [this] { mnuRelativeBaseFilePath_Click(); });

    on(mnuAutoInsOnEntry, [this] {
        mnuAutoInsOnEntry->setChecked(!mnuAutoInsOnEntry->Checked());
        // The panel follows at once only while a row is being added; otherwise just the check and
        // the stored flag change.
        if (cdpControls->AddOperation()) cdpControls->setAutoCompile(mnuAutoInsOnEntry->Checked());
        // In spite of the key's name, "1" means that assisted entry is on. The spelling must match
        // the one in LoadTableOptions, or the stored choice is lost.
        saveOption("DiasableAutoInsertOnEntry", mnuAutoInsOnEntry->Checked());
    });
    on(mnuAutoProposeRefSelection, [this] {
        mnuAutoProposeRefSelection->setChecked(!mnuAutoProposeRefSelection->Checked());
        cdpControls->setProposeRefSelection(mnuAutoProposeRefSelection->Checked());
        saveOption("AutoProposeRefSelection", mnuAutoProposeRefSelection->Checked());
    });
    // Each handler holds its own m and reads the tag at the click, by which time LoadTableOptions
    // has set it.
    for (ui::MenuItem *m : {mnuRefSearchHelpAuto, mnuRefSearchHelpGrid, mnuRefSearchHelpList})
        on(m, [this, m] { SetReferenceSearchHelpType(m->Tag(), true); });
    on(mnuAggregate, [this] {
        // The panel holds the state and the check is read back from it, so the menu shows what the
        // panel has really taken. The flag is saved last, and a failure on the way leaves the
        // stored one as it was.
        cdpControls->setAggregateFields(!cdpControls->AggregateFields());
        mnuAggregate->setChecked(cdpControls->AggregateFields());
        ConfigureForm(true, m_blnNewRow);
        saveOption("AggregrateForm", cdpControls->AggregateFields());
    });
    on(mnuRightLabelAlign, [this] {
        cdpControls->setRightLabelAlign(!cdpControls->RightLabelAlign());
        mnuRightLabelAlign->setChecked(cdpControls->RightLabelAlign());
        ConfigureForm(true, m_blnNewRow);
        saveOption("RightLabelAlign", cdpControls->RightLabelAlign());
    });
    shown(mnuSeparateEssential, [this] {
        // The check must change before resize(), which reads it to decide whether the index panel
        // is shown.
        mnuSeparateEssential->setChecked(!mnuSeparateEssential->Checked());
        resize();
        ConfigureForm(true, m_blnNewRow);
        saveOption("SeparateEssentialData", mnuSeparateEssential->Checked());
    });
    shown(mnuAllFieldsInMainGroup, [this] {
        // The new state is derived from the check, which the cmdTools handler brings in line with
        // the panel before the menu opens. This choice is not stored.
        cdpControls->setAllFieldsInMainGroup(!mnuAllFieldsInMainGroup->Checked());
        mnuAllFieldsInMainGroup->setChecked(cdpControls->AllFieldsInMainGroup());
    });
    shown(mnuEssential, [this] {
        cdpControls->setEssentialFormat(!cdpControls->EssentialFormat());
        mnuEssential->setChecked(cdpControls->EssentialFormat());
        // While only the main data are shown the separation can't be switched, but its check and
        // its stored flag keep their values. The essential format itself isn't stored.
        mnuSeparateEssential->setEnabled(!mnuEssential->Checked());
        ConfigureForm(true, m_blnNewRow);
    });
    on(mnuCancelFormRedim, [this] { mnuCancelFormRedim_Click(); });
    connect(cmdTools, &ui::CommandButton::Click, this, [this] {
        // These states can change without the menu, so they are read afresh at each opening.
        // Showing all fields in the main group is offered only when there is more than one group.
        mnuAllFieldsInMainGroup->setChecked(cdpControls->AllFieldsInMainGroup());
        mnuAllFieldsInMainGroup->setVisible(groupCount() > 1);
        mnuEssential->setChecked(cdpControls->EssentialFormat());
        ui::PopupMenu(q, mnuTools);
    });
    on(mnuCancelControlsRedim, [this] { mnuCancelControlsRedim_Click(); });
}

void frmDataFormEx::Impl::saveOption(const char *key, bool on) const
{
    // Needs m_objDS, as the section is the name of its table.
    vb::SaveSetting(kExOptionsApp, m_objDS->Table()->ObjectName(), QString::fromLatin1(key),
                    on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmDataFormEx::Impl::LoadTableOptions(const std::shared_ptr<clsDataSource> &ds)
{
    const QString section = ds->Table()->ObjectName();
    mnuAutoInsOnEntry->setChecked(exStoredFlag(section, "DiasableAutoInsertOnEntry", 1));
    // The tags come before SetReferenceSearchHelpType, which compares the stored value with them.
    // It is called with save off, so loading doesn't write the setting back.
    mnuRefSearchHelpGrid->setTag(QStringLiteral("GRID"));
    mnuRefSearchHelpList->setTag(QStringLiteral("LIST"));
    mnuRefSearchHelpAuto->setTag(QStringLiteral("AUTO"));
    SetReferenceSearchHelpType(vb::GetSetting(kExOptionsApp, section, QStringLiteral("ReferenceSearchHelpType"),
                                              QStringLiteral("AUTO")),
                               false);
    mnuAutoProposeRefSelection->setChecked(exStoredFlag(section, "AutoProposeRefSelection", 0));
    cdpControls->setAggregateFields(exStoredFlag(section, "AggregrateForm", 1));
    mnuAggregate->setChecked(cdpControls->AggregateFields());
    cdpControls->setRightLabelAlign(exStoredFlag(section, "RightLabelAlign", 0));
    mnuRightLabelAlign->setChecked(cdpControls->RightLabelAlign());
    const bool separate = clsKestrelForm::Implicit()->SeparateEssentialFields();
    // The program's default is set first and also serves as the default for the reading. Should
    // the stored text fail to convert, the check is left at the program's default.
    mnuSeparateEssential->setChecked(separate);
    mnuSeparateEssential->setChecked(exStoredFlag(section, "SeparateEssentialData", separate ? 1 : 0));

    // A new object for each load, so that the sizes belong to this table and context. Forms
    // without a context name share "RowForm".
    m_objGridSetting = std::make_shared<clsGridSetting>();
    m_objGridSetting->Define(ds->Database()->GetDefaultINIFile(), {},
                             m_strContextName.isEmpty() ? QStringLiteral("RowForm") : m_strContextName);
    m_objGridSetting->setTableName(section);
}

// Maps a text to three states: "grid" or "GRID" gives vybTrue, "list" gives vybFalse, and "AUTO"
// or any unknown text gives vybDefault.
void frmDataFormEx::Impl::SetReferenceSearchHelpType(const QString &value, bool save)
{
    // All three are cleared first, so exactly one is checked at the end.
    for (ui::MenuItem *m : {mnuRefSearchHelpAuto, mnuRefSearchHelpGrid, mnuRefSearchHelpList}) m->setChecked(false);
    // Only the value is put in upper case, so the tags themselves must be upper case to match.
    const QString upper = value.toUpper();
    Kestrel_OptionBoolean help = vybDefault;
    if (upper == mnuRefSearchHelpGrid->Tag()) {
        mnuRefSearchHelpGrid->setChecked(true);
        help = vybTrue;
    } else if (upper == mnuRefSearchHelpList->Tag()) {
        mnuRefSearchHelpList->setChecked(true);
        help = vybFalse;
    } else {
        mnuRefSearchHelpAuto->setChecked(true);
    }
    cdpControls->setUseReferenceHelpGrid(help);
    // The value is stored as it was passed, not in upper case. m_objDS is used only here, so a
    // call without saving doesn't need it.
    if (save)
        vb::SaveSetting(kExOptionsApp, m_objDS->Table()->ObjectName(), QStringLiteral("ReferenceSearchHelpType"), value);
}

void frmDataFormEx::Impl::mnuRelativeBaseFilePath_Click()
{
    try {
        // Locked by the program, the folder is only shown.
        Kestrel_OptionBoolean change = clsKestrelForm::Implicit()->RelativeBaseFilePathLock() ? vybFalse : vybDefault;
        cdpControls->ValidateRelativeBaseFilePath(true, change);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
