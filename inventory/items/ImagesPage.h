#pragma once
// The Images tab: the pictures attached to the current item, with a thumbnail of each in the
// database and a copy of the picture file in the inventory's images folder.
#include <QImage>
#include <memory>

#include "items/AttachmentsPage.h"
#include "storage/RecordTypes.h"

class QLabel;
class QPushButton;

class TImagesPage : public TAttachmentsPage {
    Q_OBJECT

public:
    TImagesPage(QWidget* owner, const TPageParams& params);

    QLabel* lblImageName;
    QLabel* lblImageNameValue;
    QLabel* img1;
    QPushButton* btnImageReplace;
    QPushButton* btnImageView;
    QPushButton* btnImageSaveAs;
    QPushButton* btnImageCopy;

    // Page operations.
    virtual void AddImageRow();
    virtual void DeleteImageStmtPrepare();
    virtual void InsertImageRow(int row);
    virtual void InsertImageStmtPrepare();
    // The cached record, loaded with one SELECT on a miss. Its thumbnail is decoded when it is
    // first shown (ShownPicture), not with the record.
    virtual TImagesData* ImageRecord(qint64 id);
    // The record's thumbnail, decoded from the stored blob on first use; a blob that is no
    // readable picture gives an empty thumbnail.
    static const QImage& ShownPicture(TImagesData* record);
    virtual void SelectImageStmtPrepare();
    virtual void UpdateImageRow(int row);
    virtual void UpdateImageStmtPrepare();
    virtual bool SaveImageRow(int row);
    bool DeleteImageRow(int row);
    void ToggleImageDeleteMark(int row);
    // The picture scaled to fit limit x limit, aspect kept (enlarged when smaller); qivThumbnail.
    static QImage MakeThumbnail(int limit, const QImage& picture);
    // The thumbnail as stored in IMAGE: BMP file bytes; an empty thumbnail gives no bytes.
    static QByteArray ThumbnailBytes(const QImage& thumbnail);

    void btnImageReplaceClick() { ReplaceFile(); }
    void btnImageViewClick() { ViewFile(); }
    void btnImageSaveAsClick() { SaveFileAs(); }
    void btnImageCopyClick();

protected:
    QString ListQuery() const override;
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    TRecordCacheBase& Cache() const override;
    void LoadRecord(qint64 id) override { ImageRecord(id); }
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    void InsertDataRow(int row) override { InsertImageRow(row); }
    void UpdateDataRow(int row) override { UpdateImageRow(row); }
    bool DeleteDataRow(int row) override { return DeleteImageRow(row); }
    QList<int> AutoSizedColumns() const override { return {1}; }

    QString FilesFolder() const override;
    QString CopyTag() const override { return QStringLiteral("-IMG"); }
    QString& LastDir() const override;
    TAttachmentNames Names(qint64 id) override;
    void SetNames(qint64 id, const TAttachmentNames& names) override;
    qint64 RecordItemID(qint64 id) override { return ImageRecord(id)->ITEM_ID; }
    bool AskSourceFile(QString& fileName) override;
    void PrepareReplacement(const QString& file) override;
    void ApplyReplacement(qint64 id) override;
    void EndReplacement() override;
    QString SaveAsTitle() const override { return QStringLiteral("Save Image As"); }
    void ClearShownFile() override;
    void ShowFileOf(qint64 id) override;

    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;

private:
    // The new thumbnail while replacing a picture, freed after each replacement.
    std::unique_ptr<QImage> m_bitmap;
};
