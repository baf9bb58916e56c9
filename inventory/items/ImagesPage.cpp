/*
 * Shows and edits the pictures of the current item: a grid of date, description and notes, and
 * beside it a thumbnail, the original file name and the file buttons. Cell texts are read from and
 * written to cached records, which ImageRecord supplies. A replacement passes through three
 * overrides: PrepareReplacement decodes the new file into m_bitmap, ApplyReplacement puts it into
 * the record and on screen, and EndReplacement frees it. The thumbnail serves display only;
 * copying to the clipboard reads the picture file again.
 */
#include "items/ImagesPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "controls/DataGrid.h"
#include "controls/EditButton.h"
#include "items/GridEditors.h"
#include "items/PictureFile.h"
#include "shell/CommonDialogs.h"
#include "shell/Settings.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"
#include "storage/Thumbnail.h"

namespace {

// Sizes both tables below and bounds the lookups in them, so a new column needs an entry in each
// table and a case in the cell methods. Column 0 holds no data: its header and sort key are empty
// and it has no editor.
constexpr int kColCount = 4;

const char* const kHeaders[kColCount] = {"", "DATE", "DESCR", "NOTES"};
const char* const kSortKeys[kColCount] = {"", " ORDER BY DATE", " ORDER BY DESCR",
                                          " ORDER BY NOTES"};

}  // namespace

TImagesPage::TImagesPage(QWidget* owner, const TPageParams& params)
    : TAttachmentsPage(owner, params) {
    setObjectName(QStringLiteral("PgImages"));
    // Members are initialised before this body runs, so m_store already exists here and can give
    // the table name.
    m_tableName = m_store.TableName();
    CreateGrid(kColCount, false);
    Grid1->SetColWidths(2, 256);
    Grid1->SetColWidths(3, 150);
    CreateSidePanel(QStringLiteral("spl2"), QStringLiteral("lblImageName"),
                    QStringLiteral("Original\nImage Name"), QStringLiteral("lblImageNameValue"));
    // The page's own names for labels the base class holds: both pointers refer to the same
    // widget, so either may be used.
    lblImageName = m_nameCaption;
    lblImageNameValue = m_nameValue;
    QFont bold = lblImageNameValue->font();
    bold.setBold(true);
    lblImageNameValue->setFont(bold);
    img1 = new QLabel(m_side->parentWidget());
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAlignment(Qt::AlignCenter);
    // Room for any thumbnail, whether one is shown or not: the buttons below stay put.
    img1->setFixedSize(kThumbnailSize + 4, kThumbnailSize + 4);
    m_side->addWidget(img1);
    btnImageReplace =
        AddSideButton(QStringLiteral("btnImageReplace"), QStringLiteral("New / Replace ..."));
    btnImageView = AddSideButton(QStringLiteral("btnImageView"), QStringLiteral("View / Open ..."));
    btnImageSaveAs = AddSideButton(QStringLiteral("btnImageSaveAs"), QStringLiteral("SaveAs ..."));
    btnImageCopy = AddSideButton(QStringLiteral("btnImageCopy"), QStringLiteral("Copy"));
    // The stretch takes the spare height, which keeps the buttons together under the picture.
    m_side->addStretch(1);
    // The shared file handling reaches the buttons through these pointers. Copy has none, so
    // ApplyEnableRules sets its state itself.
    m_replaceButton = btnImageReplace;
    m_saveAsButton = btnImageSaveAs;
    m_viewButton = btnImageView;
    connect(btnImageReplace, &QPushButton::clicked, this, [this] { btnImageReplaceClick(); });
    connect(btnImageView, &QPushButton::clicked, this, [this] { btnImageViewClick(); });
    connect(btnImageSaveAs, &QPushButton::clicked, this, [this] { btnImageSaveAsClick(); });
    connect(btnImageCopy, &QPushButton::clicked, this, [this] { btnImageCopyClick(); });
    // The rows are loaded by the first update once the page sits in its tab.
    EnableControls();
}

QString TImagesPage::SortKey(int col) const {
    return col > 0 && col < kColCount ? QString::fromLatin1(kSortKeys[col]) : QString();
}

QString TImagesPage::HeaderText(int col) const {
    return col >= 0 && col < kColCount ? QString::fromLatin1(kHeaders[col]) : QString();
}

QString TImagesPage::FilesFolder() const {
    return CurrentImagesFolder();
}

// Returned by reference: a folder assigned through it changes the shared preference itself, not a
// copy held by the page.
QString& TImagesPage::LastDir() const {
    return QivPrefs.LastImageDir;
}

// A null Picture means not decoded yet, while an empty QImage means decoded without a readable
// result, so a bad blob is tried only once. The reference returned holds until the record's
// Picture is replaced, as ApplyReplacement does.
const QImage& TImagesPage::ShownPicture(TImagesData* record) {
    // Only the current row's thumbnail is shown: decoding every record's as the grid reads its
    // texts would decode a screen of pictures to show one.
    if (!record->Picture)
        record->Picture = std::make_unique<QImage>(ThumbnailFromBlob(record->StoredImage));
    return *record->Picture;
}

QImage TImagesPage::MakeThumbnail(int limit, const QImage& picture) {
    // The leading :: is needed: inside the class the plain name finds this method, which would
    // then call itself without end.
    return ::MakeThumbnail(limit, picture);
}

QByteArray TImagesPage::ThumbnailBytes(const QImage& thumbnail) {
    return ::ThumbnailBytes(thumbnail);
}

TAttachmentNames TImagesPage::Names(qint64 id) {
    const TImagesData* r = ImageRecord(id);
    return {r->ORIG_FILEDIR, r->ORIG_FILENAME, r->IMG_FILENAME};
}

// Changes the cached record only; nothing is written to the table here.
void TImagesPage::SetNames(qint64 id, const TAttachmentNames& names) {
    TImagesData* r = ImageRecord(id);
    r->ORIG_FILEDIR = names.SourceDir;
    r->ORIG_FILENAME = names.SourceName;
    r->IMG_FILENAME = names.CopyName;
}

// ---- Cells -----------------------------------------------------------------------------------

QString TImagesPage::DataText(int col, qint64 id, bool) {
    const TImagesData* r = ImageRecord(id);
    switch (col) {
        case 1:
            return SubGridDateText(r->DATE);
        case 2:
            return r->DESCR;
        case 3:
            return r->NOTES;
        default:
            return QString();
    }
}

QWidget* TImagesPage::CreateCellEditor(int col) {
    switch (col) {
        case 1:
            return NewDateCellEditor(QStringLiteral("DATE"));
        case 2: {
            auto* edit = new QLineEdit;
            edit->setObjectName(QStringLiteral("edtCellDescr"));
            return edit;
        }
        case 3:
            return NewMemoCellEditor(QStringLiteral("NOTES"));
        default:
            return nullptr;
    }
}

void TImagesPage::EditorFromRecord(QWidget* editor, int col, qint64 id) {
    SetEditorText(editor, DataText(col, id, false));
}

// Returns true only when the record's value really changed, so an editor opened and left as it was
// does not count as an edit.
bool TImagesPage::EditorToRecord(QWidget* editor, int col, qint64 id) {
    TImagesData* r = ImageRecord(id);
    const QString text = EditorText(editor);
    switch (col) {
        case 1: {
            const double date = SubGridTextToDate(text);
            // The stored date may carry a fraction, which the comparison ignores. With DATE
            // 45000.75 and a text that reads as 45000, nothing changes and the fraction is kept; a
            // text that reads as 45001 replaces the whole value.
            if (date == std::floor(r->DATE))
                return false;
            r->DATE = date;
            return true;
        }
        case 2:
            if (text == r->DESCR)
                return false;
            r->DESCR = text;
            return true;
        case 3:
            if (text == r->NOTES)
                return false;
            r->NOTES = text;
            return true;
        default:
            return false;
    }
}

// ---- Rows ------------------------------------------------------------------------------------

bool TImagesPage::DeleteDataRow(int row) {
    const bool deleted = TSubGridPage::DeleteDataRow(row);
    // Cleared only after a deletion that took place; otherwise the row is still there and its name
    // and picture must stay.
    if (deleted) {
        lblImageNameValue->clear();
        img1->clear();
    }
    return deleted;
}

// ---- Picture ---------------------------------------------------------------------------------

bool TImagesPage::AskSourceFile(QString& fileName) {
    return AskOpenPicture(QStringLiteral("Open Image File"), PictureFileFilter(), fileName);
}

bool TImagesPage::AskSourceFiles(const QString& start, QStringList& files) {
    return AskOpenPictures(QStringLiteral("Open Image File"), PictureFileFilter(), start, files);
}

// Throws before m_bitmap is set when the file gives no thumbnail, so an unreadable file leaves no
// half-made picture behind. The exception carries the decoder's message.
void TImagesPage::PrepareReplacement(const QString& file) {
    QString error;
    const QImage thumbnail = ThumbnailFromFile(file, kThumbnailSize, error);
    if (thumbnail.isNull())
        throw std::runtime_error(error.toStdString());
    m_bitmap = std::make_unique<QImage>(thumbnail);
}

void TImagesPage::ApplyReplacement(qint64 id) {
    TImagesData* r = ImageRecord(id);
    // Picture and StoredImage must change together: ShownPicture decodes the blob only while
    // Picture is null, so an old Picture left here would keep the former thumbnail on screen.
    // Without a prepared bitmap both become empty.
    r->Picture = std::make_unique<QImage>(m_bitmap ? *m_bitmap : QImage());
    r->StoredImage = ThumbnailBytes(*r->Picture);
    ShowFileOf(id);
    // The name comes from the record, so SetNames has to have run before this for the label to
    // show the new file.
    lblImageNameValue->setText(r->ORIG_FILENAME);
}

void TImagesPage::EndReplacement() {
    m_bitmap.reset();
}

void TImagesPage::ClearShownFile() {
    img1->clear();
}

void TImagesPage::ShowFileOf(qint64 id) {
    const QImage& picture = ShownPicture(ImageRecord(id));
    if (!picture.isNull())
        img1->setPixmap(QPixmap::fromImage(picture));
    else
        img1->clear();
}

void TImagesPage::btnImageCopyClick() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    // The path is used only when Error is empty; otherwise the message is shown and the clipboard
    // keeps what it held.
    const TCopyLocation copy = CopyLocation(Grid1->RowID(row));
    if (!copy.Error.isEmpty()) {
        ShowError(copy.Error);
        return;
    }
    // The full picture, not the thumbnail.
    QString error;
    const QImage picture = FullPictureFromFile(copy.Path, error);
    if (picture.isNull()) {
        ShowError(error);
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}

// ---- State shown -----------------------------------------------------------------------------

void TImagesPage::ApplyEnableRules() {
    TSubGridPage::ApplyEnableRules();
    EnableFileControls();
    // Restores the bold set in the constructor if the label's font has been changed since; the
    // test spares a setFont on each update.
    if (!lblImageNameValue->font().bold()) {
        QFont bold = lblImageNameValue->font();
        bold.setBold(true);
        lblImageNameValue->setFont(bold);
    }
    // Copy needs the same file as View, so it follows that button. This has to come after
    // EnableFileControls, which settles the state of View.
    btnImageCopy->setEnabled(btnImageView->isEnabled());
}

void TImagesPage::UpdateFormDisplay() {
    TSubGridPage::UpdateFormDisplay();
    // Runs first because the width of column 1 enters the sum below. The description and notes
    // share what is left equally: a client width of 600 with columns of 20 and 80 gives (600 - 20
    // - 80 - 8) / 2 = 246 each. In a grid 150 wide the sum gives 21, and the minimum of 40
    // applies, so the columns then extend past the visible width.
    AutoSizeColumns();
    const int descr =
        qMax(40, (Grid1->ClientWidth() - Grid1->ColWidths(0) - Grid1->ColWidths(1) - 8) / 2);
    Grid1->SetColWidths(2, descr);
    Grid1->SetColWidths(3, descr);
    ShowTopLeft();
    EnableControls();
}
