#pragma once
// The Info tab: a two-column grid of facts about the program, the open inventory, the system,
// SQLite and memory, computed afresh whenever a cell is painted.
#include <QString>

#include "controls/DataGridTypes.h"
#include "shell/CommandPage.h"

class TDataGrid;

class TInfoPage : public TCommandPage {
    Q_OBJECT

public:
    TInfoPage(QWidget* owner, const TPageParams& params);
    ~TInfoPage() override;

    TDataGrid* Grid1;

    // The label (column 0) or value (column 1) of a data row (1-based); empty elsewhere.
    static QString CellText(int col, int row);
    static int InfoRowCount();

protected:
    void FormCreate();
    void UpdateFormDisplay() override;
    void UpdateMenu() override;
    void Grid1GetTextData(int col, int row, QString& text);
    void resizeEvent(QResizeEvent* event) override;
    QWidget* MainControl() override;
};
