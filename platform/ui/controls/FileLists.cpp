#include "FileLists.h"

#include "ControlErrors.h"
#include "controls_p.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>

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
};

DirListBox::DirListBox(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->list = new QListWidget(this);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    detail::fillWith(this, d->list);
    connect(d->list, &QListWidget::itemClicked, this, &DirListBox::Click);
    connect(d->list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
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
    const int fromEnd = int(d->ancestors.size()) + index;
    return fromEnd >= 0 ? d->ancestors.value(fromEnd) : QString();
}

int DirListBox::ListIndex() const
{
    // Rows hold the ancestors (Path last), then the subfolders.
    const int row = d->list->currentRow();
    return row < 0 ? -1 : row - int(d->ancestors.size());
}

void DirListBox::setListIndex(int index)
{
    const int row = int(d->ancestors.size()) + index;
    if (row < 0 || row >= d->list->count()) raiseControlError(uiErrInvalidPropertyValue, QStringLiteral("DirListBox"));
    d->list->setCurrentRow(row);
}

void DirListBox::Refresh()
{
    d->ancestors.clear();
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
        const QString shown = full == QLatin1String("/") ? full : QFileInfo(full).fileName();
        auto *item = new QListWidgetItem(QString(indent * 2, QLatin1Char(' ')) + shown, d->list);
        item->setData(Qt::UserRole, full);
    };
    for (const QString &a : d->ancestors) add(a, depth++);
    for (const QString &s : d->subfolders) add(s, depth);
    d->list->setCurrentRow(int(d->ancestors.size()) - 1);
}

} // namespace ui
