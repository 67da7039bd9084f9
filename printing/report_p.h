#pragma once

// Small helpers shared by the page object's files.

#include "printing/ReportSurface.h"
#include "printing/TextBreaks.h"

#include "com/Dispatch.h"

#include <QString>

#include <cmath>

namespace printing::detail {

/// The product whose name the page object's errors carry.
inline const QString kProductName = QStringLiteral("Quorvik");

using printing::trimRight;

/// Rounded to two decimals, halves to the even neighbour, as the old Round.
inline float round2(float v) { return float(std::nearbyint(double(v) * 100.0) / 100.0); }

/// A whole number, halves to the even neighbour (the language's integer division operands).
inline double roundEven(double v) { return std::nearbyint(v); }

inline QString noPrinterText()
{
    return QStringLiteral("Nessuna stampante configurata.\r\r"
                          "Impossibile stabilire le dimensioni predefinite del foglio...");
}

/// A member of the preview window called by name, without arguments.
inline com::Variant callWindow(const com::DispatchPtr &window, const char *member)
{
    return com::invoke(window, QString::fromLatin1(member), com::DispKind::Method, {});
}

/// The page surface a preview window handed out.
inline ReportSurfacePtr surfaceOf(const com::Variant &page)
{
    auto s = std::dynamic_pointer_cast<ReportSurface>(page.toObject());
    if (!s) com::raiseError(com::vbErrObjectNotSet);
    return s;
}

} // namespace printing::detail
