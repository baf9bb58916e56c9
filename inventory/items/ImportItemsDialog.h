#pragma once
// "Import Items from CSV": shows the first rows of the chosen file as they will be read, with
// the file's problems and the codes it would add, and imports only when the file has no problems.
#include <QDialog>

#include "items/ItemsImport.h"

class QLabel;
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
    QLabel* lblSummary;
    QTableWidget* grdPreview;
    QPlainTextEdit* mmoProblems;
    QPushButton* btnImport;
    QPushButton* btnCancel;

    // Asks about the missing codes, then writes; the dialog closes with Accepted when written.
    void btnImportClick();

private:
    void FillPreview();
    TSQLite3Database* m_db;
    TItemsImport& m_import;
};

// File > Import Items from CSV...: asks for the file, previews it, imports it into the open
// inventory, then reloads the reference lists and the Items tab. True when items were written.
bool RunImportItems(QWidget* parent = nullptr);
