#pragma once
// Files dropped on a row of the Items list: pictures go to that item's pictures and other files
// to its documents, each a new row written at once, as the details dialog attaches them.
#include <QObject>

class TDataGrid;

class TItemRowDrops final : public QObject {
    Q_OBJECT
public:
    // Watches the grid's drops for as long as the grid lives.
    explicit TItemRowDrops(TDataGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The item under a drop at pos (viewport coordinates), or 0 when none takes files there.
    qint64 ItemAt(const QPoint& pos, int* row = nullptr) const;

    TDataGrid* m_grid;
    // Kept apart from the grid: events reach the filter while the grid is being destroyed, when
    // it can no longer be asked for its viewport.
    QObject* m_viewport;
};
