// The label page object as label scripts reach it (`prn`): its members by
// name, in the order of the old object's slots, with their types.

#include "kestrel_forms/labels/clsLabelPrint.h"

namespace kforms {

using L = clsLabelPrint;

// The optional types let a script leave out trailing arguments; an omitted one is given a fixed
// default before the typed member runs. Here the sizes and the column count fall back to 0 and the
// printer name to a null QString.
void L::scriptSetParameter(com::Variant device, OptF height, OptF width, OptF top, OptF left,
                           std::optional<int16_t> columns, OptB autoEnd, OptB horizontal, OptF moduleHeight,
                           OptS defaultPrinter)
{
    // After value_or an omitted size and an explicit 0 look the same to SetParameter. autoEnd is
    // the one flag here that is on unless the script says False.
    SetParameter(device, height.value_or(0), width.value_or(0), top.value_or(0), left.value_or(0),
                 columns.value_or(0), autoEnd.value_or(true), horizontal.value_or(false), moduleHeight.value_or(0),
                 defaultPrinter.value_or(QString()));
}

// Vertical comes before horizontal in the arguments. An omitted wrap becomes 0, which TxtOut takes
// as no wrapping, and an omitted maxHeight becomes 0, which means no height limit.
float L::scriptTxtOut(float y, float x, QString text, OptF wrap, OptB keepBreaks, OptF maxHeight, OptB center)
{
    return TxtOut(y, x, text, wrap.value_or(0), keepBreaks.value_or(false), maxHeight.value_or(0),
                  center.value_or(false));
}

// An omitted wrap arrives as 0, and TxtOutC turns that into the label width, so the text is
// centred on the whole label.
float L::scriptTxtOutC(float y, QString text, OptF wrap, OptB keepBreaks, OptF maxHeight)
{
    return TxtOutC(y, text, wrap.value_or(0), keepBreaks.value_or(false), maxHeight.value_or(0));
}

// With baseToLastChar left out, y is used as given, without the upward shift by the text's length.
float L::scriptTxtOutV(float y, float x, QString text, OptB downToUp, OptB baseToLastChar)
{
    return TxtOutV(y, x, text, downToUp.value_or(false), baseToLastChar.value_or(false));
}

// Height comes before width, as y before x: 10, 5, 20, 40 is a box 10 down and 5 across, 20 high
// and 40 wide.
void L::scriptBoxOut(float y, float x, float dimY, float dimX, OptB fill, OptB shadow)
{
    BoxOut(y, x, dimY, dimX, fill.value_or(false), shadow.value_or(false));
}

void L::scriptCircleOut(float y, float x, float radius, OptB fill) { CircleOut(y, x, radius, fill.value_or(false)); }

// Unlike the other drawing flags, stretch defaults to true. With both sizes omitted they are 0 and
// the picture is drawn at its natural size; with one given, the default lets ImageOut derive the
// other from the picture's proportions.
void L::scriptImageOut(com::Variant image, float y, float x, OptF dimY, OptF dimX, OptB stretch)
{
    ImageOut(image, y, x, dimY.value_or(0), dimX.value_or(0), stretch.value_or(true));
}

// An omitted style flag is passed as false, so SetFont cannot tell it from an explicit False.
void L::scriptSetFont(int16_t size, OptB bold, OptB italic, OptS fontName, OptB underline)
{
    SetFont(size, bold.value_or(false), italic.value_or(false), fontName.value_or(QString()),
            underline.value_or(false));
}

void L::scriptPrintObject(QString classId, QString setting, OptS printMethod)
{
    PrintObject(classId, setting, printMethod.value_or(QString()));
}

// The table is built on the first call and shared by all label objects: it holds member pointers,
// not the state of one object. Being static, it outlives the returned reference.
const com::DispatchTable<clsLabelPrint> &clsLabelPrint::dispatchTable()
{
    // Members without optional arguments are bound directly, the others through their script
    // wrapper, because a member pointer carries no default arguments. Vars, Nums and Strs differ
    // in their getter but share setVars. A property given one pointer has a getter and no setter.
    static const auto t = com::DispatchTable<clsLabelPrint>(QStringLiteral("clsLabelPrint"))
                              .method(QStringLiteral("SetParameter"), &L::scriptSetParameter)
                              .method(QStringLiteral("TxtOut"), &L::scriptTxtOut)
                              .method(QStringLiteral("TxtOutR"), &L::TxtOutR)
                              .method(QStringLiteral("TxtOutC"), &L::scriptTxtOutC)
                              .method(QStringLiteral("BoxOut"), &L::scriptBoxOut)
                              .method(QStringLiteral("CircleOut"), &L::scriptCircleOut)
                              .method(QStringLiteral("LineOut"), &L::LineOut)
                              .method(QStringLiteral("ImageOut"), &L::scriptImageOut)
                              .method(QStringLiteral("Barcode128bOut"), &L::Barcode128bOut)
                              .method(QStringLiteral("BarcodeEANOut"), &L::BarcodeEANOut)
                              .method(QStringLiteral("NextLabel"), &L::NextLabel)
                              .method(QStringLiteral("SetFont"), &L::scriptSetFont)
                              .method(QStringLiteral("TxtOutV"), &L::scriptTxtOutV)
                              .method(QStringLiteral("ForceEndDocument"), &L::ForceEndDocument)
                              .property(QStringLiteral("PageLabelCount"), &L::PageLabelCount)
                              .method(QStringLiteral("EndLabels"), &L::EndLabels)
                              .property(QStringLiteral("Color"), &L::Color, &L::setColor)
                              .property(QStringLiteral("IgnoreLabel"), &L::IgnoreLabel, &L::setIgnoreLabel)
                              .method(QStringLiteral("PrintObject"), &L::scriptPrintObject)
                              .property(QStringLiteral("Preview"), &L::Preview)
                              .property(QStringLiteral("Vars"), &L::Vars, &L::setVars)
                              .property(QStringLiteral("Nums"), &L::Nums, &L::setVars)
                              .property(QStringLiteral("Strs"), &L::Strs, &L::setVars)
                              .property(QStringLiteral("VarsCount"), &L::VarsCount)
                              .method(QStringLiteral("ResetVars"), &L::ResetVars)
                              .property(QStringLiteral("CurPosTextY"), &L::CurPosTextY)
                              .property(QStringLiteral("CopyCount"), &L::CopyCount, &L::setCopyCount)
                              .method(QStringLiteral("NextCopy"), &L::NextCopy)
                              .property(QStringLiteral("IISCompatibility"), &L::IISCompatibility,
                                        &L::setIISCompatibility);
    return t;
}

} // namespace kforms
