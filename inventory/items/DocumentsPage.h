#pragma once
// The Documents tab: files of any kind attached to the current item, each copied into the
// inventory's documents folder.
#include "items/AttachmentsPage.h"
#include "storage/RecordTypes.h"

class QLabel;
class QPushButton;

class TDocumentsPage : public TAttachmentsPage {
    Q_OBJECT

public:
    TDocumentsPage(QWidget* owner, const TPageParams& params);

    QLabel* lblDocName;
    QLabel* lblDocNameValue;
    QPushButton* btnDocReplace;
    QPushButton* btnDocSaveAs;
    QPushButton* btnDocView;

    // Page operations.
    virtual void AddDocumentRow();
    virtual void DeleteDocumentStmtPrepare();
    virtual void InsertDocumentRow(int row);
    virtual void InsertDocumentStmtPrepare();
    // The cached record, loaded with one SELECT on a miss (empty when the document or its type
    // is missing).
    virtual TDocsData* DocumentRecord(qint64 id);
    virtual void SelectDocumentStmtPrepare();
    virtual void UpdateDocumentRow(int row);
    virtual void UpdateDocumentStmtPrepare();
    virtual bool SaveDocumentRow(int row);
    bool DeleteDocumentRow(int row);
    void ToggleDocumentDeleteMark(int row);

    // The name with a blank after every hyphen, so that long names wrap.
    static QString WrappableName(const QString& name);

    void btnDocReplaceClick() { ReplaceFile(); }
    void btnDocSaveAsClick() { SaveFileAs(); }
    void btnDocViewClick() { ViewFile(); }

protected:
    QString ListQuery() const override;
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    TRecordCacheBase& Cache() const override;
    void LoadRecord(qint64 id) override { DocumentRecord(id); }
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    void InsertDataRow(int row) override { InsertDocumentRow(row); }
    void UpdateDataRow(int row) override { UpdateDocumentRow(row); }
    bool DeleteDataRow(int row) override { return DeleteDocumentRow(row); }
    bool AddSetsUnsaved() const override { return true; }
    bool QuietSaveBeforeLoad() const override { return true; }

    QString FilesFolder() const override;
    QString CopyTag() const override { return QStringLiteral("-DOC"); }
    QString& LastDir() const override;
    TAttachmentNames Names(qint64 id) override;
    void SetNames(qint64 id, const TAttachmentNames& names) override;
    qint64 RecordItemID(qint64 id) override { return DocumentRecord(id)->ITEM_ID; }
    bool AskSourceFile(QString& fileName) override;
    QString SaveAsTitle() const override { return QStringLiteral("SaveAs"); }
    QString NameText(const QString& sourceName) const override { return WrappableName(sourceName); }

    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;
};
