/*
 * Ties each attachment row to a copy of its source file, kept in the page's folder under a name
 * built from the item ID, a tag and the row ID. A side panel beside the grid shows the current
 * row's source name and holds the file buttons, which are enabled anew as the current row changes.
 * Replacing a file copies it first and changes the row only when the copy succeeded, then writes
 * that row at once so that folder and database agree. Viewing and saving elsewhere work on the
 * copy, not on the source file.
 */
#include "items/PgAttach.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/KGrid.h"
#include "controls/korsCursor.h"
#include "items/qivFileCopy.h"
#include "platform/Platform.h"
#include "shell/CommonDlgs.h"
#include "shell/qivGlobals.h"
#include "storage/DISQLite3Cache.h"

namespace {

// An empty folder stays empty: adding a slash would turn it into the root of the file system.
// "C:/Docs" becomes "C:/Docs/", and a folder that already ends in a separator is returned
// unchanged.
QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

// What is left is the part a row's copies share when their extensions differ, which is how the
// deletions below find them.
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

TPgAttachments::TPgAttachments(QWidget* owner, void* params) : TPgSubGrid(owner, params) {}

// Item 12, tag X and row 5 give "ITM12X5" followed by the source's extension. A replacement of
// another file type therefore gets another name and does not overwrite the old copy.
QString TPgAttachments::CopyFileName(qint64 itemID, const QString& tag, qint64 rowID,
                                     const QString& sourceName) {
    return QStringLiteral("ITM") + QString::number(itemID) + tag + QString::number(rowID) +
           FileNameExt(sourceName);
}

// Has to run before AddSideButton, BeforeLoad and EnableFileControls, which use the layout and
// labels made here. The grid moves into the splitter and takes all extra width; the panel keeps
// its own, at least 150 pixels.
void TPgAttachments::CreateSidePanel(const QString& splitterName, const QString& captionName,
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
    m_nameValue->setAlignment(Qt::AlignHCenter);
    m_nameValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_side->addWidget(m_nameCaption);
    m_side->addWidget(m_nameValue);
    m_splitter->addWidget(panel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    panel->setMinimumWidth(150);
    PageLayout()->addWidget(m_splitter, 1);
}

// The button is a child of the panel, which is how EnableFileControls finds it when the bold font
// has to be set again.
QPushButton* TPgAttachments::AddSideButton(const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, m_side->parentWidget());
    button->setObjectName(objectName);
    SetBold(button);
    m_side->addWidget(button);
    return button;
}

// For a row without a copy name this is the folder itself, which ViewFile turns down because it is
// not a file.
QString TPgAttachments::CopyPath(qint64 id) {
    return WithSeparator(FilesFolder()) + Names(id).CopyName;
}

// ---- Shown file ------------------------------------------------------------------------------

void TPgAttachments::BeforeLoad() {
    m_nameValue->clear();
    ClearShownFile();
}

void TPgAttachments::CurrentRowChanged() {
    EnableControls();
}

void TPgAttachments::EnableFileControls() {
    SetBold(m_nameCaption);
    for (QPushButton* button : m_side->parentWidget()->findChildren<QPushButton*>())
        SetBold(button);
    const bool editing = Editing();
    const int row = Grid1->Row();
    const bool dataRow = Grid1->IsDataRow(row);
    m_replaceButton->setEnabled(!editing && dataRow && Grid1->RowCount() > 1);
    if (!dataRow) {
        m_nameValue->clear();
        ClearShownFile();
    } else {
        try {
            const qint64 id = Grid1->RowID(row);
            m_nameValue->setText(NameText(Names(id).SourceName));
            ShowFileOf(id);
        } catch (const ESQLite3Error&) {
            // The record could not be read: nothing to show; the commands report it.
            m_nameValue->clear();
            ClearShownFile();
        }
    }
    // The label doubles as the test for a file: no data row, an unreadable record or an empty name
    // leaves it empty and both buttons disabled.
    const bool hasFile = !m_nameValue->text().isEmpty() && !editing;
    m_saveAsButton->setEnabled(hasFile);
    m_viewButton->setEnabled(hasFile);
}

// ---- Files -----------------------------------------------------------------------------------

void TPgAttachments::DataRowDeleted(qint64 id) {
    const QString copy = Names(id).CopyName;
    // Deletions that fail leave a stray copy; the row is gone either way.
    if (!copy.isEmpty() && !FilesFolder().isEmpty())
        DeleteAttachmentCopies(FilesFolder(), BaseOf(copy));
}

// Uses the same base name as DataRowDeleted, but also passes the current copy's name, the one that
// is not stale.
void TPgAttachments::DeleteStaleCopies(qint64 id) {
    const QString copy = Names(id).CopyName;
    if (!copy.isEmpty() && !FilesFolder().isEmpty())
        DeleteAttachmentCopies(FilesFolder(), BaseOf(copy), copy);
}

void TPgAttachments::ReplaceFile() {
    const QPointer<TPgAttachments> alive(this);
    // Each way out while the page is alive ends with this. It uses the page's members, so it must
    // not run once alive is null.
    auto finish = [this] {
        EndReplacement();
        Grid1->setFocus();
        UpdateMenu();
        EnableControls();
    };
    // Saving comes first because it can delete marked rows; the current row and its ID are read
    // only afterwards.
    SaveChanges(false);
    int row = Grid1->Row();
    if (!Grid1->IsDataRow(row)) {
        finish();
        return;
    }
    const qint64 id = Grid1->RowID(row);
    const TAttachmentNames old = Names(id);
    // The file dialog starts at the row's previous source file, or in the last used folder when
    // the row has none.
    QString file = old.SourceName.isEmpty() ? WithSeparator(LastDir()) + QStringLiteral("*.*")
                                            : WithSeparator(old.SourceDir) + old.SourceName;
    if (!AskSourceFile(file) || !alive) {
        if (alive)
            finish();
        return;
    }
    try {
        // A file that cannot be used stops here, before the folder or the row change.
        try {
            PrepareReplacement(file);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
            finish();
            return;
        }
        const QFileInfo info(file);
        TAttachmentNames names;
        names.SourceDir = WithSeparator(QDir::toNativeSeparators(info.absolutePath()));
        names.SourceName = info.fileName();
        // A record whose item ID is 0 takes the page's current item for the copy's name.
        const qint64 itemID = RecordItemID(id) != 0 ? RecordItemID(id) : CurrentItemID;
        names.CopyName = CopyFileName(itemID, CopyTag(), id, names.SourceName);
        const QString folder = FilesFolder();
        // The copy is made before the record is touched, so a failure here leaves nothing to undo.
        const QString error = folder.isEmpty()
                                  ? QStringLiteral("No inventory is open.")
                                  : CopyFileSafely(file, WithSeparator(folder) + names.CopyName);
        if (!alive)
            return;
        if (!error.isEmpty()) {
            // The old copy and the row's names stay as they were.
            ShowError(error);
        } else {
            LastDir() = names.SourceDir;
            // The row number may be out of date by now, so it is kept only if it still carries the
            // same ID; otherwise the loop looks the ID up, and row stays -1 when it is not in the
            // grid.
            if (!Grid1->IsDataRow(row) || Grid1->RowID(row) != id)
                row = -1;
            for (int r = Grid1->FixedRows(); row < 0 && r < Grid1->RowCount(); ++r)
                if (Grid1->RowID(r) == id)
                    row = r;
            // The record is loaded again before the new names go into it, as it may have left the
            // cache since the names were read.
            LoadRecord(id);
            SetNames(id, names);
            ApplyReplacement(id);
            if (row >= 0) {
                // The row follows the folder at once: written now, not at the next save.
                MarkModified(row);
                UpdateDataRow(row);
                ReportNotSaved();
                // Written: the page is as saved as before the replacement.
                NoUnsavedChanges = !AnyMarks();
                Grid1->InvalidateRow(row);
            }
        }
    } catch (...) {
        // The page is put back in order before the exception goes on to the caller.
        if (alive)
            finish();
        throw;
    }
    finish();
}

void TPgAttachments::SaveFileAs() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const qint64 id = Grid1->RowID(row);
    const TAttachmentNames names = Names(id);
    const QString copy = CopyPath(id);
    // The proposed target is the original folder and name, while the data comes from the
    // inventory's copy.
    QString target = WithSeparator(names.SourceDir) + names.SourceName;
    if (!AskSaveFile(SaveAsTitle(), QStringLiteral("All files(*.*)|*.*"), target))
        return;
    const QString error = CopyFileSafely(copy, target);
    if (!error.isEmpty())
        ShowError(error);
}

void TPgAttachments::ViewFile() {
    const int row = Grid1->Row();
    if (!Grid1->IsDataRow(row))
        return;
    const QString copy = CopyPath(Grid1->RowID(row));
    bool opened = false;
    {
        // The block ends the hourglass before an error box can appear. The file test runs first,
        // so a missing copy is never handed to the shell.
        TCursorGuard busy(TBusyCursor::Hourglass);
        opened = QFileInfo(copy).isFile() && platform::ShellOpen(copy);
    }
    if (!opened)
        ShowError(QStringLiteral("The file \"") + QDir::toNativeSeparators(copy) +
                  QStringLiteral("\" could not be opened."));
    UpdateMenu();
}
