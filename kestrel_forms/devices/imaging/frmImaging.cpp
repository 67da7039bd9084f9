// The image manager: its design, the entry, the file list built from the
// path and its pattern, paging, deletion, the folder opened, the closing and
// the layout on resize.

#include "kestrel_forms/devices/imaging/frmImaging_p.h"

#include "kestrel_forms/devices/imaging/ScanControl.h"
#include "kestrel_forms/devices/imaging/modImagingFiles.h"
#include "kestrel_forms/devices/imaging/modImagingFormats.h"
#include "kestrel_forms/common/FileSearch.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modOSWinUtil.h"
#include "forms_common/modForm_exportFiles.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/VyCommandLooks.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"

#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Makes ImageView available to the design table below as a control kind, so that buildForm creates
// it like the library's own controls.
const ui::ControlKind Image = ui::kindOf<ImageView>("Image");

// KeyPreview passes keys to the form before the focused control gets them; the paging, deleting
// and scrolling in Form_KeyDown rely on it.
const ui::FormDesign kImagingForm = {
    .Caption = "Presentazione / Acquisizione",
    .Width = 8445,
    .Height = 7215,
    .BorderStyle = ui::vbSizable,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
};

constexpr int64_t kWhite = 0xFFFFFF;
constexpr int64_t kBlue = 0xFF0000;       // the runtime's colours are BGR
constexpr int64_t kDarkBlue = 0x800000;
// Read as BGR this is red FF, green FF and blue E1, a pale yellow; in RGB order it would be a pale
// cyan.
constexpr int64_t kTipYellow = 0xE1FFFF;

// Returns the properties with the container set, so that a row of the table can name its parent
// panel beside its other values.
constexpr ui::ControlProps in(const char *container, ui::ControlProps props)
{
    props.Container = container;
    return props;
}

// Positions are relative to the container, and a panel is listed before the controls inside it.
// The four panels fill the form's height exactly: 795 + 585 + 5070 + 765 = 7215.
const ui::ControlDesign kImagingControls[] = {
    {"pnlTop", PictureBox, {0, 0, 8445, 795}, {.TabIndex = 0, .Align = ui::vbAlignTop, .BorderStyle = 0}},
    {"cmdAdd", ctlVyCommand, {120, 150, 0, 0},
     in("pnlTop", {.Caption = "&Aggiungi", .ToolTipText = "Aggiunge un'immagine", .TabIndex = 0,
                   .Look = vy::ictBigBase})},
    {"optScanner", OptionButton, {1800, 105, 1380, 255},
     in("pnlTop", {.Caption = "da &Scanner", .Font = {.Bold = true},
                   .ToolTipText = "Acquisisce una nuova immagine dallo scanner", .TabIndex = 1})},
    {"optFile", OptionButton, {1800, 420, 1380, 255},
     in("pnlTop", {.Caption = "da &File", .ToolTipText = "Imposta un'immagine da file", .TabIndex = 2})},
    {"chkSetScanner", CheckBox, {3300, 75, 1500, 255},
     in("pnlTop", {.Caption = "Pre-scansione",
                   .ToolTipText = "Attiva le opzioni di scansione prima dell'acquisizione", .TabIndex = 3})},
    {"mcdSetScanner", ctlVyCommand, {3300, 375, 0, 0},
     in("pnlTop", {.Caption = "&Imposta", .ToolTipText = "Impostazione opzioni scanner e acquisizione",
                   .TabIndex = 4, .Look = vy::ictSmallBaseLong})},
    {"cmdInsert", CommandButton, {5040, 150, 1215, 495},
     in("pnlTop", {.Caption = "&Inserisci", .ToolTipText = "Inserisce un'immagine prima di quella corrente",
                   .TabIndex = 5, .Visible = false})},
    {"cmdDelete", ctlVyCommand, {6765, 150, 0, 0},
     in("pnlTop", {.Caption = "Elimina", .ToolTipText = "Elimina l'immagine corrente", .TabIndex = 6,
                   .Look = vy::ictBigBase})},

    {"pnlTop1", PictureBox, {0, 795, 8445, 585}, {.TabIndex = 1, .Align = ui::vbAlignTop, .BorderStyle = 0}},
    {"lnTop", Line, {45, 15, 8400, 15}, in("pnlTop1", {.ForeColor = kWhite})},
    {"txtImagePath", TextBox, {120, 120, 6600, 345},
     in("pnlTop1", {.Font = {.Bold = true}, .ToolTipText = "Nome del file corrente", .TabIndex = 0,
                    .ForeColor = kBlue})},
    {"cmdSelect", CommandButton, {6735, 120, 345, 345},
     in("pnlTop1", {.Caption = "6", .Font = {"Webdings", 9},
                    .ToolTipText = "Seleziona una delle immagini presenti nella composizione", .TabIndex = 1})},
    {"udSelect", UpDown, {7095, 120, 255, 345},
     in("pnlTop1",
        {.ToolTipText = "Scorre le immagini presenti nella composizione (tasti PgSu e PgGiù)", .TabIndex = 2})},
    {"lblCount", Label, {7410, 165, 915, 255},
     in("pnlTop1", {.Caption = "100/100", .Font = {.Bold = true}, .ToolTipText = "Numero dell'immagine"})},

    {"pnlCenter", PictureBox, {0, 1380, 8445, 5070}, {.TabIndex = 2, .BorderStyle = 0}},
    {"imgView", Image, {0, 0, 3000, 2000}, in("pnlCenter", {.TabStop = false})},
    {"hsImage", HScrollBar, {0, 4815, 8190, 255}, in("pnlCenter", {.Visible = false, .TabStop = false})},
    {"vsImage", VScrollBar, {8190, 0, 255, 4815}, in("pnlCenter", {.Visible = false, .TabStop = false})},

    {"pnlBottom", PictureBox, {0, 6450, 8445, 765}, {.TabIndex = 3, .Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lnBottom", Line, {45, 15, 8400, 15}, in("pnlBottom", {.ForeColor = kWhite})},
    {"chkStretch", CheckBox, {120, 90, 855, 255},
     in("pnlBottom", {.Caption = "Zoom",
                      .ToolTipText = "Imposta l'adattamento dell'immagine per una migliore visualizzazione",
                      .TabIndex = 0})},
    {"optStretchAuto", OptionButton, {1050, 90, 1260, 255},
     in("pnlBottom", {.Caption = "Automatico",
                      .ToolTipText = "Adatta l'immagine per una migliore visualizzazione rispetto alle dimensioni "
                                     "dell'area visibile",
                      .TabIndex = 1})},
    {"optStretchArea", OptionButton, {2355, 90, 1260, 255},
     in("pnlBottom", {.Caption = "Adatta area",
                      .ToolTipText = "Adatta l'immagine alle dimensioni correnti dell'area visibile",
                      .TabIndex = 2})},
    {"optStretch75", OptionButton, {3660, 90, 780, 255},
     in("pnlBottom", {.Caption = "75 %", .ToolTipText = "Ridimensiona l'immagine al 75% dell'originale",
                      .TabIndex = 3})},
    {"optStretch50", OptionButton, {4485, 90, 780, 255},
     in("pnlBottom", {.Caption = "50 %", .ToolTipText = "Ridimensiona l'immagine al 50% dell'originale",
                      .TabIndex = 4})},
    {"chkBrowser", CheckBox, {120, 435, 1050, 255},
     in("pnlBottom",
        {.Caption = "Browser",
         .ToolTipText = "Attiva la visualizzazione mediante la presentazione predefinita di windows (Browser)",
         .TabIndex = 5})},
    {"chkPrintImage", CommandButton, {1260, 375, 375, 345},
     in("pnlBottom", {.ToolTipText = "Stampa l'immagine", .TabIndex = 6, .Style = ui::vbButtonGraphical})},
    {"chkPrintFitPage", CheckBox, {1695, 435, 915, 255},
     in("pnlBottom",
        {.Caption = "Adatta", .ToolTipText = "Adatta l'immagine alle dimensioni della pagina", .TabIndex = 7})},
    {"cmdRefresh", ctlVyCommand, {2640, 360, 0, 0},
     in("pnlBottom", {.Caption = "A&ggiorna",
                      .ToolTipText = "Aggiorna la visualizzazione rileggendo il file eventualmente modificato",
                      .TabIndex = 8, .Look = vy::ictSmallBaseLong})},
    {"cmdOpenImage", CommandButton, {4080, 375, 375, 345},
     in("pnlBottom", {.ToolTipText = "Edita l'immagine utilizzando il software predefinito configurato nel sistema",
                      .TabIndex = 9, .Style = ui::vbButtonGraphical})},
    {"cmdOpenFolder", CommandButton, {4500, 375, 375, 345},
     in("pnlBottom", {.ToolTipText = "Apre la cartella delle immagini", .TabIndex = 10,
                      .Style = ui::vbButtonGraphical})},
    {"cmdOk", ctlVyCommand, {6765, 135, 0, 0},
     in("pnlBottom", {.Caption = "&Chiudi", .ToolTipText = "Chiudi la gestione immagini", .TabIndex = 11,
                      .Look = vy::ictBigBase})},

    // Last, so that it lies over the view when it drops down.
    {"fileSelect", ListBox, {120, 1300, 6600, 2000},
     {.Font = {"Arial", 9, true}, .Visible = false, .TabStop = false, .BackColor = kTipYellow,
      .ForeColor = kDarkBlue}},
};

// The pictures of the bottom bar's buttons, 16 by 16.
QImage buttonPicture(char kind)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared to transparent before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 'P': // a printer
        p.setPen(QColor(48, 48, 48));
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
        break;
    case 'E': // a pencil
        p.setPen(QPen(QColor(160, 96, 0), 3));
        p.drawLine(3, 13, 12, 4);
        p.setPen(QPen(QColor(48, 48, 48), 1));
        p.drawLine(1, 15, 3, 13);
        break;
    default: // a folder
        p.setPen(QColor(128, 96, 0));
        p.setBrush(QColor(240, 200, 64));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    }
    return image;
}

} // namespace

// ---------------------------------------------------------------- the window

frmImaging::Impl::Impl(frmImaging *window) : q(window) {}
frmImaging::Impl::~Impl() = default;

// The order matters: findControls needs the controls that buildForm creates, and connectEvents
// needs the pointers that findControls stores.
frmImaging::frmImaging(QWidget *owner) : ui::Form(owner), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("frmImaging"));
    ui::buildForm(this, kImagingForm, kImagingControls);
    d->findControls();
    d->buildMenus();
    d->connectEvents();
}

// Covers a window destroyed while it still holds its subclassing object; after Form_Unload the
// pointer is empty and there is nothing to do. The listener is detached so that the object, if
// something else still shares it, no longer calls into a dead window.
frmImaging::~frmImaging()
{
    if (!d->m_obSubClassImg) return;
    d->m_obSubClassImg->TerminateSubclassing();
    d->m_obSubClassImg->setEventListener(nullptr);
    if (modForm::CurrentSubclassWnd() == d->m_obSubClassImg) modForm::CurrentSubclassWnd().reset();
}

void frmImaging::Impl::findControls()
{
    pnlTop = ui::control<ui::PictureBox>(q, "pnlTop");
    pnlTop1 = ui::control<ui::PictureBox>(q, "pnlTop1");
    pnlCenter = ui::control<ui::PictureBox>(q, "pnlCenter");
    pnlBottom = ui::control<ui::PictureBox>(q, "pnlBottom");
    cmdAdd = ui::control<vy::ctlVyCommand>(q, "cmdAdd");
    mcdSetScanner = ui::control<vy::ctlVyCommand>(q, "mcdSetScanner");
    cmdDelete = ui::control<vy::ctlVyCommand>(q, "cmdDelete");
    cmdOk = ui::control<vy::ctlVyCommand>(q, "cmdOk");
    cmdRefresh = ui::control<vy::ctlVyCommand>(q, "cmdRefresh");
    cmdInsert = ui::control<ui::CommandButton>(q, "cmdInsert");
    cmdSelect = ui::control<ui::CommandButton>(q, "cmdSelect");
    chkPrintImage = ui::control<ui::CommandButton>(q, "chkPrintImage");
    cmdOpenImage = ui::control<ui::CommandButton>(q, "cmdOpenImage");
    cmdOpenFolder = ui::control<ui::CommandButton>(q, "cmdOpenFolder");
    optScanner = ui::control<ui::OptionButton>(q, "optScanner");
    optFile = ui::control<ui::OptionButton>(q, "optFile");
    optStretchAuto = ui::control<ui::OptionButton>(q, "optStretchAuto");
    optStretchArea = ui::control<ui::OptionButton>(q, "optStretchArea");
    optStretch75 = ui::control<ui::OptionButton>(q, "optStretch75");
    optStretch50 = ui::control<ui::OptionButton>(q, "optStretch50");
    chkSetScanner = ui::control<ui::CheckBox>(q, "chkSetScanner");
    chkStretch = ui::control<ui::CheckBox>(q, "chkStretch");
    chkBrowser = ui::control<ui::CheckBox>(q, "chkBrowser");
    chkPrintFitPage = ui::control<ui::CheckBox>(q, "chkPrintFitPage");
    txtImagePath = ui::control<QLineEdit>(q, "txtImagePath");
    udSelect = ui::control<ui::UpDown>(q, "udSelect");
    lblCount = ui::control<QLabel>(q, "lblCount");
    lnTop = ui::control<ui::Line>(q, "lnTop");
    lnBottom = ui::control<ui::Line>(q, "lnBottom");
    fileSelect = ui::control<ui::ListBox>(q, "fileSelect");
    imgView = ui::control<ImageView>(q, "imgView");
    hsImage = ui::control<ui::HScrollBar>(q, "hsImage");
    vsImage = ui::control<ui::VScrollBar>(q, "vsImage");

    txtImagePath->setReadOnly(true);
    txtImagePath->setAlignment(Qt::AlignCenter);
    lblCount->setAlignment(Qt::AlignCenter);
    chkPrintImage->setPicture(std::make_shared<ui::Picture>(buttonPicture('P')));
    cmdOpenImage->setPicture(std::make_shared<ui::Picture>(buttonPicture('E')));
    cmdOpenFolder->setPicture(std::make_shared<ui::Picture>(buttonPicture('F')));
    for (ui::ScrollBar *bar : {static_cast<ui::ScrollBar *>(hsImage), static_cast<ui::ScrollBar *>(vsImage)}) {
        bar->setSmallChange(50);
        bar->setLargeChange(500);
    }
    // These defaults are set before connectEvents runs, so none of the window's click handlers
    // fires while it is still being built.
    chkStretch->setValue(ui::vbChecked);
    optStretchAuto->setValue(true);
    chkPrintFitPage->setValue(ui::vbChecked);
    optScanner->setValue(true);
}

// The window is the context object of each connection, so Qt drops them when it is destroyed and
// no lambda runs on a dead Impl.
void frmImaging::Impl::connectEvents()
{
    connect(cmdAdd, &vy::ctlVyCommand::Click, q, [this] { cmdAdd_Click(); });
    connect(optFile, &ui::OptionButton::Click, q, [this] { optFile_Click(); });
    connect(optScanner, &ui::OptionButton::Click, q, [this] { optScanner_Click(); });
    connect(chkSetScanner, &ui::CheckBox::Click, q, [this] { chkSetScanner_Click(); });
    connect(mcdSetScanner, &vy::ctlVyCommand::Click, q, [this] { mcdSetScanner_Click(); });
    connect(cmdDelete, &vy::ctlVyCommand::Click, q, [this] { cmdDelete_Click(); });
    connect(cmdSelect, &ui::CommandButton::Click, q, [this] { cmdSelect_Click(); });
    // Up means towards the start of the list, like PgUp in Form_KeyDown.
    connect(udSelect, &ui::UpDown::UpClick, q, [this] { moveSelection(-1); });
    connect(udSelect, &ui::UpDown::DownClick, q, [this] { moveSelection(1); });
    // The picture follows the list's Click: moveSelection changes only the list index and leaves
    // the display to this connection.
    connect(fileSelect, &ui::ListBox::Click, q, [this] { ShowCurrentFile(); });
    // These two signals come from the user choosing a row, so they close the drop-down; a
    // selection changed by code does not.
    connect(fileSelect, &QListWidget::itemClicked, q, [this] { hideFileList(); });
    connect(fileSelect, &QListWidget::itemActivated, q, [this] { hideFileList(); });
    // Lets frmImaging::eventFilter close the drop-down when it loses the focus.
    fileSelect->installEventFilter(q);
    connect(chkStretch, &ui::CheckBox::Click, q, [this] { chkStretch_Click(); });
    for (ui::OptionButton *option : {optStretchAuto, optStretchArea, optStretch75, optStretch50})
        connect(option, &ui::OptionButton::Click, q, [this] { LayoutImage(); });
    connect(chkBrowser, &ui::CheckBox::Click, q, [this] { chkBrowser_Click(); });
    connect(hsImage, &ui::ScrollBar::Change, q, [this] { hsImage_Change(); });
    connect(vsImage, &ui::ScrollBar::Change, q, [this] { vsImage_Change(); });
    // Scroll is handled like Change so that the picture moves while the thumb is being dragged and
    // not just when it is released.
    connect(hsImage, &ui::ScrollBar::Scroll, q, [this] { hsImage_Change(); });
    connect(vsImage, &ui::ScrollBar::Scroll, q, [this] { vsImage_Change(); });
    connect(cmdRefresh, &vy::ctlVyCommand::Click, q, [this] { cmdRefresh_Click(); });
    connect(chkPrintImage, &ui::CommandButton::Click, q, [this] { chkPrintImage_Click(); });
    connect(cmdOpenImage, &ui::CommandButton::Click, q, [this] { cmdOpenImage_Click(); });
    connect(cmdOpenFolder, &ui::CommandButton::Click, q, [this] { cmdOpenFolder_Click(); });
    connect(cmdOk, &vy::ctlVyCommand::Click, q, [this] { q->Unload(); });
    // A double click is the same command as the edit button and respects its state, which
    // RefreshFileList turns off when there is no file.
    connect(imgView, &ImageView::DblClick, q, [this] {
        if (cmdOpenImage->isEnabled()) cmdOpenImage_Click();
    });
    connect(imgView, &ImageView::Click, q, [this] { RefreshOnReturn(); });
    pnlCenter->client()->installEventFilter(q);
}

void frmImaging::Impl::trace(const QString &text) const
{
    if (clsKestrel::LibraryTraceEnabled()) clsKestrel::TraceClass(q, text, false);
}

// Blocks until the window is closed, in the modeless case too. p_strFilePath goes in as a file
// name or a pattern and comes back as the path the window ended with; the result tells whether
// anything was changed. A rejected name or a folder that cannot be prepared returns false before
// the window is loaded, with the path not taken over into the window's state.
bool frmImaging::ImageManager(QWidget *&p_objParentForm, QString &p_strFilePath, bool p_blnReadOnly,
                              bool p_blnModeless, int32_t p_nFormat)
{
    d->trace(QStringLiteral("ImageManager: ") + p_strFilePath);
    if (!modImagingFiles::NamesAFile(p_strFilePath)) {
        QString text = QStringLiteral("Nome di file non valido oppure mancante.");
        if (!p_blnReadOnly)
            text += QStringLiteral("\r\rSpecificare un nome valido oppure una selezione di files multipli utilizzando "
                                   "l'asterisco finale (*)");
        ui::MsgBox(text, ui::vbExclamation);
        return false;
    }
    if (!::modOSWinUtil::CreateFileFolders(p_strFilePath, true, false)) return false;
    d->trace(QStringLiteral("ImageManager Folder OK: ") + p_strFilePath);

    // Two copies are kept: m_strFilePath follows the file that is chosen, while m_strInitialPath
    // stays as given, so that a deletion can return to it.
    d->m_strFilePath = d->m_strInitialPath = p_strFilePath;
    d->m_blnReadOnly = p_blnReadOnly;
    d->m_blnChanged = false;
    d->m_blnModeless = p_blnModeless;
    d->m_blnComposition = modImagingFiles::IsComposition(p_strFilePath);
    // A format of 0 means that the caller leaves the choice to the file name.
    d->m_lngImageFormat = p_nFormat != 0 ? p_nFormat : modImagingFormats::GetFormatFromFileName(p_strFilePath, 0);
    // Loading runs Form_Load and with it loadSettings, so the first picture that RefreshFileList
    // shows already follows the stored settings.
    Load();
    d->RefreshFileList();

    d->m_blnClosed = false;
    // A modeless Show returns at once, so the loop below keeps the caller waiting while other
    // windows stay usable. It sleeps between events and ends when Form_Unload sets m_blnClosed,
    // which therefore has to be false before the window is shown.
    if (p_blnModeless) {
        Show(ui::vbModeless, p_objParentForm);
        while (!d->m_blnClosed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        Show(ui::vbModal, p_objParentForm);
    }
    // For a composition this is still the pattern, because SelectImageFile replaces the path only
    // for a single file.
    p_strFilePath = d->m_strFilePath;
    return d->m_blnChanged;
}

void frmImaging::Form_Load() { d->loadSettings(); }

void frmImaging::Form_Activate() { d->RefreshOnReturn(); }

void frmImaging::Form_Deactivate()
{
    // A modeless window goes when the user turns to another, unless one of
    // its own dialogs took the focus.
    if (d->m_blnModeless && !d->m_blnInDialog && isVisible()) Unload();
}

void frmImaging::Form_Resize() { d->layoutWindow(); }

// Keys go through the state of the matching control, so the keyboard cannot page or delete where
// the button is disabled.
void frmImaging::Form_KeyDown(int16_t &keyCode, int16_t)
{
    switch (keyCode) {
    case ui::vbKeyPageUp:
    case ui::vbKeyPageDown:
        if (d->udSelect->isEnabled()) d->moveSelection(keyCode == ui::vbKeyPageUp ? -1 : 1);
        break;
    case ui::vbKeyDelete:
    case 3: // the Cancel key
        // The read-only test is needed in addition: RefreshFileList enables the delete button by
        // the number of files alone, and in a read-only window its panel is merely hidden.
        if (d->cmdDelete->isEnabled() && !d->m_blnReadOnly) d->cmdDelete_Click();
        break;
    case ui::vbKeyEscape:
        if (isEnabled()) Unload();
        break;
    case ui::vbKeyLeft:
    case ui::vbKeyUp:
    case ui::vbKeyRight:
    case ui::vbKeyDown: d->scrollByKey(keyCode); break;
    default: break;
    }
}

// Closing is refused while the panels are disabled, whether it was asked by Esc, the close button
// or the title bar. Otherwise the browser view is switched off before the window goes.
void frmImaging::Form_QueryUnload(bool &cancel, int16_t)
{
    if (d->busy()) {
        cancel = true;
        return;
    }
    d->ShowBrowser(false);
}

void frmImaging::Form_Unload(bool &)
{
    modForm::SaveFormPosition(this);
    if (d->m_obSubClassImg) {
        d->m_obSubClassImg->TerminateSubclassing();
        // Compared before the member is reset; afterwards it would be null and the shared pointer
        // in modForm would keep the old object. Another window's object in that place is left
        // alone.
        if (modForm::CurrentSubclassWnd() == d->m_obSubClassImg) modForm::CurrentSubclassWnd().reset();
        d->m_obSubClassImg.reset();
    }
    d->releaseImagingControls();
    // Releases the waiting loop in ImageManager, so it comes after the clean-up.
    d->m_blnClosed = true;
}

// Only watches: both cases pass the event on to the base class, so the list still handles its
// focus and the panel its mouse press.
bool frmImaging::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->fileSelect && event->type() == QEvent::FocusOut) d->hideFileList();
    if (watched == d->pnlCenter->client() && event->type() == QEvent::MouseButtonPress) d->RefreshOnReturn();
    return ui::Form::eventFilter(watched, event);
}

// While a device or a dialog of the window works, the window stays.
bool frmImaging::Impl::busy() const { return !pnlCenter->isEnabled() && !pnlTop1->isEnabled(); }

// ---------------------------------------------------------------- the list

void frmImaging::Impl::RefreshFileList()
{
    // A read-only window loses the whole bar of adding and deleting; layoutWindow gives its height
    // to the picture.
    pnlTop->setVisible(!m_blnReadOnly);
    fileSelect->hide();
    try {
        trace(QStringLiteral("ImageManager File/s Selection: ") + m_strFilePath);
        // Split at the last separator of either kind: the part after it is
        // the only one that names files in the folder.
        const qsizetype sep = std::max(m_strFilePath.lastIndexOf(QLatin1Char('/')), m_strFilePath.lastIndexOf(QLatin1Char('\\')));
        // For "scans/inv*.jpg" the separator is at 5, the pattern becomes "inv*.jpg" and the
        // folder "scans". Without a separator lastIndexOf gives -1, so the whole text is the
        // pattern and the folder is empty.
        m_strFilePattern = m_strFilePath.mid(sep + 1);
        m_strFolder = sep < 0 ? QString() : m_strFilePath.left(sep);
        FillFileList();
        trace(QStringLiteral("ImageManager File/s Found: ") + QString::number(fileSelect->ListCount()));
    } catch (const com::ComError &) {
    }
    const int count = fileSelect->ListCount();
    // An empty list has no row to select, so the display is brought up to date by a direct call
    // instead.
    if (count > 0) fileSelect->setListIndex(0);
    else ShowCurrentFile();
    // Paging and the drop-down make sense from two files on, while the commands on the current
    // picture need just one.
    udSelect->setEnabled(count > 1);
    cmdSelect->setEnabled(count > 1);
    for (QWidget *w : {static_cast<QWidget *>(chkBrowser), static_cast<QWidget *>(cmdOpenImage),
                       static_cast<QWidget *>(cmdDelete), static_cast<QWidget *>(chkPrintImage)})
        w->setEnabled(count > 0);
    chkStretch_Click();
    // A single-file field that has its file takes no other.
    const bool full = count > 0 && !m_blnComposition;
    // Adding is blocked only for a single-file field that already has its file; a composition can
    // grow further, so full is never true for it.
    cmdAdd->setEnabled(!full);
    optScanner->setEnabled(!full);
    optFile->setEnabled(!full);
    cmdInsert->setEnabled(!full && m_blnComposition);
}

// The list holds bare file names, and users of an entry put m_strFolder in front. A search error
// is shown here and not passed on, so the callers continue with the list as it was left, empty if
// the search itself failed.
void frmImaging::Impl::FillFileList()
{
    fileSelect->Clear();
    try {
        FileSearch search;
        search.SearchFiles(m_strFolder, m_strFilePattern, false);
        for (const auto &file : search.Files()) fileSelect->AddItem(file->FileName());
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// An empty string stands for "no file"; cmdDelete_Click tests for it before it touches the disk.
QString frmImaging::Impl::GetCurrentFileName() const
{
    return fileSelect->ListCount() == 0 ? QString() : fileSelect->List(fileSelect->ListIndex());
}

void frmImaging::Impl::SelectImageFile(const QString &path)
{
    const QString name = ::modOSWinUtil::ReceivedFileName(path);
    // A single-file field takes the new name but stays in the folder of the initial path. A
    // composition keeps its pattern, since the new file is found by it.
    if (!m_blnComposition)
        m_strFilePath = ::modOSWinUtil::ExtractFilePath(m_strInitialPath) + QLatin1Char('/') + name;
    // Splits m_strFilePath again into folder and pattern, so it must follow the assignment above.
    // It also selects the first file, which is why the wanted one is looked for afterwards.
    RefreshFileList();
    FillFileList();
    for (int i = 0; i < fileSelect->ListCount(); ++i) {
        // Case is ignored, and the first match is taken; without a match the loop selects nothing.
        if (fileSelect->List(i).compare(name, Qt::CaseInsensitive) == 0) {
            fileSelect->setListIndex(i);
            break;
        }
    }
    ShowCurrentFile();
}

QString frmImaging::Impl::GetNewImageFileName(const QString &source)
{
    // The rule sees the folder as it is now.
    FillFileList();
    // Folder and pattern are those of the last RefreshFileList, so the list has to have been built
    // before a new name is asked for.
    return modImagingFiles::NewImageFileName(m_strFolder, m_strFilePattern, m_blnComposition, source,
                                             m_lngImageFormat, IsWiaUsable());
}

// busy() reads the state of two of these panels, so disabling them also keeps the window from
// being closed until they are enabled again.
void frmImaging::Impl::EnablePanels(bool enabled)
{
    for (QWidget *panel : {pnlTop, pnlTop1, pnlCenter, pnlBottom}) panel->setEnabled(enabled);
}

// The forced compatible acquisition wins even on a machine where WIA is supported.
bool frmImaging::Impl::IsWiaUsable() const { return !m_blnForceTwain && m_blnWiaSupported; }

// The window's format numbers and the FileType values are two different codes and must not be
// mixed: format 3 is TIFF here, whereas FileType 3 is BMP. Formats not listed are acquired as
// JPEG.
int32_t frmImaging::Impl::GetTwainFileType() const
{
    switch (m_lngImageFormat) {
    case 2: return imaging::kFileBmp;
    case 3: return imaging::kFileTiff;
    case 5: return imaging::kFileFax;
    default: return imaging::kFileJpeg;
    }
}

void frmImaging::Impl::moveSelection(int step)
{
    const int next = fileSelect->ListIndex() + step;
    // Stops at both ends without wrapping: with three files, a step of 1 from index 2 gives 3 and
    // is ignored.
    if (next >= 0 && next < fileSelect->ListCount()) fileSelect->setListIndex(next);
}

void frmImaging::Impl::cmdSelect_Click()
{
    // Placed anew at each opening, since the field may have moved or the number of files changed.
    // The focus is needed as well, because losing it is what closes the list again.
    placeFileList();
    fileSelect->show();
    fileSelect->raise();
    fileSelect->setFocus();
}

void frmImaging::Impl::placeFileList()
{
    // The field lies inside pnlTop1 but the list is a child of the form, so the field's lower left
    // corner is converted to form coordinates.
    const QPoint at = txtImagePath->mapTo(q, QPoint(0, txtImagePath->height()));
    // Between 1 and 12 rows are shown and the rest is scrolled. With 30 files, rows of 16 pixels
    // and a frame of 1, the height is 12 * 16 + 2 = 194, cut further where the form ends sooner.
    const int rows = std::clamp(fileSelect->ListCount(), 1, 12);
    const int height = rows * fileSelect->sizeHintForRow(0) + 2 * fileSelect->frameWidth();
    fileSelect->setGeometry(at.x(), at.y(), txtImagePath->width(), std::min(height, q->height() - at.y()));
}

void frmImaging::Impl::hideFileList()
{
    // One choice can arrive as a click, an activation and a loss of focus; the later calls find
    // the list hidden and do nothing.
    if (!fileSelect->isVisible()) return;
    fileSelect->hide();
}

// ---------------------------------------------------------------- deleting, the folder

void frmImaging::Impl::cmdDelete_Click()
{
    const QString name = GetCurrentFileName();
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("Cancellazione dell'immagine:\r") + name + QStringLiteral("\r\rConfermi ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    try {
        const QString path = m_strFolder + QLatin1Char('/') + name;
        // A file that has disappeared in the meantime is no error: nothing is deleted or marked as
        // changed, and the list is simply read again below.
        if (!name.isEmpty() && ::modOSWinUtil::FileExists(path)) {
            // A file its owner may not write is not deleted, as on the
            // system the archives came from.
            if (::modOSWinUtil::FileExists(path, 1)) com::raiseError(75);
            // A refused removal raises the same number 75 as a write-protected file, but with the
            // system's own text.
            QFile file(path);
            if (!file.remove())
                throw com::ComError(75, QString::fromLatin1(modForm::kProductName), file.errorString());
            m_pictureTag.clear();
            // Set only once the file is really gone; ImageManager returns this flag to its caller.
            m_blnChanged = true;
        }
    } catch (const com::ComError &e) {
        ui::Screen::setMousePointer(ui::vbDefault);
        ui::MsgBox(QStringLiteral("Eliminazione non completata...\r") + e.description(), ui::vbCritical);
        return;
    }
    // The path may carry the name of the chosen file, which no longer exists, so a single-file
    // field goes back to the one it was opened with.
    if (!m_blnComposition) m_strFilePath = m_strInitialPath;
    RefreshFileList();
    ShowCurrentFile();
}

void frmImaging::Impl::cmdOpenFolder_Click()
{
    try {
        ::modForm::OpenFolder(::modOSWinUtil::ExtractFilePath(m_strFilePath));
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Apertura cartella fallita...\r") + e.description(), ui::vbExclamation);
    }
}

// ---------------------------------------------------------------- layout

void frmImaging::Impl::layoutWindow()
{
    // A minimised window has no useful size, and the checks below would try to enlarge it.
    if (q->WindowState() == ui::vbMinimized) return;
    // Sizes of the form are in twips and those of the widgets in pixels, so each value is
    // converted before the two are combined. At 96 dpi a pixel is 15 twips.
    const double inner = q->ScaleHeight(), innerWidth = q->ScaleWidth();
    const double frame = q->Width() - innerWidth;
    const double bottom = ui::pixelsToTwipsY(pnlBottom->height());
    // isHidden() is true only for a bar that was hidden on purpose. isVisible() would also be
    // false before the window is first shown, and the bar's height would then be missed.
    const double top = (!pnlTop->isHidden() ? ui::pixelsToTwipsY(pnlTop->height()) : 0) +
                       ui::pixelsToTwipsY(pnlTop1->height());
    // When the browser view exists it takes the place of the picture panel and gets the same
    // rectangle.
    QWidget *view = m_browserView ? m_browserView : static_cast<QWidget *>(pnlCenter);
    // The view must keep at least the height of the bottom bar. With the design's sizes, 1380 + 2
    // * 765 = 2910 fits in 7215, and the view gets 7215 - 2145 = 5070.
    if (top + 2 * bottom <= inner) {
        view->setGeometry(0, ui::twipsToPixelsY(top), q->width(), ui::twipsToPixelsY(inner - (bottom + top)));
    } else if (q->WindowState() != ui::vbMaximized) {
        // The outer height less the inner one is the border, so this sets the smallest height that
        // fits. The new size brings another resize, which does the layout, hence the return; a
        // maximised window is not resized and goes on with the room it has.
        q->setHeight(q->Height() - inner + top + 2 * bottom);
        return;
    }
    const double deleteRight = ui::pixelsToTwipsX(cmdDelete->geometry().right() + 1);
    if (deleteRight <= innerWidth) {
        const double pathLeft = ui::pixelsToTwipsX(txtImagePath->x());
        // The path field gets what the count, the drop-down button and the arrows leave over. When
        // nothing is left, the row stays as it was.
        const double pathWidth = ui::pixelsToTwipsX(view->width()) - frame - pathLeft -
                                 ui::pixelsToTwipsX(lblCount->width()) - ui::pixelsToTwipsX(cmdSelect->width()) -
                                 ui::pixelsToTwipsX(udSelect->width());
        if (pathWidth > 0) {
            txtImagePath->resize(ui::twipsToPixelsX(pathWidth), txtImagePath->height());
            // Each control starts at the edge of the one moved just before, so the order must be
            // kept. QRect::right() is the last pixel inside, hence the + 1.
            cmdSelect->move(txtImagePath->geometry().right() + 1, cmdSelect->y());
            udSelect->move(cmdSelect->geometry().right() + 1, udSelect->y());
            lblCount->move(udSelect->geometry().right() + 1, lblCount->y());
        }
    } else if (q->WindowState() != ui::vbMaximized) {
        q->setWidth(q->Width() - innerWidth + deleteRight);
        return;
    }
    // The close button and the delete button keep to the right edge.
    cmdDelete->move(pnlTop->width() - cmdDelete->width() - 8, cmdDelete->y());
    cmdOk->move(pnlBottom->width() - cmdOk->width() - 8, cmdOk->y());
    for (ui::Line *line : {lnTop, lnBottom}) {
        const double width = ui::pixelsToTwipsX(line->parentWidget()->width());
        // The left margin is repeated on the right: from 45 in a panel 8445 wide, the line ends at
        // 8400.
        line->setPoints(line->X1(), line->Y1(), width - line->X1(), line->Y2());
    }
    if (!m_browserView) {
        QWidget *area = pnlCenter->client();
        // The vertical bar takes the full height and the horizontal one stops before it, so they
        // do not overlap in the corner.
        vsImage->setGeometry(area->width() - vsImage->width(), 0, vsImage->width(), area->height());
        hsImage->setGeometry(0, area->height() - hsImage->height(), area->width() - vsImage->width(),
                             hsImage->height());
    }
    // An open drop-down is moved along, as the path field above it may have changed its width.
    if (fileSelect->isVisible()) placeFileList();
    // Comes last, when the panel and its scroll bars have their new sizes.
    LayoutImage();
}

} // namespace kforms
