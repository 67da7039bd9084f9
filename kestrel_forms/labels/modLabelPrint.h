#pragma once

// Label printing: label profiles (the sheet of labels of a table and the
// script `PrintLabel(ds, prn)` that draws one), the print run, the preview
// and the profile designer. Label profiles are looked up only once an entry
// object of the library has been created.
//
//     QString printer;                      // empty: the profile's, or the user's choice
//     int16_t rows = modLabelPrint::PrintLabels(form, articles, nullptr, false, {}, 0, true, nullptr, 1,
//                                               u"Quantita"_s, false, {}, printer, nullptr, {});
//
// The run keeps one page object between runs, so that runs which do not end
// the document fill one document; the first run that ends it releases it.
// The designer (frmLabelPrintSetting::EditSetting) opens its window over the
// given form, modal.

#include "com/Variant.h"

#include "definitions/itfDefTable.h"


#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class clsConnection;
class clsDatabase;
class clsDataSource;
class itfProgress;

namespace script {
class ScriptControl;
}

namespace kforms {
class clsLabelPrint;
}

namespace modLabelPrint {

/// Label profile lookups do nothing while False; the first entry object sets it.
bool LabelProfilesEnabled();
void setLabelProfilesEnabled(bool enabled);

/// The values of one label profile.
struct LabelProfile {
    float height = 0, width = 0, topMargin = 0, leftMargin = 0;
    int16_t columns = 0;
    bool landscape = false;
    QString script;
    float moduleHeight = 0;
};

/// Loads the profile of the data source's table (the one named so when a
/// name is given; the user picks one when several match). False when none
/// was loaded, and always while lookups are off.
bool LoadLabelProfile(std::shared_ptr<clsDataSource> &p_objDS, bool p_blnUnused, const QString &p_strLabelName,
                      LabelProfile &p_profile);
/// The names of the table's label profiles, or an empty value (always
/// while lookups are off).
com::Variant GetLabelProfileNames(const std::shared_ptr<clsDataSource> &p_objDS);
/// Runs the label print; its 16-bit result.
int16_t PrintLabels(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS, com::Variant *p_colBookmarks,
                    bool p_blnOnlySelected, const QString &p_strPrintParentTable, int16_t p_intSkipPaperLabels,
                    bool p_blnEndDocument, QObject *p_objPreviewForm, int32_t p_blnBaseQuantity,
                    const QString &p_strQuantityFieldName, bool p_blnUserConfirmation,
                    const QString &p_strDescriptionFieldName, QString &p_strUsePrinterName,
                    std::shared_ptr<itfProgress> p_objProgress, const QString &p_strLabelName);
/// Draws one line of labels of the current row (or of one the user picks,
/// with `p_blnChooseRow`) on the preview window, a picture surface or a
/// printer; True when every label was drawn, else the error text and line
/// say why.
bool PreviewLabel(const com::Variant &p_vntDevice, std::shared_ptr<clsDataSource> &p_objDS,
                  const LabelProfile &p_profile, bool p_blnChooseRow, QString &p_strRetMessage,
                  int32_t &p_nRetLine);
/// The same on the label preview window, shown modally after drawing.
bool PreviewLabel(QWidget *p_objDevice, std::shared_ptr<clsDataSource> &p_objDS, const LabelProfile &p_profile,
                  int32_t &p_nRetStatus, QString &p_strRetMessage);

/// The script engine of a run: the profile's script compiled once; none
/// after a failure, which has been shown.
std::shared_ptr<script::ScriptControl> CreateLabelScript(const QString &p_strScript);
/// Calls PrintLabel(ds, prn) on a prepared engine: the script's answer,
/// False after an error (shown).
bool RunPrintLabel(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<kforms::clsLabelPrint> &p_objLabel,
                   script::ScriptControl &p_objScript);
/// The same on an engine of its own; with `p_blnSilent` the error is only
/// handed back (its text with " (Linea VB: n)", and its line).
bool RunLabelScriptCode(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<kforms::clsLabelPrint> &p_objLabel,
                        const QString &p_strScript, bool p_blnSilent, QString &p_strErrText, int32_t &p_nErrLine);
/// The page object the runs share (nullptr between documents).
std::shared_ptr<kforms::clsLabelPrint> SharedLabelPrint();
/// Releases it, ending its document: at the program's end, and in tests.
void EndSharedLabelPrint();

} // namespace modLabelPrint

namespace kforms {

/// The label profile designer.
class frmLabelPrintSetting final {
public:
    void EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                     std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                     QString &p_strDefaultScript);
};

/// The label profile table "Stampe di Etichette": one row per source table
/// and profile name (unique index "Label").
class TabStampaEtichette final : public itfDefTable,
                                 public itfSetData,
                                 public std::enable_shared_from_this<TabStampaEtichette> {
public:
    /// The physical table's name, when not the class name.
    void setUseTableName(const QString &name) { m_useTableName = name; }
    QString UseTableName() const { return m_useTableName; }

    void DefineIdentity(clsDefTableIdentity &p_objIdentity) override;
    void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef) override;
    void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override;
    void OnNewRow(clsDataSource &p_objDS) override;
    bool HandlesReferenceUpdates() const override { return false; }

private:
    QString m_useTableName;
};

/// The label preview window ("Anteprima"): a white page the preview draws
/// one line of labels on; Esc closes it.
class frmLabelPreview;

} // namespace kforms
