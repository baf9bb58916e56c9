#pragma once
// The page of the convert dialog: pick a version 1 inventory and convert it to version 2.
#include "shell/MessagePage.h"

class QLabel;
class QPushButton;

class TConvertInventoryPage : public TMessagePage {
    Q_OBJECT

public:
    TConvertInventoryPage(QWidget* owner, void* params);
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
    void FormEnableControls();
    void showEvent(QShowEvent* event) override;

private:
    QString m_file;  // the file to convert
};
