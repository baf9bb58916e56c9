#pragma once
// The page of the convert dialog: pick a version 1 inventory and convert it to version 2.
#include "shell/Page.h"

class QLabel;
class QPushButton;

class TConvertInventoryPage : public TPage {
    Q_OBJECT

public:
    TConvertInventoryPage(QWidget* owner);
    ~TConvertInventoryPage() override;

    QLabel* lblCurrentDBFile;
    QLabel* lblCurrentDBName;
    QPushButton* btnSelectDBtoConvert;
    QLabel* lblDBToConvertName;
    QLabel* lblInventoryDBVersion;
    QLabel* lblDBVersion;
    QPushButton* btnDoConvert;

    void btnSelectDBtoConvertClick();
    void btnDoConvertClick();

protected:
    void FormCreate();
    void FormShow();
    void ApplyEnableRules() override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_file;  // the file to convert
};
