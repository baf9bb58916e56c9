#pragma once
// The Info tab: a two-column grid of facts about the program, the open inventory, the system,
// SQLite and memory, computed afresh whenever a cell is painted.
#include <QString>

#include "controls/KGridTypes.h"
#include "shell/pgqivcf.h"

class TKGrid;

class TPgAppInfo : public TPgQivChildForm {
    Q_OBJECT

public:
    TPgAppInfo(QWidget* owner, void* params);
    ~TPgAppInfo() override;

    TKGrid* Grid1;

    // The label (column 0) or value (column 1) of a data row (1-based); empty elsewhere.
    static QString CellText(int col, int row);
    static int InfoRowCount();

protected:
    void FormCreate();
    void FormUpdateFormDisplay();
    void FormUpdateMenu();
    void Grid1GetTextData(int col, int row, QString& text);
    void resizeEvent(QResizeEvent* event) override;
    QWidget* MainControl() override;
};
