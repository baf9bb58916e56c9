#pragma once
// The modal dialog "Edit Item Details": one page showing every field of an item record.
#include <QStringList>

#include "shell/PageDialog.h"

class QLabel;
struct TItemsData;
class TDetailsPage;

class TDetailsDialog : public TPageDialog {
    Q_OBJECT

public:
    void CreateChildForms() override;
    explicit TDetailsDialog(QWidget* parent = nullptr);
    ~TDetailsDialog() override;

    // The record the page edits in place (the dialog's transfer record).
    TItemsData* Record = nullptr;
    TDetailsPage* Page() const { return m_page; }
    // The program is ending: the fields are kept as OK keeps them (a refused field keeps the
    // dialog open and says why).
    void CloseKeepingEdits() override { ConfirmOk(); }

    // Pictures and documents to attach to the item once OK closes the dialog, chosen with the
    // two buttons or dropped on the dialog; the label lists them.
    QPushButton* btnAddPictures;
    QPushButton* btnAddDocuments;
    QLabel* lblAttachFiles;
    const QStringList& PendingPictures() const { return m_pictures; }
    const QStringList& PendingDocuments() const { return m_documents; }
    // Dropped or chosen files: pictures (by their content) to the pictures, the rest to the
    // documents; a file already listed is not listed twice.
    void AddDroppedFiles(const QStringList& files);
    void AddFiles(const QStringList& files, bool pictures);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AskPictures();
    void AskDocuments();
    void ShowPendingFiles();

    TDetailsPage* m_page = nullptr;
    QStringList m_pictures;
    QStringList m_documents;
};

// Shows the dialog on record; true when the user pressed OK (the record then holds the edited
// values, and the pictures and documents added in the dialog are attached to the item, the
// ones that could not be told in one Error box), false on Cancel (the record is unchanged,
// nothing attached). When owner is given and goes away while the dialog is open, the dialog
// closes as if cancelled.
bool RunItemDetailsDialog(TItemsData* record, QObject* owner = nullptr);
