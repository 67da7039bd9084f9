// The file fields of the classic data form: opening the file, folder or link
// a field names (with the desktop's program), the file list of a name with
// wildcards, choosing a file, new empty documents, the image manager and
// the base folder of relative file paths.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/devices/frmImaging.h"
#include "forms_common/modForm_exportFiles.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/FileLists.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace kforms {

using namespace dataform;

namespace {

const QString kBaseFolderHint = QStringLiteral("Controllare anche l'eventuale impostazione dell'indirizzario di base.");

int maxLengthOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) return line->maxLength() >= 32767 ? 0 : line->maxLength();
    return editor->property("MaxLength").toInt();
}

bool isPathType(Kestrel_DataType type) { return type >= krxdTextFilePath && type <= krxdTextURL; }
bool isKeptFile(Kestrel_DataType type) { return type == krxdTextFileEmbedded || type == krxdImageFileEmbedded; }

// Asks the desktop to edit a file, and to open it when editing is refused.
void editOrOpen(const QString &file)
{
    if (!::modOSWinUtil::ShellExecuteFile(file, QStringLiteral("edit"))) ::modForm::OpenDocument(file);
}

} // namespace

void frmDataForm::Impl::mnuFileEditView_Click()
{
    QWidget *editor = activeControl();
    if (!IsDataControl(editor, false)) return;
    const QString text = textOf(editor);
    if (text.isEmpty()) {
        ui::Beep();
        return;
    }
    if (ShowLinkList(editor)) return;
    OpenFileOrLink(editor, text);
}

void frmDataForm::Impl::OpenFileOrLink(QWidget *editor, const QString &text)
{
    PointerKeeper pointer;
    try {
        const QString field = GetControlFieldName(editor);
        const auto column = DataSource->ColField(com::Variant(field));
        QString path = text;
        if (isPathType(column->dataType())) {
            path = DataSource->GetAbsoluteFieldFilePath(com::Variant(field), text);
            if (!modForm::EnsureFileFolder(path)) return;
        }
        if (!path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('*'))) {
            pointer.hourglass();
            // A file or folder that is there is no address: when no program
            // takes it, the person is told which it is. A name that is no
            // file is tried as a mail or web address.
            const bool there = QFileInfo::exists(path);
            const bool link = text.contains(QLatin1Char(':'));
            const bool opened =
                there ? ::modForm::OpenDocument(path) : ::modOSWinUtil::ShellExecuteFile(path, QStringLiteral("open"));
            if (!opened && !link && !there) {
                QString prefix;
                if (text.contains(QLatin1Char('@'))) prefix = QStringLiteral("mailto:");
                else if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) prefix = QStringLiteral("http://");
                else if (text.startsWith(QLatin1String("ftp."), Qt::CaseInsensitive)) prefix = QStringLiteral("ftp://");
                if (!prefix.isEmpty()) ::modOSWinUtil::ShellExecuteFile(prefix + text, QStringLiteral("open"));
            }
            return;
        }
        flbFileSelection->setPath(::modOSWinUtil::ExtractFilePath(path));
        flbFileSelection->setPattern(::modOSWinUtil::ExtractFileName(path));
        if (flbFileSelection->ListCount() > 0) flbFileSelection->setListIndex(0);
        placeListUnder(flbFileSelection, editor, -100, 50);
        ui::setTag(flbFileSelection, field);
        flbFileSelection->setVisible(true);
        flbFileSelection->raise();
        flbFileSelection->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Visualizzazione / Avvio fallito...") + CR + CR + kBaseFolderHint);
    }
}

void frmDataForm::Impl::flbFileSelection_Open()
{
    PointerKeeper pointer;
    try {
        if (flbFileSelection->ListIndex() < 0) return;
        pointer.hourglass();
        const QString file = QDir(flbFileSelection->Path()).filePath(flbFileSelection->FileName());
        if (m_blnReadOnly) ::modForm::OpenDocument(file);
        else editOrOpen(file);
    } catch (const com::ComError &e) {
        pointer.restore();
        ui::MsgBox(QStringLiteral("Apertura documento fallita...") + CR + e.description(), ui::vbExclamation);
    }
}

void frmDataForm::Impl::flbFileSelection_KeyDown(int16_t &keyCode)
{
    try {
        switch (keyCode) {
        case ui::vbKeySpace:
        case ui::vbKeyReturn:
            keyCode = 0;
            flbFileSelection_Open();
            return;
        case ui::vbKeyEscape:
            keyCode = 0;
            flbFileSelection->setVisible(false);
            return;
        case ui::vbKeyDelete:
        case 3: {
            keyCode = 0;
            const QString field = ui::Tag(flbFileSelection);
            if (!isKeptFile(DataSource->ColField(com::Variant(field))->dataType())) {
                ui::MsgBox(QStringLiteral("L'eliminazione del file non è permessa per questo tipo di campo, aprire "
                                          "direttamente la cartella per effettuare operazioni di manutenzione..."),
                           ui::vbExclamation);
                return;
            }
            const QString name = flbFileSelection->FileName();
            if (name.isEmpty()) return;
            if (ui::MsgBox(QStringLiteral("Eliminazione del file:") + CR + name + CR + CR + QStringLiteral("Confermi ?"),
                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                != ui::vbYes)
                return;
            PointerKeeper pointer;
            pointer.hourglass();
            QFile::remove(QDir(flbFileSelection->Path()).filePath(name));
            flbFileSelection->Refresh();
            return;
        }
        default: return;
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuFileSelect_Click()
{
    QWidget *editor = activeControl();
    if (!IsDataControl(editor, false)) return;
    QString failure;
    const QString field = GetControlFieldName(editor);
    Kestrel_DataType type = krxdText;
    try {
        type = DataSource->ColField(com::Variant(field))->dataType();
    } catch (const com::ComError &e) {
        failure = e.description();
    }
    ui::CommonDialog dialog;
    if (!isKeptFile(type)) {
        try {
            dialog.setInitDir(clsKestrel::RelativeBaseFilePath(DataSource->Database()->AppName().toString()));
        } catch (const com::ComError &e) {
            failure = e.description();
        }
    }
    dialog.setFileName({});
    dialog.setFlags(ui::cdlOFNNoValidate);
    dialog.setCancelError(true);
    dialog.setFilter(QStringLiteral("File|*.*"));
    try {
        dialog.ShowOpen();
    } catch (const com::ComError &e) {
        if ((e.number() & 0xFFFF) == 32755 || e.number() == 32755) return;
        failure = e.description();
    }
    try {
        QString chosen = dialog.FileName();
        if (isPathType(type)) {
            const int max = maxLengthOf(editor);
            if (max > 0) chosen = chosen.left(max);
            setTextOf(editor, DataSource->GetRelativeFieldFilePath(com::Variant(field), chosen));
        } else {
            QString text = textOf(editor);
            if (!text.isEmpty()) text += QStringLiteral(" | ");
            setTextOf(editor, text + chosen);
        }
    } catch (const com::ComError &e) {
        failure = e.description();
    }
    if (!failure.isEmpty()) ui::MsgBox(failure, ui::vbCritical);
}

void frmDataForm::Impl::mnuFileFolder_Click()
{
    PointerKeeper pointer;
    try {
        QWidget *editor = activeControl();
        if (!IsDataControl(editor, false)) return;
        const QString path =
            DataSource->GetAbsoluteFieldFilePath(com::Variant(GetControlFieldName(editor)), textOf(editor));
        if (modForm::EnsureFileFolder(path))
            ::modForm::OpenFolder(::modOSWinUtil::ExtractFilePath(path));
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Apertura cartella fallita...") + CR + CR + kBaseFolderHint);
    }
}

void frmDataForm::Impl::newFieldFile(const QString &extension)
{
    try {
        QWidget *editor = activeControl();
        if (!IsDataControl(editor, false)) return;
        CreateFieldFile(DataSource->GetAbsoluteFieldFilePath(com::Variant(GetControlFieldName(editor)), textOf(editor)),
                        extension);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::CreateFieldFile(const QString &absolutePath, const QString &extension)
{
    if (absolutePath.isEmpty() || absolutePath.startsWith(QLatin1Char('*'))) {
        ui::MsgBox(QStringLiteral("Devi specificare un nome di file valido"), ui::vbInformation);
        return;
    }
    if (!modForm::EnsureFileFolder(absolutePath)) return;
    QString path = absolutePath;
    path.remove(QStringLiteral(".*"));
    path.remove(QLatin1Char('*'));
    const QString name = ::modOSWinUtil::ExtractFileName(path);
    if (name.contains(QLatin1Char('.'))) {
        if (!path.contains(QLatin1Char('.') + extension, Qt::CaseInsensitive)) {
            ui::MsgBox(QStringLiteral("Il nome non è compatibile con il tipo di file (") + extension + QLatin1Char(')'),
                       ui::vbExclamation);
            return;
        }
    } else {
        path += QLatin1Char('.') + extension;
    }
    if (::modOSWinUtil::FileExists(path)) {
        if (ui::MsgBox(QStringLiteral("Il file (") + path + QStringLiteral(") esiste già...") + CR + CR
                           + QStringLiteral("Continuare ?"),
                       ui::vbYesNo | ui::vbInformation)
            != ui::vbYes)
            return;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            ::modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), QStringLiteral("frmDataForm"),
                                                75, QStringLiteral("Impossibile creare il file ") + path);
        }
    }
    editOrOpen(path);
}

void frmDataForm::Impl::cmdViewImage_Click()
{
    const QString field = ui::Tag(cmdViewImage);
    if (field.isEmpty()) return;
    SetFocusControl(field);
    QWidget *editor = editorOf(field);
    if (!editor) return;
    if (textOf(editor).isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Devi specificare un nome di file valido...") + CR + CR
                           + QStringLiteral("Vuoi selezionarlo ?"),
                       ui::vbYesNo | ui::vbQuestion)
            == ui::vbYes)
            mnuFileSelect_Click();
        return;
    }
    const Kestrel_DataType type = DataSource->ColField(com::Variant(field))->dataType();
    if (type == krxdImageFilePath || type == krxdImageFileEmbedded) queueFunction(QStringLiteral("mnuFileImaging"));
    else mnuFileEditView_Click();
}

void frmDataForm::Impl::runImageManager()
{
    QWidget *editor = activeControl();
    if (!IsDataControl(editor, false)) return;
    const QString field = GetControlFieldName(editor);
    QString path = DataSource->GetAbsoluteFieldFilePath(com::Variant(field), textOf(editor));
    QWidget *parent = q;
    frmImaging imaging;
    if (imaging.ImageManager(parent, path, IsFieldLocked(field), false, 0)) // 0: the format of the path
        setTextOf(editor, DataSource->GetRelativeFieldFilePath(com::Variant(field), path));
}

void frmDataForm::Impl::mnuRelativeBaseFilePath_Click()
{
    try {
        const QString app = DataSource->Database()->AppName().toString();
        const QString old = clsKestrel::RelativeBaseFilePath(app);
        const QString text = QStringLiteral("L'indirizzario di base usato per contenere i documenti, le immagini (o i files")
                             + QStringLiteral(" in genere), ")
                             + (old.isEmpty() ? QStringLiteral(" non è stato ancora impostato.")
                                              : QStringLiteral(" è il seguente:") + CR + old)
                             + CR + CR
                             + QStringLiteral("N.B.: Avviando la selezione (salvataggio) la finestra di selezione (salvataggio)")
                             + QStringLiteral(" si aprirà direttamente nella cartella specificata");
        if (DataSource->Database()->UALevel() <= 0) {
            ui::MsgBox(text, ui::vbInformation);
            return;
        }
        if (ui::MsgBox(text + CR + CR + QStringLiteral("Vuoi impostare il nuovo indirizzario?"),
                       ui::vbYesNo | ui::vbInformation | (old.isEmpty() ? 0 : ui::vbDefaultButton2))
            != ui::vbYes)
            return;
        frmSelectDir dialog;
        if (!old.isEmpty()) dialog.setSelectedDir(old);
        dialog.Show(ui::vbModal, q);
        const QString chosen = dialog.SelectedDir();
        if (chosen.isEmpty() || chosen == old) return;
        QString confirm = QStringLiteral("L'indirizzario selezionato è:") + CR + chosen;
        if (!old.isEmpty())
            confirm += CR + CR + QStringLiteral("N.B.: Eventuali documenti, immagini (o files in genere) presenti")
                       + QStringLiteral(" nell'indirizzario precedente (") + old
                       + QStringLiteral(") devono essere spostati manualmente...");
        confirm += CR + CR + QStringLiteral("Confermi?");
        if (ui::MsgBox(confirm, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        clsKestrel::setRelativeBaseFilePath(app, chosen);
        ui::MsgBox(QStringLiteral("Operazione completata.") + CR + CR + QStringLiteral("Nuovo indirizzario:") + CR + chosen,
                   ui::vbInformation);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
