#pragma once

// Label printing: label profiles (the page of labels of a table, drawn by
// a script), the label run, its preview and the profile designer. Label
// profiles are looked up only once an entry object of the library has been
// created. The profiles, the run, the preview and the designer come with
// the label printing itself: until then they say "not available yet"
// (error 113 of the forms library).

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
/// Draws the labels on the preview window; True when drawn, else the
/// message says why.
bool PreviewLabel(QWidget *p_objDevice, std::shared_ptr<clsDataSource> &p_objDS, const LabelProfile &p_profile,
                  int32_t &p_nRetStatus, QString &p_strRetMessage);

} // namespace modLabelPrint

namespace kforms {

/// The label profile designer.
class frmLabelPrintSetting final {
public:
    void EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                     std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                     QString &p_strDefaultScript);
};

/// The label profile table's definition; its declaration comes with the
/// label printing and says "not available yet" until then.
class TabStampaEtichette final : public itfDefTable {
public:
    /// The physical table's name, when not the class name.
    void setUseTableName(const QString &name) { m_useTableName = name; }
    QString UseTableName() const { return m_useTableName; }

    void DefineIdentity(clsDefTableIdentity &p_objIdentity) override;
    void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef) override;

private:
    QString m_useTableName;
};

} // namespace kforms
