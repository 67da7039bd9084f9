/*
 * Builds four modal windows from design tables and wraps each in a function that shows it and
 * returns its result. The device list returns an identifier, the property and pre-scan windows a
 * confirmation, and the transfer window the picture. The scan itself runs on a worker thread owned
 * by the transfer window, which the pre-scan window reuses for its low-resolution preview. The
 * windows live on the stack of their Show function and keep references to the item or device
 * passed in, which must outlive the call.
 */
#include "kestrel_forms/devices/imaging/WiaDialogs.h"

#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/ProgressBar.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Form.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

namespace kforms::imaging {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

constexpr ui::ControlProps confirm(const char *caption, int tab)
{
    return {.Caption = caption, .ToolTipText = "Conferma, [Invio]", .TabIndex = tab, .Default = true,
            .Look = vy::ictBigConfirm};
}
constexpr ui::ControlProps cancel(int tab)
{
    return {.Caption = "&Annulla", .ToolTipText = "Uscita ([Esc])", .TabIndex = tab, .Cancel = true,
            .Look = vy::ictBigCancel};
}

// Null when no window of the application is active; the dialog then has no owner.
QWidget *activeOwner() { return QApplication::activeWindow(); }

// ---- device selection -------------------------------------------------------

const ui::FormDesign kSelectForm = {
    .Caption = "Selezione Dispositivo",
    .Width = 6000,
    .Height = 3900,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ShowInTaskbar = false,
};
const ui::ControlDesign kSelectControls[] = {
    {"lblDevices", Label, {120, 120, 5640, 255}, {.Caption = "Dispositivi di acquisizione immagini:"}},
    {"lstDevices", ListBox, {120, 420, 5640, 2415}, {.TabIndex = 0}},
    {"cmdOK", ctlVyCommand, {2760, 3000, 0, 0}, confirm("&Conferma", 1)},
    {"cmdCancel", ctlVyCommand, {4320, 3000, 0, 0}, cancel(2)},
};

// A type that is neither camera nor video device is listed as a scanner.
QString typeName(int32_t type)
{
    switch (type) {
    case modWIAScripting::CameraDeviceType: return QStringLiteral("Fotocamera");
    case modWIAScripting::VideoDeviceType: return QStringLiteral("Dispositivo video");
    default: return QStringLiteral("Scanner");
    }
}

class frmWiaSelectDevice final : public ui::Form {
public:
    explicit frmWiaSelectDevice(const std::vector<DeviceChoice> &devices) : ui::Form(activeOwner()), m_devices(devices)
    {
        setObjectName(QStringLiteral("frmWiaSelectDevice"));
        ui::buildForm(this, kSelectForm, kSelectControls);
        lstDevices = ui::control<ui::ListBox>(this, "lstDevices");
        // Rows are added in the order of m_devices, which lets choose() use the row number as an
        // index into that vector.
        for (const DeviceChoice &d : devices)
            lstDevices->AddItem(QStringLiteral("%1 - %2 (%3)").arg(typeName(d.type), d.description, d.id));
        lstDevices->setListIndex(0);
        connect(ui::control<vy::ctlVyCommand>(this, "cmdOK"), &vy::ctlVyCommand::Click, this, [this] { choose(); });
        connect(lstDevices, &ui::ListBox::DblClick, this, [this] { choose(); });
        connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    }
    // Stays empty unless choose() fills it, so closing the window by any other way reads as a
    // cancel.
    std::optional<QString> m_chosen;

private:
    void choose()
    {
        const int i = lstDevices->ListIndex();
        // A double click or the confirm button may come with no row selected; the window then
        // simply stays open.
        if (i < 0 || i >= int(m_devices.size())) return;
        m_chosen = m_devices[size_t(i)].id;
        Unload();
    }
    std::vector<DeviceChoice> m_devices;
    ui::ListBox *lstDevices = nullptr;
};

// ---- item properties --------------------------------------------------------

const ui::FormDesign kPropsForm = {
    .Caption = "Proprietà di Acquisizione",
    .Width = 5400,
    .Height = 3660,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ShowInTaskbar = false,
};
const ui::ControlDesign kPropsControls[] = {
    {"lblDataType", Label, {120, 180, 2280, 255}, {.Caption = "Tipo di immagine:"}},
    {"cboDataType", ComboBox, {2520, 120, 2640, 315}, {.TabIndex = 0, .Style = 2}},
    {"lblHRes", Label, {120, 600, 2280, 255}, {.Caption = "Risoluzione orizzontale (dpi):"}},
    {"txtHRes", TextBox, {2520, 540, 1200, 315}, {.TabIndex = 1}},
    {"lblVRes", Label, {120, 1020, 2280, 255}, {.Caption = "Risoluzione verticale (dpi):"}},
    {"txtVRes", TextBox, {2520, 960, 1200, 315}, {.TabIndex = 2}},
    {"lblBrightness", Label, {120, 1440, 2280, 255}, {.Caption = "Luminosità:"}},
    {"txtBrightness", TextBox, {2520, 1380, 1200, 315}, {.TabIndex = 3}},
    {"lblContrast", Label, {120, 1860, 2280, 255}, {.Caption = "Contrasto:"}},
    {"txtContrast", TextBox, {2520, 1800, 1200, 315}, {.TabIndex = 4}},
    {"cmdOK", ctlVyCommand, {2160, 2760, 0, 0}, confirm("&Conferma", 5)},
    {"cmdCancel", ctlVyCommand, {3720, 2760, 0, 0}, cancel(6)},
};

// The data types the combo offers, by the values the settings keep.
const std::pair<const char *, const char *> kDataTypes[] = {
    {"0", "Bianco e nero"},
    {"2", "Scala di grigi"},
    {"3", "Colori"},
};

class frmWiaItemProperties final : public ui::Form {
public:
    explicit frmWiaItemProperties(modWIAScripting::WiaItem &item) : ui::Form(activeOwner()), m_item(item)
    {
        setObjectName(QStringLiteral("frmWiaItemProperties"));
        ui::buildForm(this, kPropsForm, kPropsControls);
        cboDataType = ui::control<ui::ComboBox>(this, "cboDataType");
        for (const auto &[value, text] : kDataTypes) cboDataType->AddItem(QString::fromUtf8(text));
        // A data type outside the three offered matches no row and nothing is selected here;
        // apply() leaves the data type alone when the list index is negative.
        const QString current = read(QStringLiteral("Data Type"));
        for (int i = 0; i < int(std::size(kDataTypes)); ++i)
            if (current == QLatin1String(kDataTypes[i].first)) cboDataType->setListIndex(i);
        for (const auto &[field, property] : fields()) {
            auto *box = ui::control<QLineEdit>(this, field);
            const QString value = read(QLatin1String(property));
            box->setText(value);
            // A field whose property the item lacks is disabled, and apply() skips disabled
            // fields, so the item is not asked to set something it does not have.
            box->setEnabled(m_item.HasProperty(QLatin1String(property)));
        }
        // One resolution for both directions: the vertical follows.
        if (!m_item.HasSeparateResolutions()) {
            auto *h = ui::control<QLineEdit>(this, "txtHRes");
            auto *v = ui::control<QLineEdit>(this, "txtVRes");
            // Disabling the field also keeps apply() from sending a vertical resolution. The
            // connection is made after the fields are filled, so the vertical value is first
            // overwritten when the user edits the horizontal one.
            v->setEnabled(false);
            connect(h, &QLineEdit::textChanged, v, &QLineEdit::setText);
        }
        connect(ui::control<vy::ctlVyCommand>(this, "cmdOK"), &vy::ctlVyCommand::Click, this, [this] { apply(); });
        connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    }
    bool m_confirmed = false;

private:
    // The constructor and apply() both walk this table, so a property added here needs only a text
    // box of the same name in the design.
    static std::span<const std::pair<const char *, const char *>> fields()
    {
        static const std::pair<const char *, const char *> kFields[] = {
            {"txtHRes", "Horizontal Resolution"},
            {"txtVRes", "Vertical Resolution"},
            {"txtBrightness", "Brightness"},
            {"txtContrast", "Contrast"},
        };
        return kFields;
    }
    // A property that cannot be read shows as empty text and does not stop the window from
    // opening.
    QString read(const QString &property) const
    {
        try {
            return m_item.Property(property);
        } catch (const com::ComError &) {
            return {};
        }
    }
    // The values go to the device one by one; the first it refuses is shown
    // and the window stays open on that field.
    void apply()
    {
        const int type = cboDataType->ListIndex();
        try {
            // The combo rows were added in the order of kDataTypes, so the row number picks the
            // stored value: row 1, the grey scale, sends "2".
            if (type >= 0) m_item.setProperty(QStringLiteral("Data Type"), QLatin1String(kDataTypes[type].first));
        } catch (const com::ComError &e) {
            ui::MsgBox(e.description(), ui::vbExclamation);
            cboDataType->setFocus();
            return;
        }
        for (const auto &[field, property] : fields()) {
            auto *box = ui::control<QLineEdit>(this, field);
            if (!box->isEnabled()) continue;
            try {
                m_item.setProperty(QLatin1String(property), box->text());
            } catch (const com::ComError &e) {
                ui::MsgBox(e.description(), ui::vbExclamation);
                box->setFocus();
                box->selectAll();
                return;
            }
        }
        // Reached only when no value was refused, so a true result means that each enabled field
        // was accepted.
        m_confirmed = true;
        Unload();
    }
    modWIAScripting::WiaItem &m_item;
    ui::ComboBox *cboDataType = nullptr;
};

// ---- transfer ---------------------------------------------------------------

const ui::FormDesign kTransferForm = {
    .Caption = "Acquisizione Immagine",
    .Width = 5400,
    .Height = 2100,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ShowInTaskbar = false,
};
const ui::ControlDesign kTransferControls[] = {
    {"lblStatus", Label, {120, 180, 5160, 255}, {.Caption = "Acquisizione dell'immagine in corso..."}},
    {"pbProgress", ProgressBar, {120, 540, 5160, 315}},
    {"cmdCancel", ctlVyCommand, {3720, 1200, 0, 0},
     {.Caption = "&Annulla", .ToolTipText = "Interrompe l'acquisizione ([Esc])", .TabIndex = 0, .Cancel = true,
      .Look = vy::ictBigBase}},
};

// Scans on a thread of its own so that the window stays alive and the
// user can stop a slow device; the window closes itself when the scan ends.
class frmWiaTransfer final : public ui::Form {
public:
    explicit frmWiaTransfer(kforms::imaging::SaneDevice &device) : ui::Form(activeOwner()), m_device(device)
    {
        setObjectName(QStringLiteral("frmWiaTransfer"));
        ui::buildForm(this, kTransferForm, kTransferControls);
        pbProgress = ui::control<ui::ProgressBar>(this, "pbProgress");
        pbProgress->setMax(100);
        // Only raises the flag. The window stays until the worker has really ended, and poll()
        // then closes it.
        connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this,
                [this] { m_cancel = true; });
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    }
    // Destroying a std::thread that is still joinable ends the program, so a run() left early by
    // an exception is caught up here. Raising the flag first asks the scan to stop and keeps the
    // join short.
    ~frmWiaTransfer() override
    {
        m_cancel = true;
        if (m_worker.joinable()) m_worker.join();
    }
    std::optional<QImage> run()
    {
        // An exception leaving a thread function would terminate the program, so it is stored and
        // thrown again in run(). m_done is set last: once the window sees it, the image or the
        // error has been written.
        m_worker = std::thread([this] {
            try {
                m_image = m_device.scan(&m_cancel, &m_progress);
            } catch (...) {
                m_error = std::current_exception();
            }
            m_done = true;
        });
        // The worker must not touch widgets, so it only writes atomics, and this timer carries
        // them to the progress bar on the window's own thread every 30 ms.
        m_poll.start(30);
        Show(ui::vbModal);
        m_poll.stop();
        m_cancel = true;
        // The join comes before m_error and m_image are read, since neither is atomic. It also
        // leaves the thread no longer joinable, so the destructor has nothing left to wait for.
        m_worker.join();
        // Thrown again on the caller's thread, where the catch blocks for com::ComError can see
        // it. A null picture without an error is a cancelled scan.
        if (m_error) std::rethrow_exception(m_error);
        if (m_image.isNull()) return std::nullopt;
        return m_image;
    }

protected:
    // The close box stops the scan as the cancel button does.
    void Form_QueryUnload(bool &cancel, int16_t) override
    {
        // The first attempt to close a running scan is refused but asks it to stop; when the
        // worker ends, poll() unloads again and m_done lets it through.
        m_cancel = true;
        if (!m_done) cancel = true;
    }

private:
    void poll()
    {
        pbProgress->setValue(m_progress.load());
        if (m_done) Unload();
    }
    kforms::imaging::SaneDevice &m_device;
    ui::ProgressBar *pbProgress = nullptr;
    QTimer m_poll;
    std::thread m_worker;
    // Shared by both threads without a lock: the window writes m_cancel, the worker writes m_done
    // and, through the scan, m_progress.
    std::atomic_bool m_cancel{false}, m_done{false};
    std::atomic_int m_progress{0};
    QImage m_image;
    std::exception_ptr m_error;
};

// ---- pre-scan ---------------------------------------------------------------

const ui::FormDesign kPreviewForm = {
    .Caption = "Pre-scansione",
    .Width = 6600,
    .Height = 6300,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ShowInTaskbar = false,
};
const ui::ControlDesign kPreviewControls[] = {
    {"imgPreview", Label, {120, 120, 6360, 4920}, {.BorderStyle = 1}},
    {"cmdPreview", ctlVyCommand, {120, 5280, 0, 0},
     {.Caption = "A&nteprima", .ToolTipText = "Ripete la scansione di anteprima", .TabIndex = 2,
      .Look = vy::ictBigBase}},
    {"cmdOK", ctlVyCommand, {3360, 5280, 0, 0}, confirm("A&cquisisci", 0)},
    {"cmdCancel", ctlVyCommand, {4920, 5280, 0, 0}, cancel(1)},
};

// The preview's resolution: enough to see the page, quick to scan.
constexpr int kPreviewDpi = 30;

class frmWiaSelectItems final : public ui::Form {
public:
    explicit frmWiaSelectItems(modWIAScripting::WiaDevice &device) : ui::Form(activeOwner()), m_device(device)
    {
        setObjectName(QStringLiteral("frmWiaSelectItems"));
        ui::buildForm(this, kPreviewForm, kPreviewControls);
        imgPreview = ui::control<QLabel>(this, "imgPreview");
        imgPreview->setAlignment(Qt::AlignCenter);
        connect(ui::control<vy::ctlVyCommand>(this, "cmdPreview"), &vy::ctlVyCommand::Click, this, [this] { preview(); });
        connect(ui::control<vy::ctlVyCommand>(this, "cmdOK"), &vy::ctlVyCommand::Click, this, [this] {
            m_confirmed = true;
            Unload();
        });
        connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] { Unload(); });
    }
    bool m_confirmed = false;

protected:
    // The window is activated again whenever a transfer or message window above it closes, so the
    // flag limits the automatic preview to the first time. The zero timer lets this handler return
    // before the modal transfer opens.
    void Form_Activate() override
    {
        if (m_previewed) return;
        m_previewed = true;
        QTimer::singleShot(0, this, [this] { preview(); });
    }

private:
    // A quick scan at a low resolution, the item's own resolution put back
    // afterwards for the real acquisition.
    void preview()
    {
        modWIAScripting::WiaItem item = m_device.Item(1);
        QString h, v;
        // One failure ends the whole block: a device without one of these properties is previewed
        // at the resolution it has. h and v stay empty when they could not be read, which the
        // restoring step tests.
        try {
            h = item.Property(QStringLiteral("Horizontal Resolution"));
            v = item.Property(QStringLiteral("Vertical Resolution"));
            item.setProperty(QStringLiteral("Horizontal Resolution"), QString::number(kPreviewDpi));
            item.setProperty(QStringLiteral("Vertical Resolution"), QString::number(kPreviewDpi));
        } catch (const com::ComError &) {
        }
        try {
            // The transfer is given only the device, so the low resolution has to be set on the
            // item beforehand. When the user cancels, the picture already in the label remains.
            frmWiaTransfer transfer(m_device.sane());
            if (std::optional<QImage> page = transfer.run())
                imgPreview->setPixmap(QPixmap::fromImage(
                    page->scaled(imgPreview->contentsRect().size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        } catch (const com::ComError &e) {
            ui::MsgBox(e.description(), ui::vbExclamation);
        }
        // Runs after a finished, a cancelled and a failed preview alike; otherwise the real
        // acquisition would go on at 30 dpi.
        try {
            if (!h.isEmpty()) item.setProperty(QStringLiteral("Horizontal Resolution"), h);
            if (!v.isEmpty()) item.setProperty(QStringLiteral("Vertical Resolution"), v);
        } catch (const com::ComError &) {
        }
    }
    modWIAScripting::WiaDevice &m_device;
    QLabel *imgPreview = nullptr;
    bool m_previewed = false;
};

} // namespace

std::optional<QString> ShowSelectDevice(const std::vector<DeviceChoice> &devices)
{
    frmWiaSelectDevice dlg(devices);
    dlg.Show(ui::vbModal);
    return dlg.m_chosen;
}

bool ShowSelectItems(modWIAScripting::WiaDevice &device)
{
    frmWiaSelectItems dlg(device);
    dlg.Show(ui::vbModal);
    return dlg.m_confirmed;
}

bool ShowItemProperties(modWIAScripting::WiaItem &item)
{
    frmWiaItemProperties dlg(item);
    dlg.Show(ui::vbModal);
    return dlg.m_confirmed;
}

// A failure of the scan leaves this function as an exception, while a cancel returns nothing;
// callers must treat the two apart.
std::optional<QImage> ShowTransfer(modWIAScripting::WiaItem &item)
{
    frmWiaTransfer dlg(item.Device().sane());
    return dlg.run();
}

} // namespace kforms::imaging
