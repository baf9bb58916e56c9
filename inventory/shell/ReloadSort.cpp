/*
 * Holds the clicked column and direction while the page's reload callback runs, so a query built
 * during that callback can ask for the matching ORDER BY clause.
 */
#include "shell/ReloadSort.h"

void TReloadSort::Sort(int col, TDataGridSortMode mode, bool& sorted,
                       const std::function<bool()>& reload) {
    m_column = col;
    m_mode = mode;
    m_requested = true;
    // Only the reload of this click sorts, whatever it throws.
    struct TDone {
        bool& requested;
        ~TDone() { requested = false; }
    } done{m_requested};
    // OrderBy answers from the members set above, so they must be in place before reload starts.
    sorted = reload();
}

QString TReloadSort::OrderBy(const QString& key) const {
    if (!m_requested || key.isEmpty())
        return QString();
    return key + QStringLiteral(" COLLATE NOCASE") +
           (m_mode == smUp ? QStringLiteral(" DESC") : QString());
}
