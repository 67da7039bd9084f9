// File, document and link fields: what a value names is opened with the
// desktop's programs, a pattern with wildcards lists its matching files, a
// value of several links offers them one by one, a file is chosen into the
// field, a new empty document made, and the base folder that relative paths
// resolve against shown and changed.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/modForm_folders.h"
#include "forms_common/modForm_exportFiles.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "ui/controls/FileLists.h"
#include "ui/data/DataBinding.h"
#include "ui/controls/Tag.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

namespace vy {

namespace {

const QString CR = QStringLiteral("\r");

QString textOf(const QWidget *editor) { return editorText(editor); }

void setTextOf(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) multi->setText(text);
}

bool embedded(Kestrel_DataType type) { return type == krxdTextFileEmbedded || type == krxdImageFileEmbedded; }

// Shell requests show the hourglass, and put the pointer back however they end.
class Hourglass {
public:
    explicit Hourglass(QWidget *panel) : m_panel(panel) { ui::setMousePointer(m_panel, ui::vbHourglass); }
    ~Hourglass() { ui::setMousePointer(m_panel, ui::vbDefault); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    QWidget *m_panel;
};

bool shellOpen(const QString &path, const QString &verb) { return ::modOSWinUtil::ShellExecuteFile(path, verb); }

// Space and Enter open the file, Esc hides the list, Delete removes an
// embedded file; the list goes when it loses the focus.
class FileListKeys final : public QObject {
public:
    FileListKeys(ctlVyDataPanel::Impl &panel, QWidget *list) : QObject(list), m_panel(panel) { list->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            m_panel.fileListLeft();
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: m_panel.openListedFile(); return true;
        case Qt::Key_Escape: m_panel.flbFileSelection->hide(); return true;
        case Qt::Key_Delete: m_panel.deleteListedFile(); return true;
        default: return false;
        }
    }

private:
    ctlVyDataPanel::Impl &m_panel;
};

} // namespace

ui::FileListBox *ctlVyDataPanel::Impl::fileList()
{
    if (!flbFileSelection) {
        flbFileSelection = new ui::FileListBox(frmScroll);
        flbFileSelection->setObjectName(QStringLiteral("flbFileSelection"));
        flbFileSelection->setPattern(QStringLiteral("#"));
        flbFileSelection->setFont(QFont(QStringLiteral("Times New Roman"), 9));
        flbFileSelection->hide();
        QObject::connect(flbFileSelection, &ui::FileListBox::DblClick, q, [this] { openListedFile(); });
        new FileListKeys(*this, flbFileSelection);
    }
    return flbFileSelection;
}

bool ctlVyDataPanel::Impl::ShowFieldLinkList(QWidget *editor)
{
    lstSelectionFieldHelp->hide();
    const QString field = GetControlFieldName(editor, false);
    QString text = textOf(editor);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    bool all = false;
    const QString upper = text.toUpper();
    if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('/'))) all = false;
    else if (text.contains(QLatin1Char('@'))) all = true;
    else if (text.contains(QLatin1Char('|'))) all = false;
    else if (upper.contains(QLatin1String("FILE:")) || upper.contains(QLatin1String("HTTP")) || upper.contains(QLatin1String("FTP:")))
        all = false;
    else if (upper.contains(QLatin1String("MAILTO:"))) all = true;
    else return false;
    QString split = text;
    split.replace(QStringLiteral("\r\n"), CR).replace(QLatin1Char('|'), CR);
    if (text.contains(QLatin1Char('@'))) split.replace(QLatin1Char(';'), CR);
    lstSelectionFieldHelp->Clear();
    for (QString part : split.split(CR)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        if (part.left(7).toUpper() == QLatin1String("MAILTO:")) part = part.mid(7);
        lstSelectionFieldHelp->AddItem(part);
    }
    if (lstSelectionFieldHelp->ListCount() < 2) return false;
    if (all) lstSelectionFieldHelp->AddItem(QStringLiteral("[ tutti ]"));
    if (GetFieldEditor(field) != editor) {
        if (activeEditor() != GetFieldEditor(field)) q->SetFocusControl(field, false);
        return false;
    }
    helpListMode = 1;
    lstSelectionFieldHelp->setProperty("Tag", field);
    const ui::TwipsRect e = ui::twipsGeometry(editor);
    const double height = ui::pixelsToTwipsY(lstSelectionFieldHelp->sizeHintForRow(0) * lstSelectionFieldHelp->ListCount() + 4);
    const ui::TwipsRect clip = ui::twipsGeometry(frmClip);
    const double scrolled = ui::pixelsToTwipsY(vsScroll->value());
    const double top = e.top + e.height + height - scrolled < clip.top + clip.height ? e.top + e.height - 1 : e.top - height + 1;
    ui::setTwipsGeometry(lstSelectionFieldHelp, ui::TwipsRect{e.left - 50, top, e.width + 100, height});
    lstSelectionFieldHelp->raise();
    lstSelectionFieldHelp->show();
    if (lstSelectionFieldHelp->ListIndex() < 0) lstSelectionFieldHelp->setListIndex(0);
    return true;
}

void ctlVyDataPanel::Impl::ViewStartFile(QWidget *editor, const QString &text)
{
    try {
        const QString field = GetControlFieldName(editor, false);
        const DataSourcePtr owner = GetControlDataSource(editor);
        const auto column = owner->ColField(com::Variant(field));
        QString path = text;
        if (column->FilePathFieldType()) {
            path = owner->GetAbsoluteFieldFilePath(com::Variant(field), text);
            if (!modForm::EnsureFileFolder(path)) return;
        }
        ui::FileListBox *list = fileList();
        bool folderFailed = false;
        try {
            list->setPath(::modOSWinUtil::ExtractFilePath(path));
        } catch (const com::ComError &) {
            folderFailed = true;
        }
        if ((!path.contains(QLatin1Char('*')) && !path.contains(QLatin1Char('?'))) || folderFailed) {
            const Hourglass busyPointer(q);
            // A file or folder that is there is no address: when no program
            // takes it, the person is told which it is.
            const bool there = QFileInfo::exists(path);
            const bool opened = there ? ::modForm::OpenDocument(path) : shellOpen(path, QStringLiteral("open"));
            if (!opened && !there && !text.contains(QLatin1Char(':'))) {
                if (text.contains(QLatin1Char('@'))) shellOpen(QStringLiteral("mailto:") + text, QStringLiteral("open"));
                else if (text.startsWith(QLatin1String("www."))) shellOpen(QStringLiteral("http://") + text, QStringLiteral("open"));
                else if (text.startsWith(QLatin1String("ftp."))) shellOpen(QStringLiteral("ftp://") + text, QStringLiteral("open"));
            }
            return;
        }
        list->setPath(::modOSWinUtil::ExtractFilePath(path));
        list->setPattern(::modOSWinUtil::ExtractFileName(path));
        list->Refresh();
        if (list->ListCount() == 0) {
            if (ui::MsgBox(QStringLiteral("Non sono presenti files, vuoi aprire la cartella?"), ui::vbYesNo | ui::vbQuestion)
                == ui::vbYes) {
                ::modForm::OpenFolder(list->Path());
                return;
            }
        } else {
            list->setListIndex(0);
        }
        const ui::TwipsRect e = ui::twipsGeometry(editor);
        const ui::TwipsRect clip = ui::twipsGeometry(frmClip);
        const double height = ui::twipsGeometry(list).height;
        const double scrolled = ui::pixelsToTwipsY(vsScroll->value());
        double top = e.top + e.height + height - scrolled < clip.top + clip.height ? e.top + e.height : e.top - height;
        ui::setTwipsGeometry(list, ui::TwipsRect{std::max(0.0, e.left + 50), std::max(0.0, top), e.width - 100, height});
        ui::setTag(list, field);
        list->raise();
        list->show();
        if (QApplication::focusWidget() != list) list->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &e) {
        ui::setMousePointer(q, ui::vbDefault);
        showMessage(e.description(), QStringLiteral("Visualizzazione / Avvio fallito...") + CR + CR
                                         + QStringLiteral("Controllare anche l'eventuale impostazione dell'indirizzario di base."));
    }
}

void ctlVyDataPanel::Impl::openListedFile()
{
    const QString file = QDir(flbFileSelection->Path()).filePath(flbFileSelection->FileName());
    const Hourglass busyPointer(q);
    const bool opened = q->ReadOnly() ? shellOpen(file, QStringLiteral("open"))
                                      : (shellOpen(file, QStringLiteral("edit")) || shellOpen(file, QStringLiteral("open")));
    if (!opened) ui::MsgBox(QStringLiteral("Apertura documento fallita...") + CR + file, ui::vbExclamation);
}

void ctlVyDataPanel::Impl::deleteListedFile()
{
    const QString field = ui::Tag(flbFileSelection);
    try {
        const auto column = GetFieldDataSource(field)->ColField(com::Variant(field));
        if (!embedded(column->dataType())) {
            ui::MsgBox(QStringLiteral("L'eliminazione del file non è permessa per questo tipo di campo, aprire direttamente "
                                      "la cartella per effettuare operazioni di manutenzione..."),
                       ui::vbExclamation);
            return;
        }
        const QString name = flbFileSelection->FileName();
        if (ui::MsgBox(QStringLiteral("Eliminazione del file:") + CR + name + CR + CR + QStringLiteral("Confermi ?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            != ui::vbYes)
            return;
        const Hourglass busyPointer(q);
        QFile::remove(QDir(flbFileSelection->Path()).filePath(name));
        flbFileSelection->Refresh();
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::fileListLeft()
{
    flbFileSelection->hide();
    const QString field = ui::Tag(flbFileSelection);
    if (field.isEmpty() || !q->ExistFieldControl(field)) return;
    QWidget *editor = GetFieldEditor(field);
    if (activeEditor() != editor && editor->isVisibleTo(q) && editor->isEnabled()) q->SetFocusControl(field, false);
}

void ctlVyDataPanel::Impl::ViewOrStart(QWidget *editor)
{
    if (!editor) return;
    if (textOf(editor).isEmpty()) {
        ui::Beep();
        return;
    }
    if (ShowFieldLinkList(editor)) return;
    ViewStartFile(editor, textOf(editor));
}

void ctlVyDataPanel::Impl::SelectFieldFile(QWidget *editor)
{
    if (!editor) return;
    const QString field = GetControlFieldName(editor, false);
    const DataSourcePtr owner = GetControlDataSource(editor);
    const auto column = owner->ColField(com::Variant(field));
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("File|*.*");
    if (!embedded(column->dataType())) request.initialDir = owner->RelativeBaseFilePath();
    const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
    if (!chosen.accepted || chosen.fileNames.isEmpty()) return;
    try {
        QString path = chosen.fileNames.front();
        if (column->FilePathFieldType()) {
            const auto *line = qobject_cast<const QLineEdit *>(editor);
            const int most = line ? line->maxLength() : editor->property("MaxLength").toInt();
            if (most > 0) path = path.left(most);
            setTextOf(editor, owner->GetRelativeFieldFilePath(com::Variant(field), path));
        } else {
            const QString current = textOf(editor);
            setTextOf(editor, current.isEmpty() ? path : current + QStringLiteral(" | ") + path);
        }
        if (ui::DataBinding *binding = ui::DataBinding::find(editor)) binding->setDataChanged(true);
        CommitControlValue(editor, true);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::OpenFieldFolder(QWidget *editor)
{
    if (!editor) return;
    try {
        const QString field = GetControlFieldName(editor, false);
        const QString path = GetControlDataSource(editor)->GetAbsoluteFieldFilePath(com::Variant(field), textOf(editor));
        if (modForm::EnsureFileFolder(path)) {
            const Hourglass busyPointer(q);
            ::modForm::OpenFolder(::modOSWinUtil::ExtractFilePath(path));
        }
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("Apertura cartella fallita...") + CR + CR
                                         + QStringLiteral("Controllare anche l'eventuale impostazione dell'indirizzario di base."));
    }
}

void ctlVyDataPanel::Impl::CreateNewFieldFile(QString path, const QString &extension)
{
    try {
        if (path.isEmpty() || path.startsWith(QLatin1Char('*'))) {
            ui::MsgBox(QStringLiteral("Devi specificare un nome di file valido"), ui::vbInformation);
            return;
        }
        if (!modForm::EnsureFileFolder(path)) return;
        path.remove(QStringLiteral(".*"));
        path.remove(QLatin1Char('*'));
        const QString name = ::modOSWinUtil::ExtractFileName(path);
        if (name.contains(QLatin1Char('.'))) {
            if (!path.toUpper().contains(QLatin1Char('.') + extension.toUpper())) {
                ui::MsgBox(QStringLiteral("Il nome non è compatibile con il tipo di file (") + extension + QLatin1Char(')'),
                           ui::vbExclamation);
                return;
            }
        } else {
            path += QLatin1Char('.') + extension;
        }
        if (QFile::exists(path)) {
            if (ui::MsgBox(QStringLiteral("Il file (") + path + QStringLiteral(") esiste già...") + CR + CR
                               + QStringLiteral("Continuare ?"),
                           ui::vbYesNo | ui::vbInformation)
                != ui::vbYes)
                return;
        } else {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) ::modOSWinUtil::RaiseFileError(file);
        }
        if (!shellOpen(path, QStringLiteral("edit"))) ::modForm::OpenDocument(path);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

QString ctlVyDataPanel::ValidateRelativeBaseFilePath(bool p_blnRequestIfMissing, Kestrel_OptionBoolean &p_blnAlwaysEnableChange)
{
    if (!d->ds) return {};
    try {
        const QString base = d->ds->RelativeBaseFilePath();
        if (!base.isEmpty() && !p_blnRequestIfMissing && p_blnAlwaysEnableChange != vybTrue) return base;
        const QString text = QStringLiteral("L'indirizzario di base usato per contenere i documenti, le immagini (o i files")
                             + QStringLiteral(" in genere), ")
                             + (base.isEmpty() ? QStringLiteral(" non è stato ancora impostato.")
                                               : QStringLiteral(" è il seguente:") + CR + base);
        const auto database = d->ds->Database();
        const bool entitled = p_blnAlwaysEnableChange == vybTrue
                              || (p_blnAlwaysEnableChange == vybDefault && database && database->UALevel() >= 1);
        if (!entitled) {
            ui::MsgBox(text, ui::vbInformation);
        } else if (ui::MsgBox(text + CR + CR + QStringLiteral("Vuoi impostare il nuovo indirizzario?"),
                              ui::vbInformation | ui::vbYesNo | (base.isEmpty() ? 0 : ui::vbDefaultButton2))
                   == ui::vbYes) {
            ui::FileDialogRequest request;
            request.kind = ui::FileDialogRequest::Kind::Folder;
            request.initialDir = base;
            const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
            const QString selected = chosen.accepted && !chosen.fileNames.isEmpty() ? chosen.fileNames.front() : QString();
            if (!selected.isEmpty() && selected != base) {
                QString question = QStringLiteral("L'indirizzario selezionato è:") + CR + selected;
                if (!base.isEmpty())
                    question += CR + CR + QStringLiteral("N.B.: Eventuali documenti, immagini (o files in genere) presenti")
                                + QStringLiteral(" nell'indirizzario precedente (") + base
                                + QStringLiteral(") devono essere spostati manualmente...");
                question += CR + CR + QStringLiteral("Confermi?");
                if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) == ui::vbYes) {
                    d->ds->setRelativeBaseFilePath(selected);
                    ui::MsgBox(QStringLiteral("Operazione completata.") + CR + CR + QStringLiteral("Nuovo indirizzario:") + CR
                                   + selected,
                               ui::vbInformation);
                }
            }
        }
        d->RefreshControlsLockState();
        return d->ds->RelativeBaseFilePath();
    } catch (const com::ComError &e) {
        d->showMessage(e.description(), QStringLiteral("ValidateRelativeBaseFilePath"));
        return {};
    }
}

void ctlVyDataPanel::Impl::ViewFieldFile(const QString &field)
{
    if (!q->SetFocusControl(field, false)) return;
    QCoreApplication::processEvents();
    QWidget *editor = activeEditor();
    if (!editor) return;
    const auto column = GetControlDataSource(editor)->ColField(com::Variant(field));
    if (textOf(editor).isEmpty() && !IsFieldLocked(field, false)
        && ui::MsgBox(QStringLiteral("Devi specificare un nome di file valido...") + CR + CR + QStringLiteral("Vuoi selezionarlo ?"),
                      ui::vbQuestion | ui::vbYesNo)
               == ui::vbYes)
        SelectFieldFile(editor);
    if (column->dataType() == krxdImageFileEmbedded || column->dataType() == krxdImageFilePath) {
        Kestrel_OptionBoolean asked = vybDefault;
        if (!q->ValidateRelativeBaseFilePath(false, asked).isEmpty()) queueFunction(QStringLiteral("mnuFileImaging"));
        return;
    }
    ViewOrStart(editor);
}

void ctlVyDataPanel::Impl::RequestImaging(QWidget *editor)
{
    if (!editor) return;
    try {
        DataSourcePtr owner = GetControlDataSource(editor);
        const QString field = GetControlFieldName(editor, false);
        const com::Variant item(field), value(textOf(editor));
        const bool locked = IsFieldLocked(field, false);
        bool managed = false;
        if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
            manager->RequestDataFieldManager(owner, item, value, -1, -1, locked, managed);
        if (managed) return;
        raise([&] { emit q->OnRequestDataFieldManager(owner, item, value, -1, -1, locked, managed); });
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

bool ctlVyDataPanel::Impl::RunFieldCommand(const QString &name, QWidget *editor)
{
    const QString field = GetControlFieldName(editor, false);
    const auto absolute = [&] { return GetControlDataSource(editor)->GetAbsoluteFieldFilePath(com::Variant(field), textOf(editor)); };
    if (name == QLatin1String("mnuFileEditView")) ViewOrStart(editor);
    else if (name == QLatin1String("mnuFileSelect")) SelectFieldFile(editor);
    else if (name == QLatin1String("mnuFileImaging")) RequestImaging(editor);
    else if (name == QLatin1String("mnuFileFolder")) OpenFieldFolder(editor);
    else if (name == QLatin1String("mnuFileNewTxt")) CreateNewFieldFile(absolute(), QStringLiteral("txt"));
    else if (name == QLatin1String("mnuFileNewDoc")) CreateNewFieldFile(absolute(), QStringLiteral("doc"));
    else if (name == QLatin1String("mnuFileNewHtml")) CreateNewFieldFile(absolute(), QStringLiteral("htm"));
    else if (name == QLatin1String("mnuRelativeBaseFilePath")) {
        Kestrel_OptionBoolean byLevel = vybDefault;
        q->ValidateRelativeBaseFilePath(true, byLevel);
    } else if (name == QLatin1String("cmdViewImage")) ViewFieldFile(field);
    else if (name == QLatin1String("mnuIndexCodeNew")) IndexCodeNew(editor);
    else if (name == QLatin1String("mnuIndexCodeMax")) IndexCodeExtreme(editor, true);
    else if (name == QLatin1String("mnuIndexCodeMin")) IndexCodeExtreme(editor, false);
    else if (name == QLatin1String("mnuIndexUsePrefix")) IndexUsePrefix(field);
    else if (name == QLatin1String("mnuRebuildRef")) RebuildReference();
    else if (name == QLatin1String("cmdViewRef")) ShowAllElements(field);
    else if (name == QLatin1String("mnuGenEnableFieldContentHelp") || name == QLatin1String("mnuMinEnableFieldContentHelp")) {
        // The item switches an explicit setting: it never goes back to the default.
        QString key = field;
        Kestrel_OptionBoolean next = q->GetFieldContentHelpEnabled(key) == vybTrue ? vybFalse : vybTrue;
        q->SetFieldContentHelpEnabled(key, next);
    } else return false;
    return true;
}

} // namespace vy
