#pragma once
// "Import Items from CSV": shows the first rows of the chosen file as they will be read, with
// the layout, separator, date order and decimal comma it is read with (each changeable), the
// file's problems, the codes it would add and the rows that are items already there, and
// imports only when the file has no problems.
#include <QDialog>

#include "items/ItemsImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TSQLite3Database;

class TImportItemsDialog : public QDialog {
    Q_OBJECT

public:
    // The preview shows at most this many rows.
    static constexpr int kPreviewRows = 20;

    TImportItemsDialog(TSQLite3Database* db, const QString& fileName, TItemsImport& import,
                       QWidget* parent = nullptr);

    QLabel* lblFile;
    QComboBox* cboPreset;
    QComboBox* cboSeparator;
    QComboBox* cboDateOrder;
    QLabel* lblDateOrder;
    QCheckBox* chkDecimalComma;
    QComboBox* cboEscType;
    QLabel* lblSummary;
    QRadioButton* rbSkipMatches;
    QRadioButton* rbUpdateMatches;
    QRadioButton* rbAddMatches;
    QTableWidget* grdPreview;
    QPlainTextEdit* mmoProblems;
    QPushButton* btnImport;
    QPushButton* btnCancel;

    // Asks about the missing codes, then writes; the dialog closes with Accepted when written.
    void btnImportClick();

private:
    // Reads the file again with the choices shown.
    void Reread();
    void FillPreview();
    TSQLite3Database* m_db;
    TItemsImport& m_import;
};

// File > Import Items from CSV...: asks for the file, previews it, imports it into the open
// inventory, then reloads the reference lists and the Items tab. True when items were written.
bool RunImportItems(QWidget* parent = nullptr);
