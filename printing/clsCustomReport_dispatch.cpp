// The page object as scripts reach it (`prn`): its members by name, in the
// order of the old object's slots.

#include "printing/clsCustomReport.h"

namespace printing {

namespace {

using R = clsCustomReport;
using com::Variant;
// Both bits, so a script can call these members as a statement, prn.TxtOut 0, 10, "A", or use the
// result in an expression, w = prn.TxtOut(0, 10, "A"). BackImage below is entered with Get alone,
// for reading.
constexpr uint8_t kMethod = uint8_t(com::DispKind::Method) | uint8_t(com::DispKind::Get);

// Argument i, converted, or `fallback` when the script left it out.
float num(std::span<Variant> a, size_t i, float fallback = 0)
{
    // An argument can be left out in two ways: past the end of the list, or as a gap between
    // commas, which arrives as a missing Variant. The size test must come first, since reading a
    // span past its end is undefined. In prn.TxtOut 0, 10, "A", , True the wrap length at index 3
    // is a gap and becomes 0; index 5, past the end, becomes 0 too.
    return i < a.size() && !a[i].isMissing() ? a[i].toSingle() : fallback;
}
// The same test as in num, for switches: one left out is off. There is no fallback parameter, so
// an optional bool that defaults to true in the class could not be read with this.
bool flag(std::span<Variant> a, size_t i)
{
    return i < a.size() && !a[i].isMissing() ? a[i].toBool() : false;
}
// The reference points into the caller's argument list and is good only while that list lives; the
// entries below convert it at once.
const Variant &required(std::span<Variant> a, size_t i)
{
    // A gap counts as absent too, so prn.TxtOut 0, , "A" fails instead of printing at horizontal
    // position 0.
    if (i >= a.size() || a[i].isMissing()) com::raiseError(com::vbErrArgNotOptional);
    return a[i];
}
// The raw entries read their arguments by index, so without this check a surplus one would go
// unnoticed. The handlers that take arguments call it first, before anything is converted or
// drawn.
void atMost(std::span<Variant> a, size_t n)
{
    // Counts slots, gaps included: eight slots passed to TxtOut fail even when one of them is a
    // gap.
    if (a.size() > n) com::raiseError(com::vbErrWrongArgs);
}

} // namespace

// Members are entered in two ways. A pointer to member carries no C++ default arguments, so a
// member with optional parameters is entered with raw and a lambda that fills them in. When a
// default changes in the class, its lambda has to change with it.
const com::DispatchTable<clsCustomReport> &clsCustomReport::dispatchTable()
{
    // Built once, on the first call, and shared by all page objects; C++ makes that initialization
    // thread-safe. Plain auto, not a reference, gives t a table of its own, which outlives the
    // temporary at the head of the chain.
    static const auto t =
        com::DispatchTable<clsCustomReport>(QStringLiteral("clsCustomReport"))
            .method(QStringLiteral("SetParameter"), &R::SetParameter)
            .method(QStringLiteral("ChangePrinter"), &R::ChangePrinter)
            .method(QStringLiteral("InitializeVars"), &R::InitializeVars)
            .raw(QStringLiteral("TxtOut"), kMethod,
                 [](R &r, com::DispKind, std::span<Variant> a) {
                     // Seven is the full parameter list of TxtOut; the limit has to follow if a
                     // parameter is added.
                     atMost(a, 7);
                     // prn.TxtOut(0, 10, "Totale") becomes TxtOut(0, 10, "Totale", 0, false, 0,
                     // false), the same values as the defaults in the class.
                     return Variant(r.TxtOut(required(a, 0).toSingle(), required(a, 1).toSingle(),
                                             required(a, 2).toString(), num(a, 3), flag(a, 4), num(a, 5), flag(a, 6)));
                 })
            .raw(QStringLiteral("TxtOutC"), kMethod,
                 [](R &r, com::DispKind, std::span<Variant> a) {
                     atMost(a, 5);
                     // There is no horizontal argument, so the text sits at index 1 and the
                     // optional arguments come one place earlier than in TxtOut: the wrap length
                     // is index 2, not 3.
                     return Variant(r.TxtOutC(required(a, 0).toSingle(), required(a, 1).toString(), num(a, 2),
                                              flag(a, 3), num(a, 4)));
                 })
            .method(QStringLiteral("TxtOutR"), &R::TxtOutR)
            .method(QStringLiteral("BoxOut"), &R::BoxOut)
            .method(QStringLiteral("PrintObject"), &R::PrintObject)
            .method(QStringLiteral("CircleOut"), &R::CircleOut)
            .method(QStringLiteral("LineOut"), &R::LineOut)
            .method(QStringLiteral("ImageOut"), &R::ImageOut)
            .method(QStringLiteral("LoadBackImage"), &R::LoadBackImage)
            .method(QStringLiteral("NextReportModule"), &R::NextReportModule)
            .method(QStringLiteral("NextReport"), &R::NextReport)
            .method(QStringLiteral("NewReportRow"), &R::NewReportRow)
            .method(QStringLiteral("NewRow"), &R::NewRow)
            .method(QStringLiteral("RestartRows"), &R::RestartRows)
            .method(QStringLiteral("SetFont"), &R::SetFont)
            .property(QStringLiteral("DefaultFontName"), &R::DefaultFontName, &R::setDefaultFontName)
            .property(QStringLiteral("FontBold"), &R::FontBold, &R::setFontBold)
            .property(QStringLiteral("FontItalic"), &R::FontItalic, &R::setFontItalic)
            .property(QStringLiteral("FontUnderline"), &R::FontUnderline, &R::setFontUnderline)
            .property(QStringLiteral("FontSize"), &R::FontSize, &R::setFontSize)
            .property(QStringLiteral("FontName"), &R::FontName, &R::setFontName)
            .method(QStringLiteral("EndReports"), &R::EndReports)
            .method(QStringLiteral("RowEnd"), &R::RowEnd)
            .property(QStringLiteral("RowPrinting"), static_cast<bool (R::*)() const>(&R::RowPrinting),
                      &R::setRowPrinting)
            .property(QStringLiteral("CurX"), &R::CurX)
            .property(QStringLiteral("CurY"), &R::CurY, &R::setCurY)
            .raw(QStringLiteral("RowY"), kMethod,
                 [](R &r, com::DispKind, std::span<Variant> a) {
                     atMost(a, 1);
                     // Without an argument flag gives false, so bAbsolute is off, as in the class.
                     // The Get bit in kMethod lets a script write prn.RowY like a property.
                     return Variant(r.RowY(flag(a, 0)));
                 })
            .property(QStringLiteral("LastRow"), &R::LastRow)
            .property(QStringLiteral("AvailableRowDim"), &R::AvailableRowDim)
            .property(QStringLiteral("AvailableRows"), &R::AvailableRows)
            .property(QStringLiteral("ValidateRowDim"), &R::ValidateRowDim)
            .property(QStringLiteral("AvailableRowDimNext"), &R::AvailableRowDimNext)
            .property(QStringLiteral("AvailableRowsNext"), &R::AvailableRowsNext)
            .property(QStringLiteral("ValidateRowDimNext"), &R::ValidateRowDimNext)
            .property(QStringLiteral("BackImageFile"), &R::BackImageFile)
            .raw(QStringLiteral("BackImage"), uint8_t(com::DispKind::Get),
                 [](R &r, com::DispKind, std::span<Variant>) {
                     // Gives the file name as configured, not a picture and not m_backImagePath,
                     // which LoadBackImage draws from. With no image loaded the result is a
                     // default Variant, even if BackImageFile still holds a name.
                     return r.hasBackImage() ? Variant(r.BackImageFile()) : Variant();
                 })
            .property(QStringLiteral("ReportModuleCount"), &R::ReportModuleCount)
            .property(QStringLiteral("ReportCount"), &R::ReportCount)
            .property(QStringLiteral("ReportModuleIsEmpty"), &R::ReportModuleIsEmpty)
            .property(QStringLiteral("Vars"), &R::Vars, &R::setVars)
            .property(QStringLiteral("Nums"), &R::Nums, &R::setVars)
            .property(QStringLiteral("Strs"), &R::Strs, &R::setVars)
            .property(QStringLiteral("VarsCount"), &R::VarsCount)
            .method(QStringLiteral("ResetVars"), &R::ResetVars)
            .raw(QStringLiteral("Barcode128bOut"), kMethod,
                 [](R &r, com::DispKind, std::span<Variant> a) {
                     atMost(a, 6);
                     // The order is vertical, horizontal, bar height, base bar width, code.
                     // Leaving out the sixth argument means the offsets are used as given, not
                     // doubled.
                     return Variant(r.Barcode128bOut(required(a, 0).toSingle(), required(a, 1).toSingle(),
                                                     required(a, 2).toSingle(), required(a, 3).toSingle(),
                                                     required(a, 4).toString(), flag(a, 5)));
                 })
            .raw(QStringLiteral("BarcodeEANOut"), kMethod,
                 [](R &r, com::DispKind, std::span<Variant> a) {
                     atMost(a, 6);
                     // Takes its arguments in the same order as Barcode128bOut, so a script can
                     // switch between the two by name alone.
                     return Variant(r.BarcodeEANOut(required(a, 0).toSingle(), required(a, 1).toSingle(),
                                                    required(a, 2).toSingle(), required(a, 3).toSingle(),
                                                    required(a, 4).toString(), flag(a, 5)));
                 })
            .property(QStringLiteral("VBScript"), &R::VBScript)
            .method(QStringLiteral("TxtOutV"), &R::TxtOutV)
            .property(QStringLiteral("IgnoreNextNewRow"), static_cast<bool (R::*)() const>(&R::IgnoreNextNewRow),
                      &R::setIgnoreNextNewRow)
            .property(QStringLiteral("IgnoreNextDataRow"), static_cast<bool (R::*)() const>(&R::IgnoreNextDataRow),
                      &R::setIgnoreNextDataRow)
            .property(QStringLiteral("TotalModulePrinted"),
                      static_cast<bool (R::*)() const>(&R::TotalModulePrinted), &R::setTotalModulePrinted)
            .property(QStringLiteral("Preview"), &R::Preview)
            .property(QStringLiteral("Color"), &R::Color, &R::setColor)
            .property(QStringLiteral("CopyNumber"), &R::CopyNumber, &R::setCopyNumber)
            .property(QStringLiteral("RowDim"), &R::RowDim)
            .property(QStringLiteral("RowDimCur"), &R::RowDimCur)
            .property(QStringLiteral("RowDimText"), &R::RowDimText)
            .property(QStringLiteral("RowDimCur"), &R::RowDimCur, &R::setRowDimCur)
            .property(QStringLiteral("DataReferenceName"), &R::DataReferenceName)
            .method(QStringLiteral("SetDataReferenceName"), &R::SetDataReferenceName)
            .property(QStringLiteral("ReportGroupName"), &R::ReportGroupName, &R::setReportGroupName)
            .property(QStringLiteral("ContextName"), &R::ContextName, &R::setContextName)
            .property(QStringLiteral("MarkOutputAreas"), &R::MarkOutputAreas, &R::setMarkOutputAreas)
            .property(QStringLiteral("ReportHeight"), &R::ReportHeight)
            .property(QStringLiteral("ReportWidth"), &R::ReportWidth)
            .property(QStringLiteral("HorizontalOrientation"), &R::HorizontalOrientation,
                      &R::setHorizontalOrientation)
            .property(QStringLiteral("ReportRowsBottom"), &R::ReportRowsBottom, &R::setReportRowsBottom)
            .property(QStringLiteral("ReportRowsTop"), &R::ReportRowsTop)
            .property(QStringLiteral("DefaultImagesBasePath"), &R::DefaultImagesBasePath,
                      &R::setDefaultImagesBasePath)
            .property(QStringLiteral("IISCompatibility"), &R::IISCompatibility, &R::setIISCompatibility)
            .property(QStringLiteral("ExternalAppObject"), &R::ExternalAppObject)
            .property(QStringLiteral("ExternalAppType"), &R::ExternalAppType)
            .property(QStringLiteral("DirectObject"), &R::DirectObject)
            .property(QStringLiteral("Platform"), &R::Platform);
    // The table holds member pointers and lambdas without captures, nothing of a single report, so
    // one serves all instances.
    return t;
}

} // namespace printing
