#pragma once

// The only road to the e-invoice tools object of the mail and e-invoice
// tools component ("ZentoCOMWrapperTools.ElectronicEnvoiceTools"), as
// modMailKitTools is to its mail object: QR codes of a subject's data and
// the invoice file as an HTML page.
//
//     com::Variant data = modEEnvoiceTools::GetQRCodeData({});      // an empty data object
//     com::letProperty(com::getProperty(data.toObject(), u"Sdi"_s).toObject(), u"CodiceSdI"_s, code);
//     modEEnvoiceTools::SaveDataToQRCode(data, png, 300, 300, 1);

#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QString>

namespace modEEnvoiceTools {

inline constexpr const char *kProgId = "ZentoCOMWrapperTools.ElectronicEnvoiceTools";

com::DispatchPtr GetElectronicEnvoiceTools();

/// True when the page was written.
bool TansformXML(const QString &xmlPath, const QString &stylesheetPath, const QString &outputPath);
/// The QR data object decoded from the image; an empty one for an empty path.
com::Variant GetQRCodeData(const QString &imagePath);
void SaveDataToQRCode(const com::Variant &data, const QString &imagePath, int16_t width, int16_t height,
                      int16_t option);
QString SerializeQRCodeJSonString(const com::Variant &data, bool flag);

} // namespace modEEnvoiceTools
