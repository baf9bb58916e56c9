#pragma once
// The page of the copy dialog: pick an inventory (the open one to start with) and a new name or
// place, then copy the file with its documents and images folders.
#include "shell/Page.h"

class QLabel;
class QPushButton;

class TCopyInventoryPage : public TPage {
    Q_OBJECT

public:
    TCopyInventoryPage(QWidget* owner);
    ~TCopyInventoryPage() override;

    QLabel* lblCurrentDBFile;
    QLabel* lblCurrentDBName;
    QPushButton* btnSelectDBtoCopyFrom;
    QLabel* lblDBToCopyName;
    QLabel* lbl2;
    QLabel* lblDBSize;
    QPushButton* btnSelectDBtoCopyTo;
    QLabel* lblDBNewName;
    QPushButton* btnDoCopy;
    QLabel* lblCopyDone;  // after a copy: where it went and what it holds

    void btnSelectDBtoCopyFromClick();
    void btnSelectDBtoCopyToClick();
    void btnDoCopyClick();

protected:
    void FormCreate();
    void FormShow();
    void ApplyEnableRules() override;
    void showEvent(QShowEvent* event) override;

private:
    void SetSource(const QString& file);
    void SetDestination(const QString& file);

    QString m_source, m_sourceDocs, m_sourceImages;
    QString m_destination, m_destinationDocs, m_destinationImages;
};
