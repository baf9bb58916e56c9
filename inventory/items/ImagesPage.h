#pragma once
// The Images tab: the pictures attached to the current item, with a thumbnail of each in the
// database and a copy of the picture file in the inventory's images folder.
#include <QImage>
#include <memory>

#include "items/AttachmentsPage.h"
#include "storage/ImagesStore.h"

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

    // The cached record, loaded on a miss. Its thumbnail is decoded when it is first shown
    // (ShownPicture), not with the record.
    TImagesData* ImageRecord(qint64 id) { return m_store.Record(id); }
    // The record's thumbnail, decoded from the stored blob on first use; a blob that is no
    // readable picture gives an empty thumbnail.
    static const QImage& ShownPicture(TImagesData* record);
    // The picture scaled to fit limit x limit, aspect kept (enlarged when smaller); qivThumbnail.
    static QImage MakeThumbnail(int limit, const QImage& picture);
    // The thumbnail as stored in IMAGE: BMP file bytes; an empty thumbnail gives no bytes.
    static QByteArray ThumbnailBytes(const QImage& thumbnail);

    void btnImageReplaceClick() { ReplaceFile(); }
    void btnImageViewClick() { ViewFile(); }
    void btnImageSaveAsClick() { SaveFileAs(); }
    void btnImageCopyClick();

protected:
    QString SortKey(int col) const override;
    QString HeaderText(int col) const override;
    QString DataText(int col, qint64 id, bool forDisplay) override;
    QWidget* CreateCellEditor(int col) override;
    void EditorFromRecord(QWidget* editor, int col, qint64 id) override;
    bool EditorToRecord(QWidget* editor, int col, qint64 id) override;
    TItemRowsStore& Store() override { return m_store; }
    bool DeleteDataRow(int row) override;
    QList<int> AutoSizedColumns() const override { return {1}; }

    QString FilesFolder() const override;
    QString CopyTag() const override { return QStringLiteral("-IMG"); }
    QString& LastDir() const override;
    TAttachmentNames Names(qint64 id) override;
    void SetNames(qint64 id, const TAttachmentNames& names) override;
    bool AskSourceFile(QString& fileName) override;
    bool AskSourceFiles(const QString& start, QStringList& files) override;
    void PrepareReplacement(const QString& file) override;
    void ApplyReplacement(qint64 id) override;
    void EndReplacement() override;
    QString SaveAsTitle() const override { return QStringLiteral("Save Image As"); }
    void ClearShownFile() override;
    void ShowFileOf(qint64 id) override;

    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;

private:
    TImagesStore m_store{m_db, m_tableName};
    // The new thumbnail while replacing a picture, freed after each replacement.
    std::unique_ptr<QImage> m_bitmap;
};
