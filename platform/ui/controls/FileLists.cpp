/*
 * Fills three list widgets from the file system: files by pattern, a folder with its ancestors and
 * subfolders, and mounted volumes. Each control keeps its state in an Impl beside a Qt child
 * widget, and Refresh rebuilds the widget from that state. Setters check their argument first,
 * then store it, update the widget and emit their signal last, so a raised error leaves the state
 * alone and a handler reads the new values. In the folder and drive lists a refreshing flag tells
 * the code's own moves of the highlight from other ones.
 */
#include "FileLists.h"

#include "ControlErrors.h"
#include "controls_p.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStorageInfo>

#include <algorithm>

namespace ui {

namespace {

[[noreturn]] void raisePathNotFound(const QString &source)
{
    throw com::ComError::runtime(com::vbErrPathNotFound, source);
}

// The absolute, cleaned form of an existing folder; raises 76 otherwise.
QString existingFolder(const QString &path, const QString &source)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) raisePathNotFound(source);
    // The setters compare this result with the stored path, so "/srv/data/" and "/srv/x/../data"
    // must both come out as "/srv/data". A relative path is resolved against the process's current
    // folder.
    return QDir::cleanPath(info.absoluteFilePath());
}

QStringList nameFilters(const QString &pattern)
{
    QStringList out;
    for (QString p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        // "*.*" meant every file, also those without an extension.
        out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    // An empty pattern, or one of semicolons alone, lists every file. "*.jpg; *.png" gives two
    // filters, the blank after the semicolon being trimmed.
    return out.isEmpty() ? QStringList{QStringLiteral("*")} : out;
}

} // namespace

// ---------------------------------------------------------------- FileListBox

class FileListBox::Impl {
public:
    QListWidget *list = nullptr;
    QString path = QDir::currentPath();
    QString pattern = QStringLiteral("*.*");
    bool hidden = false;
};

FileListBox::FileListBox(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->list = new QListWidget(this);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    detail::fillWith(this, d->list);
    setFocusPolicy(Qt::StrongFocus);
    connect(d->list, &QListWidget::itemClicked, this, &FileListBox::Click);
    connect(d->list, &QListWidget::itemDoubleClicked, this, &FileListBox::DblClick);
    Refresh();
}

FileListBox::~FileListBox() = default;

QString FileListBox::Path() const { return d->path; }

void FileListBox::setPath(const QString &path)
{
    const QString folder = existingFolder(path, QStringLiteral("FileListBox"));
    if (folder == d->path) return;
    d->path = folder;
    Refresh();
    emit PathChange();
}

QString FileListBox::Pattern() const { return d->pattern; }

void FileListBox::setPattern(const QString &pattern)
{
    if (pattern == d->pattern) return;
    d->pattern = pattern;
    Refresh();
    emit PatternChange();
}

bool FileListBox::Hidden() const { return d->hidden; }

void FileListBox::setHidden(bool hidden)
{
    // No comparison with the old value here: each call reads the folder again and so drops the
    // selection.
    d->hidden = hidden;
    Refresh();
}

QString FileListBox::FileName() const
{
    const int i = ListIndex();
    return i >= 0 ? List(i) : QString();
}

void FileListBox::setFileName(const QString &name)
{
    QString rest = name;
    const int slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        setPath(slash == 0 ? QStringLiteral("/") : rest.left(slash));
        rest = rest.mid(slash + 1);
    }
    if (rest.contains(QLatin1Char('*')) || rest.contains(QLatin1Char('?'))) {
        setPattern(rest);
        return;
    }
    // MatchFixedString ignores case, so "readme.TXT" selects "Readme.txt"; of two names that
    // differ only in case the first listed wins. A name not listed leaves the selection as it was.
    const auto found = d->list->findItems(rest, Qt::MatchFixedString);
    if (!found.isEmpty()) d->list->setCurrentItem(found.first());
}

int FileListBox::ListCount() const { return d->list->count(); }

QString FileListBox::List(int index) const
{
    const QListWidgetItem *item = d->list->item(index);
    return item ? item->text() : QString();
}

int FileListBox::ListIndex() const
{
    const QListWidgetItem *item = d->list->currentItem();
    // An item can be current without being selected, so both are tested.
    return item && item->isSelected() ? d->list->row(item) : -1;
}

void FileListBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount()) raiseControlError(uiErrInvalidPropertyValue, QStringLiteral("FileListBox"));
    if (index == -1)
        d->list->setCurrentItem(nullptr);
    else
        d->list->setCurrentRow(index);
}

void FileListBox::Refresh()
{
    QDir dir(d->path);
    QDir::Filters filters = QDir::Files;
    if (d->hidden) filters |= QDir::Hidden;
    // Clearing deletes the items and with them the selection: after a Refresh ListIndex is -1
    // until a file is chosen again.
    d->list->clear();
    d->list->addItems(dir.entryList(nameFilters(d->pattern), filters, QDir::Name | QDir::IgnoreCase));
}

// ---------------------------------------------------------------- DirListBox

class DirListBox::Impl {
public:
    QListWidget *list = nullptr;
    QString path;
    QStringList ancestors;   // root first, Path last
    QStringList subfolders;  // full paths
    // True while the code itself moves the highlight; it holds back Click.
    bool refreshing = false;
};

DirListBox::DirListBox(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->list = new QListWidget(this);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    detail::fillWith(this, d->list);
    setFocusPolicy(Qt::StrongFocus);
    // Another folder highlighted, by the mouse or the keyboard, is a Click;
    // the highlight that a new Path puts back is not.
    connect(d->list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!d->refreshing && row >= 0) emit Click();
    });
    connect(d->list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The path is copied out of the item before setPath runs, because the Refresh in there
        // deletes every item, this one included.
        setPath(item->data(Qt::UserRole).toString());
    });
    d->path = QDir::cleanPath(QDir::currentPath());
    Refresh();
}

DirListBox::~DirListBox() = default;

QString DirListBox::Path() const { return d->path; }

void DirListBox::setPath(const QString &path)
{
    const QString folder = existingFolder(path, QStringLiteral("DirListBox"));
    if (folder == d->path) {
        // Path is unchanged, so there is no Change; only the highlight returns to Path's row, and
        // the guard keeps that from counting as a Click.
        const QScopedValueRollback guard(d->refreshing, true);
        setListIndex(-1);
        return;
    }
    d->path = folder;
    Refresh();
    emit Change();
}

int DirListBox::ListCount() const { return int(d->subfolders.size()); }

QString DirListBox::List(int index) const
{
    if (index >= 0) return d->subfolders.value(index);
    // With the ancestors "/", "/srv" and "/srv/data", List(-1) reads entry 2, List(-3) entry 0,
    // and List(-4) gives -1 and so an empty text.
    const int fromEnd = int(d->ancestors.size()) + index;
    return fromEnd >= 0 ? d->ancestors.value(fromEnd) : QString();
}

int DirListBox::ListIndex() const
{
    // Rows hold the ancestors (Path last), then the subfolders.
    const int row = d->list->currentRow();
    // With three ancestors, row 2 is Path and gives -1, row 3 is the first subfolder and gives 0.
    // No current row reads as -1 too.
    return row < 0 ? -1 : row - int(d->ancestors.size());
}

void DirListBox::setListIndex(int index)
{
    // The reverse of ListIndex: with three ancestors, -3 is row 0 and -4 falls below it and raises
    // 380. No guard is set here, so a change of row made by the program emits Click as well,
    // unless the caller holds the guard.
    const int row = int(d->ancestors.size()) + index;
    if (row < 0 || row >= d->list->count()) raiseControlError(uiErrInvalidPropertyValue, QStringLiteral("DirListBox"));
    d->list->setCurrentRow(row);
}

void DirListBox::Refresh()
{
    const QScopedValueRollback guard(d->refreshing, true);
    d->ancestors.clear();
    // Climbs from Path until cdUp fails at the root; prepending puts the root first and Path last,
    // the order that the row arithmetic of List and ListIndex relies on.
    for (QDir dir(d->path);; ) {
        d->ancestors.prepend(QDir::cleanPath(dir.absolutePath()));
        if (!dir.cdUp()) break;
    }
    d->subfolders.clear();
    const QDir here(d->path);
    for (const QString &name : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        d->subfolders << QDir::cleanPath(here.filePath(name));

    d->list->clear();
    int depth = 0;
    auto add = [&](const QString &full, int indent) {
        // The root has no file name, so it is shown by its path.
        const QString shown = full == QLatin1String("/") ? full : QFileInfo(full).fileName();
        auto *item = new QListWidgetItem(QString(indent * 2, QLatin1Char(' ')) + shown, d->list);
        item->setData(Qt::UserRole, full);
    };
    for (const QString &a : d->ancestors) add(a, depth++);
    // After the ancestors depth equals their number, so all subfolders share one indent, a step
    // deeper than Path.
    for (const QString &s : d->subfolders) add(s, depth);
    d->list->setCurrentRow(int(d->ancestors.size()) - 1);
}

// ---------------------------------------------------------------- DriveListBox

namespace {

std::function<std::vector<Volume>()> &volumeSource()
{
    static std::function<std::vector<Volume>()> source;
    return source;
}

std::vector<Volume> systemVolumes()
{
    std::vector<Volume> out;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        // Files mounted over files (a container's own host files) are no
        // volume one can browse.
        if (!storage.isValid() || !QFileInfo(storage.rootPath()).isDir()) continue;
        const QString root = QDir::cleanPath(storage.rootPath());
        // A folder on which several file systems are mounted is listed once, with the first name
        // found.
        if (std::any_of(out.begin(), out.end(), [&](const Volume &v) { return v.rootPath == root; })) continue;
        out.push_back({root, storage.name()});
    }
    std::sort(out.begin(), out.end(), [](const Volume &a, const Volume &b) { return a.rootPath < b.rootPath; });
    return out;
}

bool holds(const QString &root, const QString &path)
{
    // The slash is appended so that "/media/usb" holds "/media/usb/a" but not "/media/usb2". The
    // root is a case of its own, since "//" would match no cleaned path.
    return root == QLatin1String("/") || path == root || path.startsWith(root + QLatin1Char('/'));
}

[[noreturn]] void raiseDeviceUnavailable()
{
    throw com::ComError::runtime(68, QStringLiteral("DriveListBox"));
}

} // namespace

void setVolumeSource(std::function<std::vector<Volume>()> source) { volumeSource() = std::move(source); }

std::vector<Volume> mountedVolumes() { return volumeSource() ? volumeSource()() : systemVolumes(); }

class DriveListBox::Impl {
public:
    QComboBox *combo = nullptr;
    std::vector<Volume> volumes;
    // Index into volumes and into the combo's rows alike, -1 for none; the two must be filled in
    // the same order.
    int chosen = -1;
    bool refreshing = false;
};

DriveListBox::DriveListBox(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->combo = new QComboBox(this);
    detail::fillWith(this, d->combo);
    setFocusPolicy(Qt::StrongFocus);
    connect(d->combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!d->refreshing) setListIndex(index);
    });
    // Has to come before setDrive, which searches only the volumes already read. If none holds the
    // current folder, the error is swallowed and the list starts with no choice.
    Refresh();
    // It starts on the volume of the current folder, as the old list started
    // on the current drive.
    try {
        setDrive(QDir::currentPath());
    } catch (const com::ComError &) {
    }
}

DriveListBox::~DriveListBox() = default;

QString DriveListBox::Drive() const { return d->chosen >= 0 ? d->volumes[size_t(d->chosen)].rootPath : QString(); }

void DriveListBox::setDrive(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean)) raiseDeviceUnavailable();
    int best = -1;
    for (int i = 0; i < int(d->volumes.size()); ++i) {
        const QString &root = d->volumes[size_t(i)].rootPath;
        // For "/media/usb/a" both "/" and "/media/usb" match; the longer root wins, whatever the
        // order of the list.
        if (holds(root, clean) && (best < 0 || root.size() > d->volumes[size_t(best)].rootPath.size())) best = i;
    }
    if (best < 0) raiseDeviceUnavailable();
    setListIndex(best);
}

int DriveListBox::ListCount() const { return int(d->volumes.size()); }

QString DriveListBox::List(int index) const { return d->combo->itemText(index); }

int DriveListBox::ListIndex() const { return d->chosen; }

void DriveListBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount()) raiseControlError(uiErrInvalidPropertyValue, QStringLiteral("DriveListBox"));
    if (index == d->chosen) return;
    d->chosen = index;
    {
        // Without the guard, moving the combo would call setListIndex again through its signal.
        // The guard ends before Change is emitted, so a handler may choose another volume.
        const QScopedValueRollback guard(d->refreshing, true);
        d->combo->setCurrentIndex(index);
    }
    emit Change();
}

void DriveListBox::Refresh()
{
    // Taken before the volumes are replaced, since Drive() indexes them. The choice is found again
    // by root path because its position may have shifted; if it is gone, chosen stays -1 and no
    // Change is emitted.
    const QString before = Drive();
    const QScopedValueRollback guard(d->refreshing, true);
    d->volumes = mountedVolumes();
    d->combo->clear();
    d->chosen = -1;
    for (int i = 0; i < int(d->volumes.size()); ++i) {
        const Volume &v = d->volumes[size_t(i)];
        d->combo->addItem(v.name.isEmpty() || v.name == v.rootPath ? v.rootPath
                                                                  : v.rootPath + QStringLiteral(" [") + v.name + QLatin1Char(']'));
        if (v.rootPath == before) d->chosen = i;
    }
    // A combo box selects its first row by itself when filled from empty, so the real choice, or
    // none, is set at the end.
    d->combo->setCurrentIndex(d->chosen);
}

} // namespace ui
