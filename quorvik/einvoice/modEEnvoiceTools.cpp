/*
 * Drives the e-invoice tools component by member name at run time. The wrappers go through call,
 * which asks GetElectronicEnvoiceTools for the one shared object; ComponentObject creates it at
 * the first need. A failed creation is logged and then raised out of whichever wrapper asked.
 */
#include "quorvik/einvoice/modEEnvoiceTools.h"
#include "quorvik/einvoice/einvoice_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "database/clsKestrel.h"

namespace quorvik::einvoice {

com::DispatchPtr ComponentObject(com::DispatchPtr &held, const QString &progId, const QString &label)
{
    if (held) return held;
    try {
        held = com::CreateObject(progId);
    } catch (const com::ComError &e) {
        const QString prefix = label + QStringLiteral(": accesso all'oggetto '") + progId + QStringLiteral("' fallito, errore: ");
        // The log keeps the failure after its box is gone: the program's
        // day log, one line.
        clsKestrel::WriteApplicationLog(prefix + QString(e.description()).replace(u'\r', u' ').replace(u'\n', u' '),
                                        kExecutableName, true);
        // The error is rebuilt rather than rethrown, so that its text names the component that
        // could not be created.
        modZentoFormUtility::SaveError(
            com::ComError(e.number(), e.source(), prefix + u'\r' + e.description()).withHelp(e.helpFile(), e.helpContext()));
        // Control leaves by the raised error, so the return below is reached with an object in
        // held.
        modZentoFormUtility::RaiseSavedError();
    }
    return held;
}

} // namespace quorvik::einvoice

namespace modEEnvoiceTools {

using com::Variant;

namespace {
Variant call(const char *member, std::vector<Variant> args)
{
    // The compiler checks neither the member's name nor its arguments; both must match the
    // component exactly.
    return com::callMethod(GetElectronicEnvoiceTools(), QString::fromLatin1(member), std::move(args));
}
} // namespace

com::DispatchPtr GetElectronicEnvoiceTools()
{
    // Kept for the life of the program; ComponentObject fills it through the reference.
    static com::DispatchPtr object;
    return quorvik::einvoice::ComponentObject(object, QString::fromLatin1(kProgId),
                                              QStringLiteral("ElectronicEnvoiceTools"));
}

bool TansformXML(const QString &xmlPath, const QString &stylesheetPath, const QString &outputPath)
{
    return call("TansformXML", {xmlPath, stylesheetPath, outputPath}).toBool();
}

Variant GetQRCodeData(const QString &imagePath) { return call("GetQRCodeData", {imagePath}); }

void SaveDataToQRCode(const Variant &data, const QString &imagePath, int16_t width, int16_t height, int16_t option)
{
    call("SaveDataToQRCode", {data, imagePath, width, height, option});
}

QString SerializeQRCodeJSonString(const Variant &data, bool flag)
{
    return call("SerializeQRCodeJSonString", {data, flag}).toString();
}

} // namespace modEEnvoiceTools
