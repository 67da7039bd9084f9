// The entry object's doors to custom reports, label printing, card devices
// and the parameter form. The windows these keep are one per library and
// stay loaded between calls.

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/services_p.h"

#include "kestrel_forms/common/NotAvailable.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/devices/magnetic/frmMagneticDev.h"
#include "kestrel_forms/devices/magnetic/frmMagneticOptions.h"
#include "kestrel_forms/devices/magnetic/modMagneticDev.h"
#include "kestrel_forms/labels/frmLabelPreview.h"
#include "kestrel_forms/labels/modLabelPrint.h"
#include "kestrel_forms/paramform/frmModuleForm.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include "database/clsDefTables.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace kforms {

namespace {

using services::keptWindow;
using services::parentWindow;

// The profile designers, kept as the windows are.
template <class D>
D &keptDesigner()
{
    static D designer;
    return designer;
}

struct LibraryState {
    bool cardParametersLoaded = false;
    QPointer<frmModuleForm> paramForm;
};

// The report profile table's class is the program's: until the program has
// handed over its maker there is nothing to add.
void addReportProfilesTable(clsDefTables &tables, const QString &tableName, const QString &member)
{
    auto table = ReportProfilesTable::Create(tableName);
    if (!table) raiseNotAvailable(QStringLiteral("clsKestrelForm"), member);
    tables.Add(table);
}

LibraryState &library()
{
    static LibraryState state;
    return state;
}

void loadCardParameters()
{
    if (library().cardParametersLoaded) return;
    modMagneticDev::LoadMagneticDevParam();
    library().cardParametersLoaded = true;
}

// Unloads the parameter form, so that the next one starts without fields.
void clearParamForm()
{
    if (QPointer<frmModuleForm> &form = library().paramForm) {
        if (form->isLoaded()) form->Unload();
        delete form.data();
    }
}

frmModuleForm &paramForm()
{
    QPointer<frmModuleForm> &form = library().paramForm;
    if (!form) form = new frmModuleForm();
    return *form;
}

bool printReport(QObject *parent, std::shared_ptr<clsDataSource> &ds, const QString &referenceName, QString &reportName,
                 int32_t maxRow, bool preview, int16_t copies, const QString &noteField, com::Variant *bookmarks,
                 const QString &context, const QString &printedFlag, std::shared_ptr<itfProgress> progress,
                 QString &defaultPrinter, bool fullScreen)
{
    return modCustomReport::PrintCustomReport(parentWindow(parent), ds, nullptr, referenceName, reportName, maxRow,
                                              preview, copies, noteField, bookmarks, context, printedFlag,
                                              std::move(progress), !context.isEmpty(), defaultPrinter, fullScreen);
}

} // namespace

// ---- custom reports

bool clsKestrelForm::ReportExist(std::shared_ptr<clsDataSource> &p_objDSReports, const QString &p_strContextName,
                                 const QString &p_strReportName)
{
    return modCustomReport::FindReportProfiles(p_objDSReports, p_strContextName, p_strReportName,
                                               !p_strContextName.isEmpty(), nullptr, nullptr, nullptr);
}

bool clsKestrelForm::ReportPrint(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                                 const QString &p_strReferenceName, const QString &p_strReportName, int32_t p_nMaxRow,
                                 bool p_blnPreview, int16_t p_nCopyNum, const QString &p_strFieldName_Note,
                                 com::Variant *p_colBookmarks, const QString &p_strContextName,
                                 const QString &p_strPrintedFlagFieldName, std::shared_ptr<itfProgress> p_objProgress)
{
    QString reportName = p_strReportName; // the run may change it; the caller's never does
    QString noPrinter;
    return printReport(p_objParentForm, p_objDS, p_strReferenceName, reportName, p_nMaxRow, p_blnPreview, p_nCopyNum,
                       p_strFieldName_Note, p_colBookmarks, p_strContextName, p_strPrintedFlagFieldName,
                       std::move(p_objProgress), noPrinter, false);
}

bool clsKestrelForm::ReportPrintEx(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                                   const QString &p_strReferenceName, QString &p_strReportName, int32_t p_nMaxRow,
                                   bool p_blnPreview, int16_t p_nCopyNum, const QString &p_strFieldName_Note,
                                   com::Variant *p_colBookmarks, const QString &p_strContextName,
                                   const QString &p_strPrintedFlagFieldName, QString *p_strDefaultPrinter,
                                   std::shared_ptr<itfProgress> p_objProgress)
{
    QString noPrinter;
    return printReport(p_objParentForm, p_objDS, p_strReferenceName, p_strReportName, p_nMaxRow, p_blnPreview,
                       p_nCopyNum, p_strFieldName_Note, p_colBookmarks, p_strContextName, p_strPrintedFlagFieldName,
                       std::move(p_objProgress), p_strDefaultPrinter ? *p_strDefaultPrinter : noPrinter, false);
}

bool clsKestrelForm::ReportPreview(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                                   const QString &p_strReferenceName, QString &p_strReportName, int32_t p_nMaxRow,
                                   bool p_blnForceFullScreen, const QString &p_strFieldName_Note,
                                   com::Variant *p_colBookmarks, const QString &p_strContextName,
                                   const QString &p_strPrintedFlagFieldName, std::shared_ptr<itfProgress> p_objProgress)
{
    QString noPrinter;
    return printReport(p_objParentForm, p_objDS, p_strReferenceName, p_strReportName, p_nMaxRow, true, 0,
                       p_strFieldName_Note, p_colBookmarks, p_strContextName, p_strPrintedFlagFieldName,
                       std::move(p_objProgress), noPrinter, p_blnForceFullScreen);
}

void clsKestrelForm::ReportEditSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm,
                                        const QString &p_strOnlyTableList, bool p_blnIncludeReference,
                                        bool p_blnRequiredNote, const QString &p_strContextNameList)
{
    QString tables = p_strOnlyTableList, contexts = p_strContextNameList;
    bool includeReference = p_blnIncludeReference, requiredNote = p_blnRequiredNote;
    frmCustomReportSetting::instance().EditSetting(parentWindow(p_objParentForm), p_objDSProfiles->Database(),
                                                       p_objDSProfiles->Connection(), tables, includeReference,
                                                       requiredNote, contexts);
}

void clsKestrelForm::ReportEdtSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm,
                                       const QString &p_strOnlyTableList, bool p_blnIncludeReference,
                                       bool p_blnRequiredNote, const QString &p_strContextNameList)
{
    ReportEditSettings(p_objDSProfiles, p_objParentForm, p_strOnlyTableList, p_blnIncludeReference, p_blnRequiredNote,
                       p_strContextNameList);
}

void clsKestrelForm::ReportAddProfilesTable(std::shared_ptr<clsDefTables> &p_objTables)
{
    addReportProfilesTable(*p_objTables, {}, QStringLiteral("ReportAddProfilesTable"));
}

void clsKestrelForm::ReportAddProfilesTableEx(std::shared_ptr<clsDefTables> &p_objTables, const QString &p_strTableName)
{
    addReportProfilesTable(*p_objTables, p_strTableName, QStringLiteral("ReportAddProfilesTableEx"));
}

// ---- label printing

int16_t clsKestrelForm::LabelPrint(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                                   com::Variant *p_colBookmarks, bool p_blnOnlySelected,
                                   const QString &p_strPrintParentTable, int16_t p_intSkipPaperLabels,
                                   bool p_blnEndDocument, QObject *p_objPreviewForm, int32_t p_blnBaseQuantity,
                                   const QString &p_strQuantityFieldName, bool p_blnUserConfirmation,
                                   const QString &p_strDescriptionFieldName, QString *p_strUsePrinterName,
                                   std::shared_ptr<itfProgress> p_objProgress)
{
    return LabelPrintEx(p_objDS, p_objParentForm, p_colBookmarks, p_blnOnlySelected, p_strPrintParentTable,
                        p_intSkipPaperLabels, p_blnEndDocument, p_objPreviewForm, p_blnBaseQuantity,
                        p_strQuantityFieldName, p_blnUserConfirmation, p_strDescriptionFieldName, p_strUsePrinterName,
                        std::move(p_objProgress), {});
}

int16_t clsKestrelForm::LabelPrintEx(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                                     com::Variant *p_colBookmarks, bool p_blnOnlySelected,
                                     const QString &p_strPrintParentTable, int16_t p_intSkipPaperLabels,
                                     bool p_blnEndDocument, QObject *p_objPreviewForm, int32_t p_blnBaseQuantity,
                                     const QString &p_strQuantityFieldName, bool p_blnUserConfirmation,
                                     const QString &p_strDescriptionFieldName, QString *p_strUsePrinterName,
                                     std::shared_ptr<itfProgress> p_objProgress, const QString &p_strLabelName)
{
    QString noPrinter;
    return modLabelPrint::PrintLabels(parentWindow(p_objParentForm), p_objDS, p_colBookmarks, p_blnOnlySelected,
                                      p_strPrintParentTable, p_intSkipPaperLabels, p_blnEndDocument, p_objPreviewForm,
                                      p_blnBaseQuantity, p_strQuantityFieldName, p_blnUserConfirmation,
                                      p_strDescriptionFieldName, p_strUsePrinterName ? *p_strUsePrinterName : noPrinter,
                                      std::move(p_objProgress), p_strLabelName);
}

bool clsKestrelForm::LabelPreview(std::shared_ptr<clsDataSource> &p_objDS, QObject *, const QString &p_strLabelName,
                                  const QString &)
{
    modLabelPrint::LabelProfile profile;
    if (!modLabelPrint::LoadLabelProfile(p_objDS, false, p_strLabelName, profile)) return false;
    int32_t status = 0;
    QString message;
    if (modLabelPrint::PreviewLabel(&keptWindow<frmLabelPreview>(), p_objDS, profile, status, message)) return true;
    ui::MsgBox(message, ui::vbOKOnly);
    return false;
}

void clsKestrelForm::LabelEditSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm,
                                       QString *p_strOnlyTableList, QString *p_strDefaultScript)
{
    QString tables, script;
    keptDesigner<frmLabelPrintSetting>().EditSetting(
        parentWindow(p_objParentForm), p_objDSProfiles->Database(), p_objDSProfiles->Connection(),
        p_strOnlyTableList ? *p_strOnlyTableList : tables, p_strDefaultScript ? *p_strDefaultScript : script);
}

bool clsKestrelForm::LabelExist(std::shared_ptr<clsDataSource> &p_objDSProfiles, const QString &p_strTableName)
{
    return LabelExistEx(p_objDSProfiles, p_strTableName);
}

// The lookup takes the profiles' own table: the table name has nothing to
// select (the lookup's flag that it would become is not read).
bool clsKestrelForm::LabelExistEx(std::shared_ptr<clsDataSource> &p_objDSProfiles, const QString &,
                                  const QString &p_strLabelName)
{
    modLabelPrint::LabelProfile profile;
    return modLabelPrint::LoadLabelProfile(p_objDSProfiles, false, p_strLabelName, profile);
}

com::Variant clsKestrelForm::LabelNames(std::shared_ptr<clsDataSource> &p_objDSProfiles)
{
    return modLabelPrint::GetLabelProfileNames(p_objDSProfiles);
}

void clsKestrelForm::LabelAddProfilesTable(std::shared_ptr<clsDefTables> &p_objTables)
{
    LabelAddProfilesTableEx(p_objTables, {});
}

void clsKestrelForm::LabelAddProfilesTableEx(std::shared_ptr<clsDefTables> &p_objTables, const QString &p_strTableName)
{
    auto table = std::make_shared<TabStampaEtichette>();
    if (!p_strTableName.isEmpty()) table->setUseTableName(p_strTableName);
    p_objTables->Add(table);
}

// ---- card devices

void clsKestrelForm::CardDeviceEditSettings(QObject *p_objParentForm)
{
    loadCardParameters();
    modForm::ShowFormSafe(&keptWindow<frmMagneticOptions>(), parentWindow(p_objParentForm), false);
}

QString clsKestrelForm::CardDeviceRead(const QString &p_strRequiredCodePrefix, bool p_blnCrypt,
                                       const std::variant<QObject *, QString> &p_objParentForm)
{
    loadCardParameters();
    QString message;
    QWidget *owner = nullptr;
    if (const auto *text = std::get_if<QString>(&p_objParentForm))
        message = *text;
    else
        owner = parentWindow(std::get<QObject *>(p_objParentForm));
    constexpr int32_t kConfiguredReader = -2;
    return keptWindow<frmMagneticDev>().ReadCode(owner, p_strRequiredCodePrefix, p_blnCrypt, kConfiguredReader, message);
}

bool clsKestrelForm::CardDeviceWrite(const QString &p_strCode, const QString &p_strCodePrefix,
                                     const QString &p_strPoints, bool p_blnCrypt, QObject *p_objParentForm)
{
    loadCardParameters();
    constexpr int32_t kLevelToWrite = 1;
    return keptWindow<frmMagneticDev>().WriteCode(parentWindow(p_objParentForm), p_strCode, p_strCodePrefix,
                                                  p_strPoints, p_blnCrypt, kLevelToWrite);
}

// ---- the parameter form

void clsKestrelForm::ParamFormAdd(const QString &p_strFieldName, int16_t p_nType)
{
    paramForm().AddField(p_strFieldName, p_nType, true, com::Variant::missing());
}

QObject *clsKestrelForm::ParamFormAddEx(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired,
                                        const com::Variant &p_vntDefaultValue)
{
    return paramForm().AddField(p_strFieldName, p_nType, p_blnRequired, p_vntDefaultValue);
}

void clsKestrelForm::ParamFormClear() { clearParamForm(); }

com::Variant clsKestrelForm::ParamFormShow(const QString &p_strTitle, bool p_blnShowKeys, QObject **p_objParentForm,
                                           bool p_blnModeless, int32_t p_nYPos, int32_t p_nXPos, int32_t, int32_t)
{
    struct UnloadAtEnd {
        ~UnloadAtEnd() { clearParamForm(); }
    } unloadAtEnd;
    frmModuleForm &form = paramForm();
    const bool placed = p_nXPos >= 0 && p_nYPos >= 0;
    if (placed) form.Move(p_nXPos, p_nYPos);
    QObject *none = nullptr;
    QObject *&parent = p_objParentForm ? *p_objParentForm : none;
    com::Variant values;
    if (form.ShowModuleForm(QString(), p_strTitle, p_blnShowKeys, parent, p_blnModeless, !placed))
        values = form.GetValues();
    return values;
}

QString clsKestrelForm::ParamFormConstTypes(bool p_blnHelpSupport, bool p_blnExtended)
{
    QString types;
    if (p_blnHelpSupport) types = QStringLiteral("0|< INTESTAZIONE >|1|< Aiuto campo precedente >|");
    types += QStringLiteral("2|Testo (alfanumerico)|3|Testo solo "
                            "maiuscole|4|Testo solo minuscole|5|Numero (intero)"
                            "|6|Numero (decimale)|7|Importo|8|Data|9|[ SELEZIONE "
                            "SINGOLA ]|10|- Voce di selezione"
                            "|11|- Voce di sel. (default)");
    if (p_blnExtended)
        types += QStringLiteral("|12|[ SELEZIONE MULTIPLA ]|13|[ SELEZIONE ALLEGATO FILE/S]"
                                "|14|Testo multilinea (3 linee)|15|Testo multilinea (5 linee)"
                                "|16|Testo multilinea (8 linee)|17|[ SELEZIONE ALLEGATO "
                                "IMMAGINE/I]|18|Orario"
                                "|19|[ GRIGLIA DATI ]");
    return types;
}

} // namespace kforms
