#pragma once
// Header clicks on a page's grid sort by reloading the rows in the order the database gives:
// the click records the column and direction and runs the page's reload, which asks for the
// ORDER BY clause while it reads.
#include <QString>
#include <functional>

#include "controls/DataGridTypes.h"

class TReloadSort {
public:
    // The grid's custom-sort event: runs reload for the column and direction; the grid shows
    // the arrows only when reload says it loaded the rows (a cancelled reload keeps them).
    void Sort(int col, TDataGridSortMode mode, bool& sorted, const std::function<bool()>& reload);
    // key (" ORDER BY ...") with NOCASE collation and the direction, while a header click's
    // reload runs and key is not empty; empty for every other reload.
    QString OrderBy(const QString& key) const;

    bool Requested() const { return m_requested; }
    int Column() const { return m_column; }
    void SetColumn(int col) { m_column = col; }
    TDataGridSortMode Mode() const { return m_mode; }

private:
    int m_column = 0;
    TDataGridSortMode m_mode = smNone;
    bool m_requested = false;
};
