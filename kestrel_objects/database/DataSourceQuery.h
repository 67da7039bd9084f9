#pragma once

// The selection a data source is made with, for the headers that hand one on
// (the table, the data link) without needing the data source itself.

#include <QString>

#include <cstdint>

/// What a data source reads of its table: the selected fields (all when
/// empty) and the clauses of its SELECT, each without its keyword.
struct DataSourceQuery {
    QString fields{};
    QString where{};
    QString orderBy{};
    QString groupBy{};
    QString having{};
    int32_t maxRows = 0;
    bool readOnly = false;
};
