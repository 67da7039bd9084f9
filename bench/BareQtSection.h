#pragma once

// What a section's first page costs a bare Qt program: a statement's text in
// a QSqlQueryModel on Qt's own SQLite driver, shown in a QTableView of a
// given size up to its first paint. The model reads its rows as the view
// asks for them, as any Qt list of rows does; nothing of the program's
// libraries takes part.

#include <QPixmap>
#include <QSize>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>

#include <stdexcept>

namespace benchbareqt {

/// A connection of Qt's SQLite driver to the archive at `path`, named so
/// that it does not meet another.
class Archive {
public:
    explicit Archive(const QString &path) : m_name(QStringLiteral("bareqt:") + path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~Archive() { QSqlDatabase::removeDatabase(m_name); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

/// `sql` in a model shown in a table view of `size`, painted once. It lives
/// until it is let go, as a section stays shown after its first paint.
class Shown {
public:
    Shown(const Archive &archive, const QString &sql, const QSize &size)
    {
        m_model.setQuery(QSqlQuery(sql, archive.database()));
        if (m_model.lastError().isValid()) return;
        m_view.resize(size);
        m_view.setModel(&m_model);
        m_view.show();
        m_painted = !m_view.grab().isNull();
    }
    /// The rows the model read for the paint; 0 when nothing was painted.
    int rowsRead() const { return m_painted ? m_model.rowCount() : 0; }

private:
    QSqlQueryModel m_model;
    QTableView m_view;
    bool m_painted = false;
};

} // namespace benchbareqt
