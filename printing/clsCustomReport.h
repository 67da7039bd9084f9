#pragma once

// The report page object: every hook of a report profile's script draws
// through it (the script's `prn`). It keeps the profile's layout - a module
// of given height and width repeated in columns across a sheet and down it,
// with a detail-rows area inside each module - the current module, row and
// position, and sends each drawing call to its target: a printer, preview
// pages handed out by a preview window, a picture surface handed in, or a
// spreadsheet sheet.
//
//     auto prn = std::make_shared<printing::clsCustomReport>();
//     prn->SetParameter(u"Ufficio"_s, 0, 0, 5, 5, 1, 6, 40, 240, {}, 0, script, false, {}, {}, u"Arial"_s);
//     prn->RowPrinting(true);
//     prn->NewReportRow();
//     prn->TxtOut(0, 10, u"Totale"_s);      // millimetres, vertical first, from the row's origin
//     prn->EndReports();                      // the print job ends
//
// Units are millimetres in single precision and every position gives the
// vertical coordinate first. Failures raise com::ComError: the program's
// message error (80047FF3 hex) for "Nessuna stampante configurata." and the
// vertical text, 91 for a missing target, 438 for drawing on a sheet.

#include "printing/ReportSurface.h"

#include "com/Dispatchable.h"
#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace printing {

class ScriptVariables;

class clsCustomReport final : public com::Dispatchable<clsCustomReport> {
public:
    static const com::DispatchTable<clsCustomReport> &dispatchTable();

    clsCustomReport();
    ~clsCustomReport() override;   // runs EndReports
    clsCustomReport(const clsCustomReport &) = delete;
    clsCustomReport &operator=(const clsCustomReport &) = delete;

    // Set-up and targets.
    /// `device`: a printer name, "\ [ Microsoft Excel ]" or "\ [ Open Office
    /// Calc ]", a picture surface (type name with PICTURE or IMAGE) or the
    /// preview window (any other object).
    void SetParameter(const com::Variant &device, float height, float width, float top, float left,
                      int16_t columns, float rowsDim, float rowsTop, float rowsBottom, const QString &backImageFile,
                      float bottomImageBorder, const QString &vbScript, bool horizontal, const QString &groupName,
                      const QString &previewPrinter, const QString &defaultFontName);
    void ChangePrinter(const QString &p_strDeviceName);
    void InitializeVars();
    void EndReports();

    // Text (the widest line, the width).
    float TxtOut(float nY, float nX, const QString &text, float nWrapLen = 0, bool bMantainOriginalWrap = false,
                 float nMaxWrapHeight = 0, bool bCenter = false);
    float TxtOutC(float nY, const QString &text, float nWrapLen = 0, bool bMantainOriginalWrap = false,
                  float nMaxWrapHeight = 0);
    float TxtOutR(float nY, float nEndX, const QString &text);
    float TxtOutV(float nY, float nX, const QString &text, bool bDownToUp, bool bBaseToLastChar);

    // Drawing.
    void BoxOut(float nY, float nX, float nDimY, float nDimX, bool bFill, bool bShadow);
    void CircleOut(float nY, float nX, float nRadius, bool bFill);
    void LineOut(float nY, float nX, float nToY, float nToX);
    void ImageOut(const QString &sFile, float nY, float nX, float nDimY, float nDimX, bool bStretch);
    void LoadBackImage();
    float Barcode128bOut(float nY, float nX, float barHeight, float p_sngBaseBarDimX, const QString &sCode,
                         bool p_bUseOldPositioning = false);
    float BarcodeEANOut(float nY, float nX, float barHeight, float p_sngBaseBarDimX, const QString &sCode,
                        bool p_bUseOldPositioning = false);
    void PrintObject(const QString &sClassProgrID, const QString &p_strFileNameSetting,
                     const QString &p_strPrintMethod);
    QString DefaultImagesBasePath() const { return m_imagesBasePath; }
    void setDefaultImagesBasePath(const QString &path);

    // Modules and rows.
    void NextReportModule();
    void NextReport() { NextReportModule(); }
    void NewReportRow();
    void NewRow() { NewReportRow(); }
    void RestartRows();
    void RowEnd();
    bool RowPrinting() const { return m_rowPrinting; }
    void setRowPrinting(bool p_blnRowPrinting) { m_rowPrinting = p_blnRowPrinting; }
    float CurX() const;
    float CurY() const;
    void setCurY(float p_nNewPos);
    float RowY(bool bAbsolute = false) const;
    bool LastRow() const;
    float AvailableRowDim() const;
    float AvailableRows() const;
    bool ValidateRowDim() const;
    float AvailableRowDimNext() const;
    float AvailableRowsNext() const;
    bool ValidateRowDimNext() const;
    int16_t ReportModuleCount() const { return m_moduleCount; }
    int16_t ReportCount() const { return m_moduleCount; }
    bool ReportModuleIsEmpty() const { return !m_moduleHasOutput; }
    bool IgnoreNextNewRow() const { return m_ignoreNextNewRow; }
    void setIgnoreNextNewRow(bool p_blnIgnore) { m_ignoreNextNewRow = p_blnIgnore; }
    int16_t CopyNumber() const { return m_copyNumber; }
    void setCopyNumber(int16_t p_nCopy);
    float RowDim() const { return m_rowDim; }
    float RowDimCur() const { return m_rowDimCur; }
    void setRowDimCur(float p_sngNewDim) { m_rowDimCur = p_sngNewDim; }
    float RowDimText() const { return m_rowDimText; }

    // Fonts and colour.
    void SetFont(int16_t p_intSize, bool p_blnBold, bool p_blnItalic, const QString &p_strFontName,
                 bool p_blnUnderline);
    QString DefaultFontName() const { return m_defaultFontName; }
    void setDefaultFontName(const QString &name);
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    int16_t FontSize() const;
    void setFontSize(int16_t points);
    QString FontName() const;
    void setFontName(const QString &name);
    int32_t Color() const { return int32_t(m_color); }
    void setColor(int32_t p_lngColor);

    // Layout and state read back.
    QString BackImageFile() const { return m_backImageFile; }
    bool hasBackImage() const { return m_backImageLoaded; }
    bool Preview() const;
    float ReportHeight() const { return m_reportHeight; }
    float ReportWidth() const { return m_reportWidth; }
    float ReportRowsTop() const { return m_rowsTop; }
    float ReportRowsBottom() const { return m_rowsBottom; }
    void setReportRowsBottom(float p_sngPos);
    bool HorizontalOrientation() const { return m_horizontal; }
    void setHorizontalOrientation(bool p_blnHoriz);
    bool MarkOutputAreas() const { return m_markOutputAreas; }
    void setMarkOutputAreas(bool p_blnMark) { m_markOutputAreas = p_blnMark; }
    bool IISCompatibility() const { return m_iisCompatibility; }
    void setIISCompatibility(bool p_blnCompat) { m_iisCompatibility = p_blnCompat; }
    QString ExternalAppType() const { return m_appKind; }
    com::DispatchPtr ExternalAppObject() const;
    com::DispatchPtr DirectObject() const { return m_target; }
    const ReportSurfacePtr &target() const { return m_target; }
    QString Platform() const { return QStringLiteral("WINDOWS"); }

    // Script variables and context.
    com::Variant Vars(const com::Variant &p_vntItem) const;
    /// Vars, Nums and Strs let: the same store.
    void setVars(const com::Variant &p_vntItem, const com::Variant &vNewValue);
    com::Variant Nums(const com::Variant &p_vntItem) const;
    com::Variant Strs(const com::Variant &p_vntItem) const;
    int16_t VarsCount() const;
    void ResetVars();
    bool IgnoreNextDataRow() const { return m_ignoreNextDataRow; }
    void setIgnoreNextDataRow(bool p_blnIgnore) { m_ignoreNextDataRow = p_blnIgnore; }
    bool TotalModulePrinted() const { return m_totalModulePrinted; }
    void setTotalModulePrinted(bool p_blnPrinted) { m_totalModulePrinted = p_blnPrinted; }
    QString VBScript() const { return m_vbScript; }
    QString DataReferenceName() const { return m_dataReferenceName; }
    void SetDataReferenceName(const QString &name) { m_dataReferenceName = name; }
    QString ReportGroupName() const { return m_groupName; }
    void setReportGroupName(const QString &name) { m_groupName = name; }
    QString ContextName() const { return m_contextName; }
    void setContextName(const QString &p_strContextName) { m_contextName = p_strContextName; }

private:
    friend class CustomReportText;
    bool usesSheet() const { return !m_appKind.isEmpty(); }
    ReportSurface &surface() const;
    void BeginModuleOutput();
    void CommitPreviewPage();
    void SizeOutputSurface(bool wholePage);
    void setWholePage();
    void measuringPaper(double &width, double &height, bool &turned) const;
    void chooseTarget(const com::Variant &device);
    float fontScale() const;
    [[noreturn]] void raiseMessage(const QString &text) const;

    // Layout.
    float m_reportHeight = 0, m_reportWidth = 0, m_top = 0, m_left = 0;
    int16_t m_columns = 1;
    float m_rowDim = 0, m_rowsTop = 0, m_rowsBottom = 0, m_bottomImageBorder = 0;
    QString m_backImageFile, m_vbScript, m_groupName, m_previewPrinter, m_defaultFontName;
    bool m_horizontal = false;
    bool m_heightFromDevice = false, m_widthFromDevice = false;
    bool m_backImageLoaded = false;
    QString m_backImagePath;

    // Target.
    ReportSurfacePtr m_target;
    double m_handedWidth = 0, m_handedHeight = 0;   // a picture's size as handed in
    com::DispatchPtr m_previewWindow;
    com::DispatchPtr m_application;
    QString m_appKind;

    // Position.
    float m_moduleX = 0, m_moduleY = 0, m_rowOffset = 0;
    int16_t m_columnIndex = 0, m_moduleCount = 0;
    float m_rowDimCur = 0, m_rowDimText = 0;
    bool m_rowPrinting = false, m_moduleHasOutput = false, m_ignoreNextNewRow = false;
    bool m_ignoreNextDataRow = false, m_totalModulePrinted = false, m_markOutputAreas = false;
    bool m_iisCompatibility = false;
    int16_t m_copyNumber = 0;
    uint32_t m_color = 0;
    std::unique_ptr<ScriptVariables> m_vars;

    // Context.
    QString m_imagesBasePath, m_dataReferenceName, m_contextName;
};

} // namespace printing
