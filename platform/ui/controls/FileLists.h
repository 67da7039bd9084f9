#pragma once

// The file list box and the folder list box of the old runtime.
//
// FileListBox lists the files of Path that match Pattern ("*.jpg", or
// several patterns joined by ";"; "*.*" is every file), sorted by name
// without regard to case, as the old platform's file names compare. Hidden
// files (a name starting with ".") are left out unless Hidden is set.
//
// DirListBox shows the folders from the root down to Path, then the
// subfolders of Path. List(-1) is Path itself, List(-2) its parent and so on
// up to the root; List(0) to List(ListCount - 1) are the subfolders.
// Double-clicking a folder makes it the Path.
//
// A Path that does not exist raises 76 and changes nothing.

#include <QString>
#include <QWidget>

#include <memory>

namespace ui {

class FileListBox : public QWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);
    ~FileListBox() override;

    /// The current folder of the process at start.
    QString Path() const;
    void setPath(const QString &path);
    QString Pattern() const;
    void setPattern(const QString &pattern);
    bool Hidden() const;
    void setHidden(bool hidden);
    /// The selected file's name (no folder); empty when none is selected.
    QString FileName() const;
    /// A name with a folder sets Path; one with "*" or "?" sets Pattern;
    /// a plain name selects that file when it is listed.
    void setFileName(const QString &name);
    int ListCount() const;
    /// The name at `index` (from 0); empty out of range.
    QString List(int index) const;
    /// -1 when no file is selected.
    int ListIndex() const;
    /// -1 clears the selection; an index out of range raises 380.
    void setListIndex(int index);
    /// Reads the folder again.
    void Refresh();

signals:
    void Click();
    void DblClick();
    void PathChange();
    void PatternChange();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class DirListBox : public QWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget *parent = nullptr);
    ~DirListBox() override;

    QString Path() const;
    void setPath(const QString &path);
    /// Subfolders of Path.
    int ListCount() const;
    /// Full path of the folder at `index` (see above); empty out of range.
    QString List(int index) const;
    /// The highlighted folder: -1 for Path itself, -2 for its parent, ...,
    /// 0 and up for a subfolder.
    int ListIndex() const;
    void setListIndex(int index);
    void Refresh();

signals:
    /// Path changed.
    void Change();
    /// The user highlighted another folder.
    void Click();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
