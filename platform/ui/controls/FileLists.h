#pragma once

// The file list box, the folder list box and the drive list box of the old
// runtime.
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
//
// DriveListBox lists the mounted volumes, each shown as its root folder and,
// when it has one, its name in brackets ("/media/chiavetta [CHIAVETTA]").
// Drive is the chosen volume's root folder; setting it to any path chooses
// the volume that holds that path (the one mounted deepest along it); a
// relative path, or one on no volume, raises 68 and changes nothing. Whether
// a volume can be read shows when its root is listed (DirListBox). The list
// starts on the volume of the current folder.
// The volumes come from a source: the system's own, or in tests one that
// setVolumeSource put in place.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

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

/// A mounted volume as the drive list shows it.
struct Volume {
    QString rootPath;
    QString name;  ///< the label; empty when it has none
};
/// The volumes the drive lists show, in order; nullptr restores the
/// system's (its mounted file systems with a folder as root, by root path).
void setVolumeSource(std::function<std::vector<Volume>()> source);
std::vector<Volume> mountedVolumes();

class DriveListBox : public QWidget {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);
    ~DriveListBox() override;

    /// The chosen volume's root folder; empty when none is chosen.
    QString Drive() const;
    void setDrive(const QString &path);
    int ListCount() const;
    /// The text shown for the volume at `index` (from 0); empty out of range.
    QString List(int index) const;
    /// -1 when no volume is chosen.
    int ListIndex() const;
    /// -1 clears the choice; an index out of range raises 380.
    void setListIndex(int index);
    /// Reads the volumes again, keeping the chosen one when it is still there.
    void Refresh();

signals:
    /// Another volume was chosen, by the user or the program.
    void Change();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
