#pragma once

// The label page object: a sheet of equal labels that a label script
// draws on (the script's `prn`), one label at a time. The sheet has a top
// and a left margin, labels side by side in columns and rows down the page
// until the next row would not fit, when a new page (or continuous-form
// module) starts. Positions are millimetres from the current label's
// top-left corner, the vertical one first.
//
//     auto prn = std::make_shared<kforms::clsLabelPrint>();
//     prn->SetParameter(com::Variant(u"Ufficio"_s), 37, 70, 10, 10, 3);
//     prn->TxtOut(2, 2, u"Vite 4x20"_s);
//     prn->BarcodeEANOut(10, 2, 12, 0.33f, u"8001234567890"_s);
//     prn->NextLabel();
//     prn->EndLabels();        // with automatic end, the printer's job ends
//
// The device is the printer of a name, a picture surface or the label
// preview window's surface (printing::ReportSurface). Failures raise
// com::ComError: the program's message error (80047FF3 hex) for "Nessuna
// stampante configurata." and the image and outside-object messages, 5
// for a bad EAN code, 6 for counters and texts past 16 bits.

#include "printing/ReportSurface.h"

#include "com/Dispatchable.h"
#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace printing {
class ScriptVariables;
}

namespace kforms {

class clsLabelPrint final : public com::Dispatchable<clsLabelPrint> {
public:
    static const com::DispatchTable<clsLabelPrint> &dispatchTable();

    clsLabelPrint();
    ~clsLabelPrint() override;   // runs EndLabels
    clsLabelPrint(const clsLabelPrint &) = delete;
    clsLabelPrint &operator=(const clsLabelPrint &) = delete;

    void SetParameter(const com::Variant &p_vntDevice, float p_sngLabelHeight = 0, float p_sngLabelWidth = 0,
                      float p_sngLabelTop = 0, float p_sngLabelLeft = 0, int16_t p_intModuleColumns = 0,
                      bool p_blnAutoEndDocument = true, bool p_blnHorizontalOrientation = false,
                      float p_sngForceModuleHeight = 0, const QString &p_strDefaultPrinter = {});

    // Text: the widest line (TxtOut, TxtOutC) or the text's width.
    float TxtOut(float p_sngPosY, float p_sngPosX, const QString &p_strText, float p_sngWrapLen = 0,
                 bool p_blnMantainOriginalWrap = false, float p_sngMaxWrapHeight = 0, bool p_blnCenter = false);
    float TxtOutR(float p_sngPosY, float p_sngEndPosX, const QString &p_strText);
    float TxtOutC(float p_sngPosY, const QString &p_strText, float p_sngWrapLen = 0,
                  bool p_blnMantainOriginalWrap = false, float p_sngMaxWrapHeight = 0);
    float TxtOutV(float p_sngPosY, float p_sngPosX, const QString &p_strText, bool p_bDownToUp = false,
                  bool p_bBaseToLastChar = false);

    // Drawing.
    void BoxOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngDimX, bool p_blnFill = false,
                bool p_blnShadow = false);
    void CircleOut(float p_sngPosY, float p_sngPosX, float p_sngRadius, bool p_blnFill = false);
    void LineOut(float p_sngPosY, float p_sngPosX, float p_sngToPosY, float p_sngToPosX);
    void ImageOut(const com::Variant &p_vntImage, float p_sngPosY, float p_sngPosX, float p_sngDimY = 0,
                  float p_sngDimX = 0, bool p_blnStretch = true);
    float Barcode128bOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngBaseBarDimX,
                         const QString &p_strCode);
    float BarcodeEANOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngBaseBarDimX,
                        const QString &p_strCode);
    void SetFont(int16_t p_intSize, bool p_blnBold = false, bool p_blnItalic = false,
                 const QString &p_strFontName = {}, bool p_blnUnderline = false);
    /// Shows an outside object in the object view window and prints it.
    void PrintObject(const QString &p_strClassProgrID, const QString &p_strFileNameSetting,
                     const QString &p_strPrintMethod = {});

    // The sequence of labels.
    void NextLabel();
    void ForceEndDocument();
    void EndLabels();
    int16_t PageLabelCount() const { return m_intPageLabelCount; }
    int32_t Color() const { return m_lngColor; }
    void setColor(int32_t p_lngColor);
    bool IgnoreLabel() const { return m_blnIgnoreLabel; }
    void setIgnoreLabel(bool p_blnValue) { m_blnIgnoreLabel = p_blnValue; }
    bool Preview() const;
    float CurPosTextY() const { return m_sngCurPosTextY; }
    int16_t CopyCount() const { return m_intCopyCount; }
    void setCopyCount(int16_t p_nValue) { m_intCopyCount = p_nValue; }
    int16_t NextCopy();
    bool IISCompatibility() const { return m_blnIISCompatibility; }
    void setIISCompatibility(bool p_blnCompat) { m_blnIISCompatibility = p_blnCompat; }

    // Script variables.
    com::Variant Vars(const com::Variant &p_vntItem) const;
    /// Vars, Nums and Strs let: the same store.
    void setVars(const com::Variant &p_vntItem, const com::Variant &vNewValue);
    com::Variant Nums(const com::Variant &p_vntItem) const;
    com::Variant Strs(const com::Variant &p_vntItem) const;
    int16_t VarsCount() const;
    void ResetVars();

    // Read back by the run, the preview and tests.
    const printing::ReportSurfacePtr &device() const { return m_objDevice; }
    float LabelPosX() const { return m_sngLabelPosX; }
    float LabelPosY() const { return m_sngLabelPosY; }
    float LabelHeight() const { return m_sngLabelHeight; }
    float LabelWidth() const { return m_sngLabelWidth; }
    float PageHeight() const { return m_sngPageHeight; }
    float PageWidth() const { return m_sngPageWidth; }
    int16_t Column() const { return m_intColumn; }
    int16_t ModuleColumns() const { return m_intModuleColumns; }

private:
    friend class LabelText;
    // The members with optional arguments as scripts call them (an
    // argument left out arrives empty and takes its default).
    using OptF = std::optional<float>;
    using OptB = std::optional<bool>;
    using OptS = std::optional<QString>;
    void scriptSetParameter(com::Variant device, OptF height, OptF width, OptF top, OptF left,
                            std::optional<int16_t> columns, OptB autoEnd, OptB horizontal, OptF moduleHeight,
                            OptS defaultPrinter);
    float scriptTxtOut(float y, float x, QString text, OptF wrap, OptB keepBreaks, OptF maxHeight, OptB center);
    float scriptTxtOutC(float y, QString text, OptF wrap, OptB keepBreaks, OptF maxHeight);
    float scriptTxtOutV(float y, float x, QString text, OptB downToUp, OptB baseToLastChar);
    void scriptBoxOut(float y, float x, float dimY, float dimX, OptB fill, OptB shadow);
    void scriptCircleOut(float y, float x, float radius, OptB fill);
    void scriptImageOut(com::Variant image, float y, float x, OptF dimY, OptF dimX, OptB stretch);
    void scriptSetFont(int16_t size, OptB bold, OptB italic, OptS fontName, OptB underline);
    void scriptPrintObject(QString classId, QString setting, OptS printMethod);

    printing::ReportSurface &surface() const;
    bool onPrinter() const;
    float originX() const { return m_sngLabelLeft + m_sngLabelPosX; }
    float originY() const { return m_sngLabelTop + m_sngLabelPosY; }
    void chooseDevice(const com::Variant &device);
    void InitOutputDevice();
    void SetupTargetScale(printing::ReportSurface &target, bool wholePage);
    double previewRatio() const;
    [[noreturn]] void raiseMessage(const QString &text) const;

    printing::ReportSurfacePtr m_objDevice;
    float m_sngLabelPosX = 0, m_sngLabelPosY = 0, m_sngLabelHeight = 0, m_sngLabelWidth = 0;
    float m_sngCurPosTextY = 0, m_sngLabelTop = 0, m_sngLabelLeft = 0;
    int16_t m_intPageLabelCount = 0, m_intModuleColumns = 0;
    float m_sngForceModuleHeight = 0;
    int16_t m_intColumn = 0;
    bool m_blnAutoEndDocument = false;
    float m_sngPageHeight = 0, m_sngPageWidth = 0;
    bool m_blnHorizontalOrientation = false;
    int32_t m_lngColor = 0;
    bool m_blnIgnoreLabel = false;
    int16_t m_intCopyCount = 0;
    bool m_blnIISCompatibility = false;
    std::unique_ptr<printing::ScriptVariables> m_colVars;
};

} // namespace kforms
