#pragma once
// The page of the import dialog: shows the open inventory, lets the user choose the inventory
// to copy from and the tables to copy, and runs the copy.
#include <QList>
#include <QString>

#include "reftables/CodeImport.h"
#include "shell/Page.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TImportCodesPage : public TPage {
    Q_OBJECT

public:
    TImportCodesPage(QWidget* owner);
    ~TImportCodesPage() override;

    QLabel* lblCurrentDB;
    QLabel* lblCurrentDBName;
    QPushButton* btnSelectImportDB;
    QLabel* lblImportDB;
    QLabel* lblValuesToImport;
    QCheckBox* chkCategories;
    QCheckBox* chkConditionTypes;
    QCheckBox* chkDocTypes;
    QCheckBox* chkLocations;
    QCheckBox* chkOwners;
    QCheckBox* chkSubCategories;
    QCheckBox* chkValEscRates;
    QCheckBox* chkValEscTypes;
    QCheckBox* chkValTypes;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;
    QPushButton* btnImport;

    // The nine boxes in RefTables order.
    const QList<QCheckBox*>& CheckBoxes() const { return m_checks; }
    // The file the last choice accepted; empty while none is.
    const QString& AcceptedFile() const { return m_acceptedFile; }

    void chkClick();
    void btnSelectAllClick();
    void btnSelectNoneClick();
    void btnSelectImportDBClick();
    // Copies the checked tables; true when the copy was done.
    bool btnImportClick();
    // Builds the copy script of the checked boxes into ImportScriptText().
    void MakeSQL();

    // The first thing to do on the page: choose the file.
    QWidget* MainControl() override;

protected:
    void ApplyEnableRules() override;
    void showEvent(QShowEvent* event) override;

private:
    void Reject(const QString& message);
    TImportChoice Choice() const;

    QList<QCheckBox*> m_checks;
    QString m_acceptedFile;
};
