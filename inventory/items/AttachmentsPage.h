#pragma once
// The common part of the images and documents pages: rows whose file is copied into one of the
// inventory's companion folders under a name built from the item and row IDs, with the source
// file's name shown beside the grid and the buttons to attach or replace, save and open it.
#include "storage/CopyLocation.h"
#include "items/SubGridPage.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QPushButton;
class QSplitter;
class QVBoxLayout;

// What the pages keep of a row's file.
struct TAttachmentNames {
    QString SourceDir;   // with trailing separator
    QString SourceName;  // with extension
    QString CopyName;    // in the companion folder
};

class TAttachmentsPage : public TSubGridPage {
    Q_OBJECT

public:
    TAttachmentsPage(QWidget* owner, const TPageParams& params);

    // "ITM" + item + tag + row + the source's extension ("ITM12-IMG7.jpg"; no extension when
    // the source has none, or one that would not make a plain copy name).
    static QString CopyFileName(qint64 itemID, const QString& tag, qint64 rowID,
                                const QString& sourceName);

    // Files dropped on the page: one new row each, its file attached as New / Replace does.
    // Files that cannot be attached leave no row and are listed in one Error box. Returns how
    // many were attached.
    int AttachFiles(const QStringList& files);
    // Whether files may be dropped now (an item is current, an inventory open, no cell edited).
    bool CanDropFiles() const;
    // The local files a drag carries (folders and other URLs left out).
    static QStringList DroppedFiles(const QMimeData* mime);

protected:
    // ---- What each page states -------------------------------------------------------------
    virtual QString FilesFolder() const = 0;
    virtual QString CopyTag() const = 0;  // "-IMG", "-DOC"
    virtual QString& LastDir() const = 0;
    virtual TAttachmentNames Names(qint64 id) = 0;
    virtual void SetNames(qint64 id, const TAttachmentNames& names) = 0;
    // The open dialog for a new file; true with the chosen file.
    virtual bool AskSourceFile(QString& fileName) = 0;
    // Reads what the page needs of the chosen file before anything changes; raises when the
    // file cannot be used (nothing changed then).
    virtual void PrepareReplacement(const QString& /*file*/) {}
    // The prepared data go into the record (the copy is in place by then).
    virtual void ApplyReplacement(qint64 /*id*/) {}
    virtual void EndReplacement() {}
    virtual QString SaveAsTitle() const = 0;
    // The source name as the label beside the grid shows it.
    virtual QString NameText(const QString& sourceName) const { return sourceName; }
    virtual void ClearShownFile() {}
    virtual void ShowFileOf(qint64 /*id*/) {}

    // ---- Shared behaviour ------------------------------------------------------------------
    void ReplaceFile();
    // Copies file in as the file of row id and writes the row. Empty when done, else the reason
    // (the row and its old copy unchanged).
    QString AttachFile(qint64 id, const QString& file);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void SaveFileAs();
    void ViewFile();
    // Deletes the row's copies once its database row is gone.
    void DataRowDeleted(qint64 id) override;
    // After the row was written: its copies under other extensions go (the row names one).
    void DeleteStaleCopies(qint64 id);
    void DataRowWritten(qint64 id) override { DeleteStaleCopies(id); }
    void BeforeLoad() override;
    void CurrentRowChanged() override;
    // The current row's name into the label and the file buttons' states.
    void EnableFileControls();
    // The row's copy in the folder, or why its stored name is refused.
    TCopyLocation CopyLocation(qint64 id);

    // Builds the splitter with the grid on the left and the side panel on the right.
    void CreateSidePanel(const QString& splitterName, const QString& captionName,
                         const QString& captionText, const QString& valueName);
    QPushButton* AddSideButton(const QString& objectName, const QString& caption);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The lines of text the shown name has room for.
    static constexpr int kNameLines = 3;

    QSplitter* m_splitter = nullptr;
    QVBoxLayout* m_side = nullptr;
    QLabel* m_nameCaption = nullptr;
    QLabel* m_nameValue = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QPushButton* m_saveAsButton = nullptr;
    QPushButton* m_viewButton = nullptr;

private:
    void FitNameHeight();
};
