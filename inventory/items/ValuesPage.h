#pragma once
// The Values tab: the dated valuations of the current item, edited in the grid cells.
#include "items/SubGridPage.h"
#include "storage/ValuesStore.h"

class TValuesPage : public TSubGridPage {
    Q_OBJECT

public:
    TValuesPage(QWidget* owner, const TPageParams& params);

protected:
    TItemRowsStore& Store() override { return m_store; }
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    void RenewCodes(qint64 id) override;

private:
    TValuesStore m_store{m_db, m_tableName};
};
