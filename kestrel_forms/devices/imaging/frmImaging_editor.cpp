// The current image in another program: the user's own editor command, or
// the desktop's program for the file; the command's dialog; the file read
// again when the user comes back to the window.

#include "kestrel_forms/devices/imaging/frmImaging_p.h"

#include "kestrel_forms/devices/imaging/modImagingFiles.h"
#include "forms_common/modForm_exportFiles.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace kforms {

namespace {

// Hands the current image to another program and reads it again when the user returns. The command
// text is kept in m_strCustomEditor and in the user settings, and both menu handlers write the two
// together. An empty text stands for the desktop's own program, which is also the fallback when a
// custom command does not start. Opening an image sets m_blnEditorOpened, and RefreshOnReturn uses
// that flag up, so one opening brings at most one reread.
const QString kPlaceholder = QStringLiteral("%IMG");

void storeEditor(const QString &command)
{
    vb::SaveSetting(QStringLiteral("KestrelForms"), QStringLiteral("frmImaging"), QStringLiteral("CustomEditor"),
                    command);
}

} // namespace

void frmImaging::Impl::cmdOpenImage_Click()
{
    ui::Screen::setMousePointer(ui::vbHourglass);
    // Set before anything is started, so even a failed opening leads to one reread on return.
    m_blnEditorOpened = true;
    try {
        const QString path = m_strFolder + QLatin1Char('/') + GetCurrentFileName();
        bool started = false;
        if (!m_strCustomEditor.isEmpty()) {
            // The path goes in as one argument of its own: no character of a
            // file name can end it or start another command.
            const std::optional<modImagingFiles::EditorCommand> command =
                modImagingFiles::SplitEditorCommand(m_strCustomEditor, path);
            // When the text cannot be split, StartEditor is not called and the message shows the
            // whole setting instead of the program's name.
            started = command && modImagingFiles::StartEditor(*command);
            if (!started)
                ui::MsgBox(QStringLiteral("Editor personalizzato [") + (command ? command->program : m_strCustomEditor) +
                               QStringLiteral("] non avviato, controllare le impostazioni..."),
                           ui::vbInformation);
        }
        if (!started) {
            // A read-only window skips the edit verb; otherwise OpenDocument runs only when that
            // verb fails.
            if (m_blnReadOnly || !::modOSWinUtil::ShellExecuteFile(path, QStringLiteral("edit")))
                ::modForm::OpenDocument(path);
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Apertura immagine fallita...\r") + e.description(), ui::vbExclamation);
    }
    ui::Screen::setMousePointer(ui::vbDefault);
}

void frmImaging::Impl::mnuImgEditorCustom_Click()
{
    const QString prompt =
        QStringLiteral("SPECIFICA IL COMANDO DA UTILIZZARE PER MODIFICARE LE IMMAGINI NEL SEGUENTE FORMATO:\r"
                       "[NomeProgramma] ") +
        kPlaceholder +
        QStringLiteral("\r\rDETTAGLI FORMATO:\r- [NomeProgramma] è il nome dell'applicazione (EXE), se necessario "
                       "specificare il percorso completo\r- ") +
        kPlaceholder +
        QStringLiteral(" è il parametro obbligatorio che identifica la posizione per il nome dell'immagine da "
                       "modificare\r\rEsempio: MSPAINT.EXE ") +
        kPlaceholder + QStringLiteral("\r");
    const QString proposed = m_strCustomEditor.isEmpty() ? QStringLiteral("MSPAINT.EXE ") + kPlaceholder
                                                         : m_strCustomEditor;
    QString answer = ui::InputBox(prompt, QStringLiteral("IMPOSTA EDITOR IMMAGINI"), proposed);
    // An empty answer keeps the former command; only the default item clears it.
    if (answer.isEmpty()) return;
    // The placeholder is compulsory: MSPAINT.EXE alone is stored as MSPAINT.EXE %IMG, while %img
    // already counts as present.
    if (!answer.contains(kPlaceholder, Qt::CaseInsensitive)) answer += QLatin1Char(' ') + kPlaceholder;
    storeEditor(answer);
    m_strCustomEditor = answer;
    setEditorChecks();
}

void frmImaging::Impl::mnuImgEditorDefault_Click()
{
    m_strCustomEditor.clear();
    storeEditor({});
    setEditorChecks();
}

void frmImaging::Impl::setEditorChecks()
{
    mnuImgEditorDefault->setChecked(m_strCustomEditor.isEmpty());
    mnuImgEditorCustom->setChecked(!m_strCustomEditor.isEmpty());
}

void frmImaging::Impl::RefreshOnReturn()
{
    if (!m_blnEditorOpened) return;
    // Cleared before the reread, so a second return during it starts no other.
    m_blnEditorOpened = false;
    try {
        cmdRefresh_Click();
    } catch (const com::ComError &) {
    }
}

} // namespace kforms
