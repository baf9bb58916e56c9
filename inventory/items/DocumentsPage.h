#pragma once
// The Documents tab: files of any kind attached to the current item, each copied into the
// inventory's documents folder.
#include "items/AttachmentsPage.h"
#include "storage/DocumentsStore.h"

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

    // The cached record, loaded on a miss (empty when the document or its type is missing).
    TDocsData* DocumentRecord(qint64 id) { return m_store.Record(id); }

    // The name with a blank after every hyphen, so that long names wrap.
    static QString WrappableName(const QString& name);

    void btnDocReplaceClick() { ReplaceFile(); }
    void btnDocSaveAsClick() { SaveFileAs(); }
    void btnDocViewClick() { ViewFile(); }

protected:
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    void RenewCodes(qint64 id) override;
    TItemRowsStore& Store() override { return m_store; }
    bool DeleteDataRow(int row) override;
    bool AddSetsUnsaved() const override { return true; }
    bool QuietSaveBeforeLoad() const override { return true; }

    QString FilesFolder() const override;
    QString CopyTag() const override { return QStringLiteral("-DOC"); }
    QString& LastDir() const override;
    TAttachmentNames Names(qint64 id) override;
    void SetNames(qint64 id, const TAttachmentNames& names) override;
    bool AskSourceFile(QString& fileName) override;
    QString SaveAsTitle() const override { return QStringLiteral("SaveAs"); }
    QString NameText(const QString& sourceName) const override { return WrappableName(sourceName); }

    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;

private:
    TDocumentsStore m_store{m_db, m_tableName};
};
