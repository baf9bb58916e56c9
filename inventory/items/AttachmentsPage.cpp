#include "items/AttachmentsPage.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/CursorGuard.h"
#include "controls/DataGrid.h"
#include "items/AttachmentFileCopy.h"
#include "storage/CopyLocation.h"
#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "storage/ItemRowsStore.h"
#include "storage/RecordCache.h"

namespace {

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

QString BaseOf(const QString& copyName) {
    return copyName.left(copyName.size() - FileNameExt(copyName).size());
}

// The main window gives every page its own font again on each tab change; the bold ones are set
// again here (only when they lost it, as a font change re-lays the page out).
void SetBold(QWidget* widget) {
    if (!widget || widget->font().bold())
        return;
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

}  // namespace

TAttachmentsPage::TAttachmentsPage(QWidget* owner, const TPageParams& params)
    : TSubGridPage(owner, params) {
    setAcceptDrops(true);
}

QString TAttachmentsPage::CopyFileName(qint64 itemID, const QString& tag, qint64 rowID,
                                       const QString& sourceName) {
    const QString base =
        QStringLiteral("ITM") + QString::number(itemID) + tag + QString::number(rowID);
    // An extension this program would refuse to read back as a copy name is left out.
    const QString name = base + FileNameExt(sourceName);
    return IsPlainCopyName(name) ? name : base;
}

void TAttachmentsPage::CreateSidePanel(const QString& splitterName, const QString& captionName,
                                       const QString& captionText, const QString& valueName) {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(splitterName);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(Grid1);
    auto* panel = new QWidget(m_splitter);
    panel->setObjectName(QStringLiteral("pnlFile"));
    m_side = new QVBoxLayout(panel);
    m_side->setContentsMargins(8, 8, 8, 8);
    m_side->setSpacing(6);
    m_nameCaption = new QLabel(captionText, panel);
    m_nameCaption->setObjectName(captionName);
    m_nameCaption->setAlignment(Qt::AlignHCenter);
    SetBold(m_nameCaption);
    m_nameValue = new QLabel(panel);
    m_nameValue->setObjectName(valueName);
    m_nameValue->setWordWrap(true);
    m_nameValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_nameValue->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The name takes the same room whatever its length, so that the buttons below never move.
    m_nameValue->installEventFilter(this);
    FitNameHeight();
    m_side->addWidget(m_nameCaption);
    m_side->addWidget(m_nameValue);
    m_splitter->addWidget(panel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    panel->setMinimumWidth(150);
    PageLayout()->addWidget(m_splitter, 1);
}

void TAttachmentsPage::FitNameHeight() {
    const QMargins margins = m_nameValue->contentsMargins();
    m_nameValue->setFixedHeight(kNameLines * m_nameValue->fontMetrics().lineSpacing() +
                                margins.top() + margins.bottom());
}

bool TAttachmentsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameValue && event->type() == QEvent::FontChange)
        FitNameHeight();
    return TSubGridPage::eventFilter(watched, event);
}

QPushButton* TAttachmentsPage::AddSideButton(const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, m_side->parentWidget());
    button->setObjectName(objectName);
    SetBold(button);
    m_side->addWidget(button);
    return button;
}

TCopyLocation TAttachmentsPage::CopyLocation(qint64 id) {
    return LocateCopy(FilesFolder(), Names(id).CopyName);
}

// ---- Shown file ------------------------------------------------------------------------------

void TAttachmentsPage::BeforeLoad() {
    m_nameValue->clear();
    ClearShownFile();
}

void TAttachmentsPage::CurrentRowChanged() {
    EnableControls();
}

void TAttachmentsPage::EnableFileControls() {
    SetBold(m_nameCaption);
    for (QPushButton* button : m_side->parentWidget()->findChildren<QPushButton*>())
        SetBold(button);
    const bool editing = Editing();
    const int row = Grid1->Row();
    const bool dataRow = Grid1->IsDataRow(row);
    // A row marked for deletion goes at the next save: nothing is attached to it any more.
    m_replaceButton->setEnabled(!editing && dataRow && Grid1->RowCount() > 1 &&
                                !Grid1->RowDeleted(row) && CurrentItemID != 0);
    if (!dataRow) {
        m_nameValue->clear();
        m_nameValue->setToolTip(QString());
        ClearShownFile();
    } else {
        try {
            const qint64 id = Grid1->RowID(row);
            m_nameValue->setText(NameText(Names(id).SourceName));
            // A name longer than its room is whole in the tip.
            m_nameValue->setToolTip(Names(id).SourceName);
            ShowFileOf(id);
        } catch (const ESQLite3Error&) {
            // The record could not be read: nothing to show; the commands report it.
            m_nameValue->clear();
            m_nameValue->setToolTip(QString());
            ClearShownFile();
        }
    }
    const bool hasFile = !m_nameValue->text().isEmpty() && !editing;
    m_saveAsButton->setEnabled(hasFile);
    m_viewButton->setEnabled(hasFile);
}

// ---- Files -----------------------------------------------------------------------------------

void TAttachmentsPage::DataRowDeleted(qint64 id) {
    const QString copy = Names(id).CopyName;
    if (copy.isEmpty() || FilesFolder().isEmpty())
        return;
    // The row is gone either way; a name that leads out of the folder deletes nothing.
    const TCopyLocation location = LocateCopy(FilesFolder(), copy);
    if (!location.Error.isEmpty()) {
        ShowError(location.Error);
        return;
    }
    // Deletions that fail leave a stray copy.
    DeleteAttachmentCopies(FilesFolder(), BaseOf(copy));
}

void TAttachmentsPage::DeleteStaleCopies(qint64 id) {
    const QString copy = Names(id).CopyName;
    if (IsPlainCopyName(copy) && !FilesFolder().isEmpty())
        DeleteAttachmentCopies(FilesFolder(), BaseOf(copy), copy);
}

void TAttachmentsPage::ReplaceFile() {
    const QPointer<TAttachmentsPage> alive(this);
    auto finish = [this] {
        EndReplacement();
        Grid1->setFocus();
        UpdateMenu();
        EnableControls();
    };
    const int current = Grid1->Row();
    // A row marked for deletion goes at the save below: nothing is attached to it.
    if (!Grid1->IsDataRow(current) || Grid1->RowDeleted(current)) {
        finish();
        return;
    }
    const qint64 id = Grid1->RowID(current);
    SaveChanges(false);
    if (!alive)
        return;
    // The save deletes marked rows above this one: the row is found again by its ID, and the
    // file goes to no other row.
    int row = -1;
    for (int r = Grid1->FixedRows(); row < 0 && r < Grid1->RowCount(); ++r)
        if (Grid1->RowID(r) == id)
            row = r;
    if (row < 0) {
        finish();
        return;
    }
    const TAttachmentNames old = Names(id);
    QString file = old.SourceName.isEmpty() ? WithSeparator(LastDir()) + QStringLiteral("*.*")
                                            : WithSeparator(old.SourceDir) + old.SourceName;
    if (!AskSourceFile(file) || !alive) {
        if (alive)
            finish();
        return;
    }
    QString error;
    try {
        error = AttachFile(id, file);
    } catch (...) {
        if (alive)
            finish();
        throw;
    }
    if (!alive)
        return;
    if (!error.isEmpty())
        ShowError(error);
    finish();
}

QString TAttachmentsPage::AttachFile(qint64 id, const QString& file) {
    const QPointer<TAttachmentsPage> alive(this);
    // A file that cannot be used stops here, before the folder or the row change.
    try {
        PrepareReplacement(file);
    } catch (const std::exception& e) {
        EndReplacement();
        return QString::fromUtf8(e.what());
    }
    const QFileInfo info(file);
    TAttachmentNames names;
    names.SourceDir = WithSeparator(QDir::toNativeSeparators(info.absolutePath()));
    names.SourceName = info.fileName();
    const qint64 recordItem = Store().ItemOf(id);
    const qint64 itemID = recordItem != 0 ? recordItem : CurrentItemID;
    if (itemID == 0) {
        // A copy must belong to an item ("ITM0-..." would belong to none).
        EndReplacement();
        return QStringLiteral("No item is selected: the file was not attached.");
    }
    names.CopyName = CopyFileName(itemID, CopyTag(), id, names.SourceName);
    const QString folder = FilesFolder();
    const QString error = folder.isEmpty()
                              ? QStringLiteral("No inventory is open.")
                              : CopyFileSafely(file, WithSeparator(folder) + names.CopyName);
    if (!alive)
        return QString();
    if (!error.isEmpty()) {
        // The old copy and the row's names stay as they were.
        EndReplacement();
        return error;
    }
    LastDir() = names.SourceDir;
    int row = -1;
    for (int r = Grid1->FixedRows(); row < 0 && r < Grid1->RowCount(); ++r)
        if (Grid1->RowID(r) == id)
            row = r;
    LoadRecord(id);
    SetNames(id, names);
    ApplyReplacement(id);
    EndReplacement();
    if (row >= 0) {
        // The row follows the folder at once: written now, not at the next save.
        MarkModified(row);
        UpdateDataRow(row);
        ReportNotSaved();
        // Written: the page is as saved as before the replacement.
        NoUnsavedChanges = !AnyMarks();
        Grid1->InvalidateRow(row);
    }
    return QString();
}

bool TAttachmentsPage::CanDropFiles() const {
    return CurrentItemID != 0 && !FilesFolder().isEmpty() && !Editing();
}

QStringList TAttachmentsPage::DroppedFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files << url.toLocalFile();
    return files;
}

void TAttachmentsPage::dragEnterEvent(QDragEnterEvent* event) {
    if (CanDropFiles() && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAttachmentsPage::dragMoveEvent(QDragMoveEvent* event) {
    if (CanDropFiles() && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAttachmentsPage::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (!CanDropFiles() || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AttachFiles(files);
}

int TAttachmentsPage::AttachFiles(const QStringList& files) {
    const QPointer<TAttachmentsPage> alive(this);
    if (!CanDropFiles())
        return 0;
    // As New / Replace does: the page's edits are written first.
    SaveChanges(false);
    if (!alive)
        return 0;
    QStringList failures;
    int attached = 0;
    for (const QString& file : files) {
        const int before = Grid1->RowCount();
        AddRow();
        if (!alive)
            return attached;
        const int row = Grid1->Row();
        if (Grid1->RowCount() == before || !Grid1->IsDataRow(row) || Grid1->RowID(row) == 0)
            break;  // the row could not be added; AddRow said why
        const qint64 id = Grid1->RowID(row);
        const QString error = AttachFile(id, file);
        if (!alive)
            return attached;
        if (error.isEmpty()) {
            ++attached;
            continue;
        }
        failures << QDir::toNativeSeparators(file) + QStringLiteral(": ") + error;
        // A row without its file would be left behind empty: it goes again.
        if (Grid1->IsDataRow(row) && Grid1->RowID(row) == id && !DeleteDataRow(row))
            ReportNotSaved();
    }
    NoUnsavedChanges = !AnyMarks();
    Grid1->setFocus();
    UpdateMenu();
    EnableControls();
    if (!failures.isEmpty())
        ShowError((failures.size() == 1 ? QStringLiteral("This file was not attached:")
                                        : QStringLiteral("These files were not attached:")) +
                  QStringLiteral("\r\n\r\n") + failures.join(QStringLiteral("\r\n")));
    return attached;
}

void TAttachmentsPage::SaveFileAs() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    const TAttachmentNames names = Names(id);
    const TCopyLocation copy = CopyLocation(id);
    if (!copy.Error.isEmpty()) {
        ShowError(copy.Error);
        return;
    }
    QString target = WithSeparator(names.SourceDir) + names.SourceName;
    if (!AskSaveFile(SaveAsTitle(), QStringLiteral("All files(*.*)|*.*"), target))
        return;
    const QString error = CopyFileSafely(copy.Path, target);
    if (!error.isEmpty())
        ShowError(error);
}

void TAttachmentsPage::ViewFile() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const TCopyLocation copy = CopyLocation(Grid1->RowID(row));
    if (!copy.Error.isEmpty()) {
        ShowError(copy.Error);
        UpdateMenu();
        return;
    }
    const QString shown = QStringLiteral("The file \"") + QDir::toNativeSeparators(copy.Path);
    // The copy is data: a program among the copies is never started.
    if (platform::IsProgramFile(copy.Path)) {
        ShowError(shown + QStringLiteral("\" is a program. Attached files are only opened with "
                                         "the program for their type, never run."));
        UpdateMenu();
        return;
    }
    bool opened = false;
    {
        TCursorGuard busy(TBusyCursor::Hourglass);
        opened = QFileInfo(copy.Path).isFile() && platform::ShellOpen(copy.Path);
    }
    if (!opened)
        ShowError(shown + QStringLiteral("\" could not be opened."));
    UpdateMenu();
}
