// The e-invoice tools object of the component: QR codes of a subject's
// e-invoice data (the JSON text of the data object, written with
// libqrencode and read with ZBar) and the invoice file turned into an HTML
// page by a style sheet.

#include "wrappertools/WrapperTools.h"
#include "wrappertools_p.h"

#include "xml/XmlDom.h"
#include "xml/XmlSchema.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>

#include <qrencode.h>
#include <zbar.h>

namespace wrappertools {

namespace {

using com::Variant;

/// An object of text properties, some of them objects of the same kind.
class QRDataNode final : public com::IDispatchable {
public:
    // The values are sized from m_names, not from texts, which has been moved from by then; this
    // relies on m_names being declared before m_values.
    QRDataNode(QString type, QStringList texts, std::vector<std::pair<QString, std::shared_ptr<QRDataNode>>> children = {})
        : m_type(std::move(type)), m_names(std::move(texts)), m_values(m_names.size()), m_children(std::move(children))
    {}

    QString typeName() const override { return m_type; }
    // Ids count from 1, the texts first and the children after them. In the DatiAnagrafici node
    // the four texts take 1 to 4 and DomicilioFiscale takes 5. Names match without regard to case.
    com::DispId idOfName(const QString &name) const override
    {
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i + 1;
        for (size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i].first.compare(name, Qt::CaseInsensitive) == 0) return int(m_names.size() + i + 1);
        return com::kDispIdUnknown;
    }
    Variant invoke(com::DispId id, com::DispKind kind, std::span<Variant> args) override
    {
        // Undoes the numbering of idOfName: with four texts, id 5 gives text 4, which is out of
        // range, and child 0. An id of 0 or below is negative in both and ends in error 438.
        const int text = id - 1, child = id - 1 - int(m_names.size());
        if (text >= 0 && text < m_names.size()) {
            if (kind == com::DispKind::Let) {
                if (args.empty()) com::raiseError(450);
                // The new value is the last argument.
                m_values[text] = args.back().toString();
                return {};
            }
            if (!args.empty()) com::raiseError(450);
            return Variant(m_values[text]);
        }
        // A child can be read but not replaced. The caller gets the node itself, so a text set on
        // it shows up in the parent's toJson.
        if (child >= 0 && size_t(child) < m_children.size() && kind != com::DispKind::Let && args.empty())
            return Variant(com::DispatchPtr(m_children[size_t(child)].second));
        com::raiseError(438);
    }

    // Every name is written, with an empty string where nothing was set. QJsonObject sorts its
    // keys, so the order in the JSON text is not that of m_names.
    QJsonObject toJson() const
    {
        QJsonObject o;
        for (int i = 0; i < m_names.size(); ++i) o.insert(m_names[i], m_values[i]);
        for (const auto &[name, node] : m_children) o.insert(name, node->toJson());
        return o;
    }
    // Overwrites the whole tree. A missing key or a value that is no string leaves that text
    // empty, and a missing child object empties the child's texts too. Unlike idOfName, keys must
    // match in case.
    void fromJson(const QJsonObject &o)
    {
        for (int i = 0; i < m_names.size(); ++i) m_values[i] = o.value(m_names[i]).toString();
        for (const auto &[name, node] : m_children) node->fromJson(o.value(name).toObject());
    }

private:
    QString m_type;
    // Serve both as member names for callers and as JSON keys, so renaming one changes what older
    // QR codes can be read into.
    QStringList m_names;
    // Parallel to m_names: the same index and the same length, which stays fixed after
    // construction.
    QStringList m_values;
    std::vector<std::pair<QString, std::shared_ptr<QRDataNode>>> m_children;
};

// Built from the innermost node outwards, because a node takes its children only in its
// constructor. Each call makes a new tree, so two data objects share no texts.
std::shared_ptr<QRDataNode> newQRData()
{
    auto seat = std::make_shared<QRDataNode>(
        QStringLiteral("DomicilioFiscale"),
        QStringList{QStringLiteral("Indirizzo"), QStringLiteral("Comune"), QStringLiteral("Cap"), QStringLiteral("Provincia"),
                    QStringLiteral("Nazione")});
    auto party = std::make_shared<QRDataNode>(
        QStringLiteral("DatiAnagrafici"),
        QStringList{QStringLiteral("Denominazione"), QStringLiteral("IdPaese"), QStringLiteral("CodiceFiscale"),
                    QStringLiteral("PartitaIva")},
        std::vector<std::pair<QString, std::shared_ptr<QRDataNode>>>{{QStringLiteral("DomicilioFiscale"), seat}});
    auto sdi = std::make_shared<QRDataNode>(QStringLiteral("Sdi"),
                                            QStringList{QStringLiteral("CodiceSdI"), QStringLiteral("IndirizzoPec")});
    return std::make_shared<QRDataNode>(
        QStringLiteral("QRCodeData"), QStringList{},
        std::vector<std::pair<QString, std::shared_ptr<QRDataNode>>>{{QStringLiteral("DatiAnagrafici"), party},
                                                                      {QStringLiteral("Sdi"), sdi}});
}

// The number is 0x80040002, negative as an int32_t; the mail object's errors use 0x80040001, so a
// caller can tell the two apart.
[[noreturn]] void fail(const QString &text)
{
    throw com::ComError(int32_t(0x80040000u) + 2, QStringLiteral("ElectronicEnvoiceTools"), text);
}

// Accepts only nodes of this class: for an object of another class, or a null one, the cast gives
// null and the call raises.
std::shared_ptr<QRDataNode> dataOf(const Variant &v)
{
    auto p = std::dynamic_pointer_cast<QRDataNode>(v.toObject());
    if (!p) fail(QStringLiteral("Oggetto dati del codice QR non valido"));
    return p;
}

QString decodeQR(const QString &path)
{
    QImage image(path);
    if (image.isNull()) fail(QStringLiteral("Immagine non leggibile: ") + path);
    // One byte of brightness per pixel, the layout that the Y800 format below announces to ZBar.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(image.width() * image.height());
    // QImage pads each line to a multiple of four bytes, while ZBar expects the rows without gaps.
    // For a width of 150 a line takes 152 bytes, of which 150 are copied.
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies. They are switched off first and QR on afterwards; the
    // other order would switch QR off again.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t *z = zbar::zbar_image_create();
    zbar::zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(z, unsigned(image.width()), unsigned(image.height()));
    // ZBar keeps the pointer and, without a cleanup handler, does not free it. The pixels must
    // therefore outlive z.
    zbar::zbar_image_set_data(z, pixels.constData(), size_t(pixels.size()), nullptr);
    QString text;
    // Zero means no symbol and a negative result an error; both leave the text empty. With several
    // codes in the picture only the first is read.
    if (zbar::zbar_scan_image(scanner, z) > 0) {
        const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(z);
        unsigned length = 0;
        const char *data = zbar::zbar_symbol_get_data(symbol);
        length = zbar::zbar_symbol_get_data_length(symbol);
        // Copied here because the symbol's bytes belong to z and go with it.
        text = QString::fromUtf8(data, int(length));
    }
    // Both are released before the check below, since fail throws and would skip them.
    zbar::zbar_image_destroy(z);
    zbar::zbar_image_scanner_destroy(scanner);
    if (text.isEmpty()) fail(QStringLiteral("Nessun codice QR riconosciuto nell'immagine: ") + path);
    return text;
}

// Holds no state: each call works from its arguments alone.
class ElectronicEnvoiceTools final : public com::Dispatchable<ElectronicEnvoiceTools> {
public:
    static const com::DispatchTable<ElectronicEnvoiceTools> &dispatchTable()
    {
        // These texts are what late-bound callers pass, so their spelling, "TansformXML" included,
        // is part of the interface.
        static const auto t =
            com::DispatchTable<ElectronicEnvoiceTools>(QStringLiteral("ElectronicEnvoiceTools"))
                .method(QStringLiteral("GetQRCodeData"), &ElectronicEnvoiceTools::GetQRCodeData)
                .method(QStringLiteral("SaveDataToQRCode"), &ElectronicEnvoiceTools::SaveDataToQRCode)
                .method(QStringLiteral("SerializeQRCodeJSonString"), &ElectronicEnvoiceTools::SerializeQRCodeJSonString)
                .method(QStringLiteral("TansformXML"), &ElectronicEnvoiceTools::TansformXML);
        return t;
    }

    /// An empty path: an empty data object. A QR image whose text is no
    /// JSON object of these data raises.
    Variant GetQRCodeData(QString path)
    {
        auto data = newQRData();
        if (!path.isEmpty()) {
            QJsonParseError error;
            const QJsonDocument json = QJsonDocument::fromJson(decodeQR(path).toUtf8(), &error);
            // Text that does not parse gives a null document, so this one test covers broken JSON
            // as well as an array.
            if (!json.isObject()) fail(QStringLiteral("Il codice QR non contiene dati di fatturazione elettronica"));
            data->fromJson(json.object());
        }
        return Variant(com::DispatchPtr(data));
    }

    /// The compact JSON text as a QR symbol on a white square of
    /// width x height pixels (a quiet zone of four modules around it).
    /// The option has no role.
    bool SaveDataToQRCode(Variant data, QString path, int16_t width, int16_t height, int16_t)
    {
        const QByteArray text = QJsonDocument(dataOf(data)->toJson()).toJson(QJsonDocument::Compact);
        // Version 0 lets libqrencode pick the smallest symbol that fits. Data too long for the
        // largest symbol gives null.
        QRcode *code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
        if (!code) fail(QStringLiteral("Codice QR non generato"));
        // A symbol of 57 modules has a side of 65, so 300 pixels give about 4.6 pixels a module. A
        // requested size below the side, zero or negative included, is raised to one pixel a
        // module.
        const int modules = code->width, quiet = 4, side = modules + 2 * quiet;
        QImage image(qMax<int>(width, side), qMax<int>(height, side), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is saved.
            QPainter p(&image);
            const double sx = double(image.width()) / side, sy = double(image.height()) / side;
            // The modules lie row by row, one byte each; only the lowest bit tells dark from
            // light.
            for (int y = 0; y < modules; ++y)
                for (int x = 0; x < modules; ++x)
                    if (code->data[y * modules + x] & 1)
                        p.fillRect(QRectF((x + quiet) * sx, (y + quiet) * sy, sx, sy), Qt::black);
        }
        QRcode_free(code);
        // Whole or not at all: a reader never meets half a picture.
        QSaveFile file(path);
        // The format is named because the path's extension is not consulted. If a step fails,
        // nothing is committed and a file already at the path stays as it was.
        return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    }

    /// True: indented, one member a line.
    QString SerializeQRCodeJSonString(Variant data, bool indented)
    {
        return QString::fromUtf8(
            QJsonDocument(dataOf(data)->toJson()).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
    }

    /// False when a file is missing, is no XML, or the transform fails.
    bool TansformXML(QString xmlPath, QString stylesheetPath, QString outputPath)
    {
        xml::DomDocument invoice, stylesheet;
        // Both inputs are loaded before the output is opened, so a failure here leaves an earlier
        // page untouched.
        if (!invoice.load(xmlPath) || !stylesheet.load(stylesheetPath)) return false;
        QString error;
        const QString page = xml::transformNode(invoice, stylesheet, &error);
        // An empty result counts as a failed transform.
        if (page.isEmpty()) return false;
        QSaveFile f(outputPath);
        const QByteArray bytes = page.toUtf8();
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    }
};

} // namespace

// Defined beside its class, which is hidden in that file's anonymous namespace.
com::DispatchPtr newMailKitTools();

void registerFactories()
{
    // The static's initializer runs on the first call only, so calling this again registers
    // nothing twice.
    static const bool once = [] {
        com::registerFactory(QStringLiteral("ZentoCOMWrapperTools.MailKitTools"), [] { return newMailKitTools(); });
        // Every creation by name gets an object of its own.
        com::registerFactory(QStringLiteral("ZentoCOMWrapperTools.ElectronicEnvoiceTools"),
                             [] { return com::DispatchPtr(std::make_shared<ElectronicEnvoiceTools>()); });
        return true;
    }();
    (void)once;
}

} // namespace wrappertools
