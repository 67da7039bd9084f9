// Adding an image: a picture file copied in, or a new picture from a
// scanner (directly or in the compatible mode) or from a video device,
// written under the naming rule of the window's path; the compatible mode's
// temporary images cleared afterwards.

#include "kestrel_forms/devices/imaging/frmImaging_p.h"

#include "kestrel_forms/devices/imaging/ScanControl.h"
#include "kestrel_forms/devices/imaging/frmVideoCapSettings.h"
#include "kestrel_forms/devices/imaging/modImagingFormats.h"
#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include "vy_command/ctlVyCommand.h"

#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Menus.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>

namespace kforms {

namespace {

// Passed to both WIA routes, the direct acquisition and the conversion of a video shot. The
// conversion through imaging::SaveAs does not use it.
constexpr int32_t kJpegQuality = 85;
// The literal is above the range of int32_t, so the cast turns it into -2147418113. The error
// handler compares e.number() with it in this signed form.
constexpr int32_t kUnexpected = int32_t(0x8000FFFF);
// One run-together string, searched without regard to case. An extension of .tiff is not found in
// it, for instance, so the user is asked whether to go on.
const QString kKnownExtensions = QStringLiteral(".jpg.jpeg.bmp.gif.ico.tif.png.awd");

// Where a failure of the device path came from: its message names the cause.
enum class Stage { General, Twain, Wia };

} // namespace

// Bold type marks the source in use. The scanner settings box is only disabled here, so its tick
// survives a change to the file source and back.
void frmImaging::Impl::optFile_Click()
{
    QFont bold = optFile->font(), plain = optScanner->font();
    bold.setBold(true);
    plain.setBold(false);
    optFile->setFont(bold);
    optScanner->setFont(plain);
    chkSetScanner->setEnabled(false);
    // Choosing the source by keyboard or mouse is choosing the file at once.
    if (q->ActiveControl() == optFile) cmdAdd_Click();
}

// Mirror of optFile_Click, except that it starts nothing: the user can still tick chkSetScanner
// before pressing the add button.
void frmImaging::Impl::optScanner_Click()
{
    QFont bold = optScanner->font(), plain = optFile->font();
    bold.setBold(true);
    plain.setBold(false);
    optScanner->setFont(bold);
    optFile->setFont(plain);
    chkSetScanner->setEnabled(true);
}

// Also called from optFile_Click, so it relies on the option's value being already set when that
// click is handled.
void frmImaging::Impl::cmdAdd_Click()
{
    if (optFile->Value()) addFromFile();
    else addFromDevice();
}

void frmImaging::Impl::addFromFile()
{
    ui::CommonDialog cdlg;
    cdlg.setFlags(2052);
    // Cancelling arrives as a ComError. ShowOpen therefore has a try block of its own, which
    // returns without a message, while errors in the later steps are reported.
    cdlg.setCancelError(true);
    cdlg.setFilter(QStringLiteral("Immagine (*.jpg;*.gif;*.bmp;*.wmf;*.rle;*ico;*.cur)|*.jpg;*.gif;*.bmp;*.wmf;*.rle;"
                                  "*ico;*.cur|tutti i files|*.*"));
    try {
        cdlg.ShowOpen();
    } catch (const com::ComError &) {
        return; // cancelled
    }
    try {
        const QString chosen = cdlg.FileName();
        QString selected = chosen;
        // A picture already in the folder of the window's path is used where it is, and the same
        // holds when no path is set. With a path in C:\foto, choosing C:\Foto\a.jpg copies
        // nothing, because case is ignored, while D:\a.jpg is copied under a new name.
        if (!m_strFilePath.isEmpty() &&
            ::modOSWinUtil::ExtractFilePath(chosen).compare(::modOSWinUtil::ExtractFilePath(m_strFilePath),
                                                            Qt::CaseInsensitive) != 0) {
            selected = GetNewImageFileName(chosen);
            QFile source(chosen);
            // QFile::copy does not overwrite: if the target name already exists it returns false,
            // and the error thrown here is reported by the handler below.
            if (!source.copy(selected))
                throw com::ComError(75, QStringLiteral("frmImaging"),
                                    QStringLiteral("Impossibile copiare %1 in %2: %3")
                                        .arg(chosen, selected, source.errorString()));
        }
        SelectImageFile(selected);
        // Set only after the selection has succeeded, so a failed copy does not mark the window as
        // changed.
        m_blnChanged = true;
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Operazione non completata...\r") + e.description(), ui::vbCritical);
        ui::Screen::setMousePointer(ui::vbDefault);
        m_blnInDialog = false;
        EnablePanels(true);
    }
}

// Settles the file name first, then picks the source: video if the menu asks for it, else WIA if
// usable, else the scan control. The last two can still hand over to video, which is why the video
// block follows them instead of being a further branch.
void frmImaging::Impl::addFromDevice()
{
    Stage stage = Stage::General;
    QString name;
    bool acquired = false;
    // Used by the error handler, which can be reached before or after the panels were disabled, so
    // it sets fixed values instead of undoing particular steps.
    const auto restore = [this] {
        ui::Screen::setMousePointer(ui::vbDefault);
        m_blnInDialog = false;
        EnablePanels(true);
    };
    try {
        name = GetNewImageFileName({});
        const QString ext = imagingExtension(name);
        // In a composition whose path contains ".*", the default extension is added to this one
        // name only and the path keeps its wildcard.
        if (m_strFilePath.contains(QLatin1String(".*")) && ext.isEmpty() && m_blnComposition) {
            name += GetDefaultExtension();
        } else if (ext.isEmpty()) {
            if (ui::MsgBox(QStringLiteral("ATTENZIONE!\r\rL'estensione del file non è stata specificata...\r\rVerrà "
                                          "impostata quella predefinita (") +
                               GetDefaultExtension() + QStringLiteral(")"),
                           ui::vbExclamation | ui::vbYesNo) == ui::vbYes) {
                // Here the path itself is changed, not the name just built. The method then
                // returns whatever the answer, and the user has to start the add again, which
                // builds a name from the extended path.
                m_strFilePath += GetDefaultExtension();
                RefreshFileList();
            }
            return;
        } else if (!kKnownExtensions.contains(ext, Qt::CaseInsensitive)) {
            if (ui::MsgBox(QStringLiteral("ATTENZIONE!\r\rL'estensione del file non è compatibile con il formato "
                                          "dell'immagine, questo potrebbe causare problemi di riconoscimento "
                                          "utilizzando le normali applicazioni di gestione immagini.\r\rContinuare ?"),
                           ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
                return;
        }
        // Checked before any device is started, so that a new acquisition does not land on an
        // existing picture.
        if (::modOSWinUtil::FileExists(name)) {
            ui::MsgBox(QStringLiteral("Il file <") + name + QStringLiteral("> esiste già."), ui::vbExclamation);
            return;
        }
        // Asked only when the list holds exactly one picture, the point at which a second would
        // make it a composition. The default answer is No, which ends the add.
        if (fileSelect->ListCount() == 1 &&
            ui::MsgBox(QStringLiteral("Un'immagine è già stata impostata...\r\rSi tratta di una composizione ?"),
                       ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
            return;

        ui::Screen::setMousePointer(ui::vbHourglass);
        // Every plain return above comes before this point, so none of them has a pointer or
        // panels to restore. The events are processed after the panels are switched off, letting
        // the window show its new state before a device call blocks it.
        EnablePanels(false);
        QApplication::processEvents();

        bool useVideo = mnuUseVideoCapture->Checked();
        const QString formatId = modWIAScripting::FormatIdOfCode(m_lngImageFormat);
        if (!useVideo && IsWiaUsable()) {
            // Set before the first WIA call so that a failure in it gets the WIA hint. Video
            // chosen from the menu skips both device branches and keeps the General stage.
            stage = Stage::Wia;
            if (!modWIAScripting::WiaDevicesAvailable()) {
                ui::MsgBox(QStringLiteral("Nessun dispositivo di acquisizione risulta disponibile.\r\rN.B.: Se il "
                                          "dispositivo non supporta i nuovi driver (Wia) per Windows XP provare con il "
                                          "supporto di acquisizione fornito per le precedenti versioni di Windows "
                                          "(twain), vedi opzioni da <Imposta>..."),
                           ui::vbInformation);
            } else {
                // A camera as default device is passed to the video block if UseVideoCapture
                // allows it; otherwise it is acquired through WIA like a scanner.
                if (modWIAScripting::DefaultDeviceIsCamera()) useVideo = modImagingFormats::UseVideoCapture();
                if (!useVideo)
                    modWIAScripting::AcquireImage(formatId, name, chkSetScanner->Value() == ui::vbChecked,
                                                  int16_t(kJpegQuality), mnuClearCache->Checked());
                m_blnChanged = true;
                acquired = true;
            }
        } else if (!useVideo) {
            stage = Stage::Twain;
            // Must come before m_scanControl is used below.
            EmbedImagingControls();
            if (m_scanControl->ScannerAvailable()) {
                m_scanControl->StartScan(name, GetTwainFileType(), m_vntScanImageType,
                                         chkSetScanner->Value() == ui::vbChecked);
                m_blnChanged = true;
                acquired = true;
                // Reached only when StartScan has not thrown. The folder test matters: an empty
                // path would make QDir list the program's working directory, and the cleaning
                // would delete files there.
                if (!m_strCacheFolder.isEmpty() && mnuClearCache->Checked()) cleanTwainCache();
            } else if (modImagingFormats::UseVideoCapture()) {
                useVideo = ui::MsgBox(QStringLiteral("Nessuno scanner risulta disponibile.\r\rProvare con eventuale "
                                                     "dispositivi video ?"),
                                      ui::vbYesNo | ui::vbDefaultButton2) == ui::vbYes;
            } else {
                ui::MsgBox(QStringLiteral("Nessun dispositivo di acquisizione risulta disponibile."),
                           ui::vbInformation);
            }
        }

        if (useVideo) {
            m_blnInDialog = true;
            std::optional<QImage> picture;
            {
                // The inner block destroys the capture window before the flag is cleared and the
                // picture is written. An empty result means no picture was taken, and nothing is
                // saved.
                frmVideoCapSettings capture;
                picture = capture.CaptureImage(q, chkSetScanner->Value() == ui::vbChecked);
            }
            m_blnInDialog = false;
            if (picture) {
                const modWIAScripting::WiaImageFile bitmap{*picture};
                // With this format code the bitmap is written directly under the final name, with
                // no conversion.
                if (m_lngImageFormat == 2) {
                    bitmap.SaveFile(name);
                } else {
                    // The shot goes through a bitmap beside the picture, which
                    // goes again however the conversion ends.
                    const QString temporary =
                        name + (IsWiaUsable() ? QStringLiteral(".tmp") : QStringLiteral(".tmp.bmp"));
                    // Set up before the save, so a partly written bitmap is removed too if
                    // SaveFile throws. For foto.jpg the temporary is foto.jpg.tmp with WIA and
                    // foto.jpg.tmp.bmp without.
                    const auto dropTemporary = qScopeGuard([&temporary] { QFile::remove(temporary); });
                    bitmap.SaveFile(temporary);
                    if (IsWiaUsable()) {
                        modWIAScripting::ConvertImageFile(temporary, name, formatId, int16_t(kJpegQuality));
                    } else {
                        EmbedImagingControls();
                        // The reader lives in this inner block, so it has closed the temporary
                        // file before the guard removes it. Windows would refuse to delete a file
                        // still open here.
                        QImageReader reader(temporary);
                        const QImage page = reader.read();
                        if (page.isNull())
                            throw com::ComError(53, QStringLiteral("frmImaging"), reader.errorString());
                        imaging::SaveAs(page, name, GetTwainFileType(), 0);
                    }
                }
                acquired = true;
                m_blnChanged = true;
            }
        }

        // The device work is over: an error while selecting the picture is reported without a
        // driver hint.
        stage = Stage::General;
        // The flag alone is not enough; the file must also be on disk before it is selected.
        if (!name.isEmpty() && acquired && ::modOSWinUtil::FileExists(name)) SelectImageFile(name);
        ui::Screen::setMousePointer(ui::vbDefault);
        EnablePanels(true);
    } catch (const com::ComError &e) {
        if (stage == Stage::General) {
            ui::MsgBox(QStringLiteral("Operazione non completata...\r") + e.description(), ui::vbCritical);
        } else {
            QString note;
            if (stage == Stage::Twain)
                note = e.number() == imaging::kScannerNotReady
                           ? QStringLiteral("N.B.: Assicurarsi che lo scanner selezionato sia connesso e funzionante...")
                           : QStringLiteral("N.B.: Assicurarsi che sia installato correttamente il software Imaging per "
                                            "Windows...");
            else
                note = e.number() == kUnexpected
                           ? QStringLiteral("N.B.: Il formato selezionato potrebbe non essere valido...")
                           : QStringLiteral("N.B.: Assicurarsi che sia installato il Service Pack 1 di Windows XP e il "
                                            "supporto WIA Automation (Scripting V2.0), oppure impostare l'acquisizione "
                                            "del dispositivo (twain)...");
            ui::MsgBox(QStringLiteral("Acquisizione non completata...\r") + e.description() + QStringLiteral("\rFILE: ") +
                           name + QStringLiteral("\r\r") + note,
                       ui::vbCritical);
        }
        restore();
    }
}

// A single file is deleted without asking; with two or more the user must agree, and No is the
// default. Given a, b and c, b goes first, then a, and the new listing yields c.
void frmImaging::Impl::cleanTwainCache()
{
    try {
        const QDir folder(m_strCacheFolder);
        // Hidden and system files are included, since the loop below ends only when the listing is
        // empty. Subfolders are left out. Sorting by name gives a fixed order.
        auto listing = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); };
        QStringList files = listing();
        if (files.isEmpty()) return;
        QString first = files.at(0);
        const QString second = files.size() > 1 ? files.at(1) : QString();
        if (!second.isEmpty()) {
            if (ui::MsgBox(QStringLiteral("Sono presenti più files temporanei in:\r[") + m_strCacheFolder +
                               QStringLiteral("]\r\rEliminare tutti i file ?"),
                           ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
                return;
            // The result is not checked here: if the file stays, the loop meets it again and
            // reports the error.
            QFile::remove(folder.filePath(second));
        }
        for (;;) {
            QFile file(folder.filePath(first));
            // A failure has to end the loop, because the next listing would offer the same file
            // again without end.
            if (!file.remove()) {
                ui::MsgBox(QStringLiteral("Errore di eliminazione (") + file.errorString() + QStringLiteral(")\r\r[") +
                           m_strCacheFolder + QLatin1Char('/') + first + QLatin1Char(']'));
                return;
            }
            files = listing();
            if (files.isEmpty()) return;
            first = files.at(0);
        }
    } catch (...) {
        // The cleaning never fails the acquisition.
    }
}

} // namespace kforms
