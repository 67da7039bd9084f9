// The summary's profiles: named sets of its choices (X, Y, value, chart
// type and the grid's four print measures) per table in the per-user
// settings store, listed, named, saved, loaded and deleted from the bar at
// the top of the window. The default profile has no name and is listed as
// "< PREDEFINITO >"; the window reopens on the profile saved last.

#include "kestrel_forms/analysis/summary_p.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Variant.h"
#include "os/UserSettings.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <functional>

namespace kforms {

namespace {

// Joins and splits the stored names, the default profile being an empty element: the default,
// Vendite and Costi in that order are kept as "||Vendite||Costi".
const QString kNamesSeparator = QStringLiteral("||");
const QString kNew = QString::fromLatin1(kProfileNameNew);
const QString kDefault = QString::fromLatin1(kDefaultProfile);

/// The grid's print measures by their keys, in the order they are kept.
struct Measure {
    const char *key;
    float (vy::ctlVyBidimData::*get)() const;
    void (vy::ctlVyBidimData::*set)(float);
};
// Reading, saving and deleting all walk this table, so a measure added here is kept and removed
// with the others. A changed key no longer finds the values already stored under the old one.
const Measure kMeasures[] = {
    {"PrnColsWidth", &vy::ctlVyBidimData::PrnColsWidth, &vy::ctlVyBidimData::setPrnColsWidth},
    {"PrnRowsHeight", &vy::ctlVyBidimData::PrnRowsHeight, &vy::ctlVyBidimData::setPrnRowsHeight},
    {"PrnColsHeaderHeight", &vy::ctlVyBidimData::PrnColsHeaderHeight, &vy::ctlVyBidimData::setPrnColsHeaderHeight},
    {"PrnRowsHeaderWidth", &vy::ctlVyBidimData::PrnRowsHeaderWidth, &vy::ctlVyBidimData::setPrnRowsHeaderWidth},
};

/// A single-precision measure as the user's number format writes it.
QString measureText(float value) { return com::Variant(value).toString(); }

} // namespace

// The settings go under "_DEFAULT" when the data source has no database or the database gives an
// empty application name.
QString frmBiDimGridAndGraph::Impl::appName() const
{
    const std::shared_ptr<clsDatabase> db = m_objBaseDS->Database();
    const QString name = db ? db->AppName().toString() : QString();
    return name.isEmpty() ? QStringLiteral("_DEFAULT") : name;
}

// A profile's own section is this text with its name put straight after it: for the table Clienti,
// profile Vendite is kept in "BDimGridAndGraph_ClientiVendite". The default profile's name is
// empty, so its values lie in this section itself, beside ProfileName and ConfiguredProfileNames.
QString frmBiDimGridAndGraph::Impl::tableSection() const
{
    return QStringLiteral("BDimGridAndGraph_") + baseTable()->ObjectName();
}

// The disabled New button is itself the record that a name is being entered; there is no separate
// flag. Enabling or disabling cmdNew therefore changes how the text in the box is treated.
bool frmBiDimGridAndGraph::Impl::naming() const { return !cmdNew->isEnabled() && !m_blnOnlySelection; }

// An empty name asks for the profile saved last, while the default's list text becomes the empty
// name without that lookup. A caller that wants the default itself must therefore pass its list
// text, not an empty string.
void frmBiDimGridAndGraph::Impl::ReadGridProfile(QString &name, QString &x, QString &y, QString &value,
                                                 int16_t &graph, QString &names)
{
    const QString app = appName(), section = tableSection();
    if (name == kDefault) name.clear();
    else if (name.isEmpty()) name = vb::GetSetting(app, section, QStringLiteral("ProfileName"));
    names = vb::GetSetting(app, section, QStringLiteral("ConfiguredProfileNames"));
    const QString profile = section + name;
    try {
        x = vb::GetSetting(app, profile, QStringLiteral("X"));
        y = vb::GetSetting(app, profile, QStringLiteral("Y"));
        value = vb::GetSetting(app, profile, QStringLiteral("Value"));
        // Text that is no number raises here and skips the measures below: the graph keeps the
        // caller's value and the grid its present measures.
        graph = com::Variant(vb::GetSetting(app, profile, QStringLiteral("Graph"), QStringLiteral("1"))).toInteger();
        // A measure the profile lacks falls back to the one the grid has now, so loading such a
        // profile leaves that measure as it was.
        for (const Measure &m : kMeasures) {
            const QString text =
                vb::GetSetting(app, profile, QLatin1String(m.key), measureText((ctlBidimData->*m.get)()));
            (ctlBidimData->*m.set)(com::Variant(text).toSingle());
        }
    } catch (const com::ComError &) {
        // A stored value that is no number: what was read before it stands.
    }
}

void frmBiDimGridAndGraph::Impl::WriteGridProfile(QString name, const QString &x, const QString &y,
                                                  const QString &value, int16_t graph, const QString &names)
{
    // Refused before the first write, so the stored names and the profile saved last stay as they
    // were.
    if (name == kNew) {
        ui::MsgBox(QStringLiteral("La configurazione non è valida o incompleta."), ui::vbOKOnly);
        return;
    }
    if (name == kDefault) name.clear();
    const QString app = appName(), section = tableSection();
    vb::SaveSetting(app, section, QStringLiteral("ConfiguredProfileNames"), names);
    // Deletion comes in this way, by passing three empty fields; a save with no X, Y or value
    // chosen takes the same road. ProfileName is emptied as well, so the next window opens on the
    // default.
    if (x.isEmpty() && y.isEmpty() && value.isEmpty()) {
        // Nothing to keep: the profile's values go.
        vb::SaveSetting(app, section, QStringLiteral("ProfileName"), QString());
        if (!name.isEmpty()) {
            vb::DeleteSetting(app, section + name);
        } else {
            // The default's values go key by key, because deleting the whole section would also
            // take ProfileName and ConfiguredProfileNames, which every profile of the table
            // depends on.
            for (const char *key : {"X", "Y", "Value", "Graph"}) vb::DeleteSetting(app, section, QLatin1String(key));
            for (const Measure &m : kMeasures) vb::DeleteSetting(app, section, QLatin1String(m.key));
        }
        return;
    }
    // Makes this the profile that an empty name resolves to at the next read.
    vb::SaveSetting(app, section, QStringLiteral("ProfileName"), name);
    const QString profile = section + name;
    vb::SaveSetting(app, profile, QStringLiteral("X"), x);
    vb::SaveSetting(app, profile, QStringLiteral("Y"), y);
    vb::SaveSetting(app, profile, QStringLiteral("Value"), value);
    vb::SaveSetting(app, profile, QStringLiteral("Graph"), QString::number(graph));
    for (const Measure &m : kMeasures)
        vb::SaveSetting(app, profile, QLatin1String(m.key), measureText((ctlBidimData->*m.get)()));
}

// Reads the profile, fills the list if it is still empty, then passes the fields and chart type to
// the choosers. The name is resolved on the way, so afterwards m_strProfileName is empty for the
// default and never its list text.
void frmBiDimGridAndGraph::Impl::LoadGridProfile(const QString &name)
{
    // Setting the list, the choosers and the box can call back into the handlers here. While the
    // flag is up, loads, saves and commits return at once, so a half-loaded profile is neither
    // read again nor written.
    if (m_blnLoadingProfile) return;
    m_blnLoadingProfile = true;
    QString x, y, value;
    int16_t graph = 1;
    m_strProfileName = name;
    ReadGridProfile(m_strProfileName, x, y, value, graph, m_strConfiguredProfileNames);

    if (cboProfileSelection->ListCount() == 0) {
        // The list is made once, by the first load of the window's life; an
        // empty element (also the whole of an empty list) is the default.
        for (const QString &element : m_strConfiguredProfileNames.split(kNamesSeparator)) {
            if (m_blnOnlySelection && !m_strLockProfile.isEmpty() && element == m_strLockProfile) continue;
            cboProfileSelection->AddItem(element.isEmpty() ? kDefault : element);
        }
        const QString shown = m_strProfileName.isEmpty() ? kDefault : m_strProfileName;
        for (int i = 0; i < cboProfileSelection->ListCount(); ++i)
            if (cboProfileSelection->List(i) == shown) cboProfileSelection->setListIndex(i);
        // The profile saved last may not be in the list, for instance when it is the locked one
        // left out above; the first entry is then loaded in its place.
        if (cboProfileSelection->ListCount() > 0 && cboProfileSelection->ListIndex() < 0) {
            cboProfileSelection->setListIndex(0);
            // The list text is passed on as it stands: for the default it must not be emptied
            // first, or the read would look up the profile saved last again.
            m_strProfileName = cboProfileSelection->List(0);
            ReadGridProfile(m_strProfileName, x, y, value, graph, m_strConfiguredProfileNames);
        }
        if (cboProfileSelection->ListCount() == 0 && !m_blnOnlySelection) {
            cboProfileSelection->AddItem(kDefault);
            cboProfileSelection->setListIndex(0);
        }
    }

    q->SelectXField(x);
    q->SelectYField(y);
    q->SelectValueField(value);
    SetGraphType(graph);
    try {
        const QSignalBlocker quiet(cboProfileSelection);
        cboProfileSelection->setText(m_strProfileName == kNew ? QString() : m_strProfileName);
    } catch (const com::ComError &) {
        // The box shows what it can.
    }
    m_blnLoadingProfile = false;
}

// Rebuilds the stored names from the list in its present order, the reverse of the split in
// LoadGridProfile. Call it after the list has changed and before the names are written.
void frmBiDimGridAndGraph::Impl::JoinGridProfileNames()
{
    QStringList names;
    for (int i = 0; i < cboProfileSelection->ListCount(); ++i) {
        const QString entry = cboProfileSelection->List(i);
        names << (entry == kDefault ? QString() : entry);
    }
    m_strConfiguredProfileNames = names.join(kNamesSeparator);
}

void frmBiDimGridAndGraph::Impl::SaveGridProfile()
{
    if (m_blnLoadingProfile) return;
    // A new profile must be named first: the write refuses it and says so.
    if (m_strProfileName == kNew) return WriteGridProfile(kNew, {}, {}, {}, m_nGraphType, m_strConfiguredProfileNames);
    if (m_strProfileName == kDefault) m_strProfileName.clear();
    JoinGridProfileNames();
    WriteGridProfile(m_strProfileName, q->GetXFieldName(), q->GetYFieldName(), q->GetValueFieldName(), m_nGraphType,
                     m_strConfiguredProfileNames);
    SetProfileEntryMode(false);
}

// Entering with an entry selected loads the placeholder profile and clears the box. With nothing
// selected only the New button changes, and the choices stay as they are.
void frmBiDimGridAndGraph::Impl::SetProfileEntryMode(bool entering)
{
    cmdNew->setEnabled(!entering);
    if (entering && cboProfileSelection->ListIndex() >= 0) {
        LoadGridProfile(kNew);
        const QSignalBlocker quiet(cboProfileSelection);
        cboProfileSelection->setListIndex(-1);
        cboProfileSelection->setText(QString());
        cboProfileSelection->setFocus();
    }
}

// Takes the text of the box either as a profile to load or, while naming, as the name under which
// the present choices are saved.
void frmBiDimGridAndGraph::Impl::CommitGridProfileName()
{
    if (m_blnLoadingProfile) return;
    if (!naming() || m_blnOnlySelection) {
        LoadGridProfile(cboProfileSelection->Text());
        return;
    }
    const QString typed = cboProfileSelection->Text();
    if (typed.isEmpty()) return;
    // The separators at both ends make only whole names match: "Ven" is not found in
    // "||Vendite||", while "Vendite" is. This test minds case.
    if ((kNamesSeparator + m_strConfiguredProfileNames + kNamesSeparator).contains(kNamesSeparator + typed + kNamesSeparator)) {
        ui::MsgBox(QStringLiteral("Un profilo con stesso nome esiste già"), ui::vbOKOnly);
        LoadGridProfile(typed);
        return;
    }
    // A name differing from a listed one only in case passes the test above; it selects that entry
    // here, and no second one is added.
    int found = -1;
    for (int i = 0; i < cboProfileSelection->ListCount(); ++i)
        if (cboProfileSelection->List(i).compare(typed, Qt::CaseInsensitive) == 0) found = i;
    {
        // Kept silent because the click handler would load the selected entry's stored values over
        // the choices about to be saved.
        const QSignalBlocker quiet(cboProfileSelection);
        if (found >= 0) {
            cboProfileSelection->setListIndex(found);
        } else {
            cboProfileSelection->AddItem(typed);
            cboProfileSelection->setListIndex(cboProfileSelection->NewIndex());
        }
    }
    SetProfileEntryMode(false);
    // The placeholder name has to be replaced before the save, which would otherwise be refused.
    m_strProfileName = cboProfileSelection->Text();
    SaveGridProfile();
}

void frmBiDimGridAndGraph::Impl::cboProfileSelection_Change()
{
    if (!q->isVisible() || m_blnLoadingProfile) return;
    if (m_blnOnlySelection) {
        const int index = cboProfileSelection->ListIndex();
        const QString wanted = cboProfileSelection->ListCount() == 0 ? QString()
                                                                    : cboProfileSelection->List(index >= 0 ? index : 0);
        // Where profiles may only be selected, typed text is put back to the selected entry, or to
        // the first when none is selected.
        if (cboProfileSelection->Text() != wanted) {
            const QSignalBlocker quiet(cboProfileSelection);
            cboProfileSelection->setText(wanted);
        }
        return;
    }
    if (naming()) return;
    // Typing over a shown profile starts naming a new one with the choices as they are.
    QLineEdit *edit = cboProfileSelection->lineEdit();
    // Entering the naming mode may clear the box, so the typed text is taken beforehand and put
    // back with the cursor after its last letter.
    const QString typed = cboProfileSelection->Text();
    SetProfileEntryMode(true);
    const QSignalBlocker quiet(cboProfileSelection);
    cboProfileSelection->setText(typed);
    if (edit) edit->setCursorPosition(int(typed.size()));
}

void frmBiDimGridAndGraph::Impl::cboProfileSelection_Click()
{
    if (m_blnOnlySelection) {
        LoadGridProfile(cboProfileSelection->Text());
    } else {
        if (m_blnLoadingProfile) return;
        // Naming must end first: the commit then loads the picked entry instead of taking its text
        // for a new name.
        SetProfileEntryMode(false);
        CommitGridProfileName();
    }
    // Compared after the load, which has resolved the name. An empty lock means none; without the
    // first test it would match the default profile's empty name.
    if (!m_strLockProfile.isEmpty() && m_strLockProfile == m_strProfileName) cmdDeleteProfile->setEnabled(false);
}

void frmBiDimGridAndGraph::Impl::cmdDeleteProfile_Click()
{
    // While a name is being entered, the button cancels the entry and deletes nothing from the
    // store.
    if (naming()) {
        if (ui::MsgBox(QStringLiteral("Annullare l'inserimento ?"), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        SetProfileEntryMode(false);
        if (cboProfileSelection->ListCount() > 0) cboProfileSelection->setListIndex(0);
        cboProfileSelection->setFocus();
        return;
    }
    const int index = cboProfileSelection->ListIndex();
    if (index < 0) return;
    const QString entry = cboProfileSelection->List(index);
    if (ui::MsgBox(QStringLiteral("Confermi l'eliminazione del profilo <") + entry
                       + QStringLiteral("> dalla configurazione Archivi ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    {
        // Silent, so that removing the entry does not load another profile before the store has
        // been brought up to date.
        const QSignalBlocker quiet(cboProfileSelection);
        cboProfileSelection->RemoveItem(index);
        cboProfileSelection->setListIndex(-1);
    }
    // The names are joined and written before another entry is selected, because loading that
    // entry reads them back from the store.
    JoinGridProfileNames();
    WriteGridProfile(entry, {}, {}, {}, m_nGraphType, m_strConfiguredProfileNames);
    // With the last profile gone the window goes straight to naming a new one, keeping the choices
    // on show.
    if (cboProfileSelection->ListCount() == 0) SetProfileEntryMode(true);
    else cboProfileSelection->setListIndex(0);
    cboProfileSelection->setFocus();
}

} // namespace kforms
