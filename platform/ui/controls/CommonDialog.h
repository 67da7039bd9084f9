#pragma once

// The common dialog control's file and print dialogs: the caller fills
// FileName, Filter, InitDir, Flags and the other members, calls ShowOpen,
// ShowSave or ShowPrinter and reads FileName or Copies back. With
// CancelError set, Cancel raises 32755. The dialog itself is the forms
// runtime's (ui::prompts()), so tests answer it.

#include <QObject>
#include <QString>

#include <cstdint>

namespace ui {

enum FileOpenConstants : int32_t {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNHelpButton = 0x10,
    cdlOFNNoValidate = 0x100,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNExtensionDifferent = 0x400,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNCreatePrompt = 0x2000,
    cdlOFNShareAware = 0x4000,
    cdlOFNNoReadOnlyReturn = 0x8000,
    cdlOFNExplorer = 0x80000,
    cdlOFNNoDereferenceLinks = 0x100000,
    cdlOFNLongNames = 0x200000,
};

class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(QObject *parent = nullptr);

    /// In: the name the dialog proposes (it may hold a folder, which the
    /// dialog opens, and a pattern such as "*.*"). Out: the chosen file's
    /// full path; with several files chosen, the folder and the names joined
    /// by NUL characters.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    /// The chosen file's name without its folder.
    QString FileTitle() const { return m_fileTitle; }
    /// "Description|pattern|Description|pattern", patterns joined by ";".
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    /// The filter shown first, from 1; the one chosen after the dialog.
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    int32_t Flags() const { return m_flags; }
    void setFlags(int32_t flags) { m_flags = flags; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString &dir) { m_initDir = dir; }
    QString DialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool raise) { m_cancelError = raise; }

    /// The open dialog. Cancel leaves FileName as it was, and raises 32755
    /// when CancelError is set.
    void ShowOpen();
    /// The save dialog, likewise.
    void ShowSave();
    /// The print dialog on the current printer with Copies proposed; the
    /// choice becomes the current printer, and with PrinterDefault the
    /// program's default printer too; Copies takes the copies chosen. A
    /// printer chosen that is not installed raises 484 and changes nothing.
    void ShowPrinter();
    /// The font dialog on FontName, FontSize, FontBold, FontItalic and
    /// FontUnderline, which take the choice; the colour dialog on Color.
    void ShowFont();
    void ShowColor();
    QString FontName() const { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points) { m_fontSize = points; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool on) { m_fontBold = on; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool on) { m_fontItalic = on; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool on) { m_fontUnderline = on; }
    /// 0x00BBGGRR.
    int32_t Color() const { return m_color; }
    void setColor(int32_t color) { m_color = color; }
    int16_t Copies() const { return m_copies; }
    void setCopies(int16_t copies) { m_copies = copies; }
    bool PrinterDefault() const { return m_printerDefault; }
    void setPrinterDefault(bool on) { m_printerDefault = on; }

private:
    void show(bool save);

    QString m_fileName;
    QString m_fileTitle;
    QString m_filter;
    int m_filterIndex = 1;
    int32_t m_flags = 0;
    QString m_initDir;
    QString m_title;
    QString m_defaultExt;
    int16_t m_copies = 1;
    QString m_fontName;
    double m_fontSize = 0;
    bool m_fontBold = false, m_fontItalic = false, m_fontUnderline = false;
    int32_t m_color = 0;
    bool m_printerDefault = true;
    bool m_cancelError = false;
};

} // namespace ui
