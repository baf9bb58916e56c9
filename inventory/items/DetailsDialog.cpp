/*
 * Runs the modal editor for one item record and gathers files to attach to that item. The Add
 * buttons and drops on the dialog all end in AddFiles, which only remembers paths in two lists and
 * refreshes the label. Nothing is attached while the dialog is open: RunItemDetailsDialog reads
 * the lists after Execute has returned true. Record has to be set between construction and
 * Execute, because CreateChildForms hands that pointer to the page.
 */
#include "items/DetailsDialog.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "controls/DialogBackend.h"
#include "items/AttachmentsPage.h"
#include "items/DetailsPage.h"
#include "items/ItemAttachments.h"
#include "items/PictureFile.h"
#include "shell/CommonDialogs.h"
#include "shell/Settings.h"
#include "storage/RecordTypes.h"

TDetailsDialog::TDetailsDialog(QWidget* parent) : TPageDialog(parent) {
    setObjectName(QStringLiteral("DlgDetails"));
    setWindowTitle(QStringLiteral("Edit Item Details"));
    resize(620, 500);
    PageControl1->tabBar()->hide();
    // With its tab bar hidden the tab control has nothing to take the focus with: Tab goes from
    // the last field straight to the buttons.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    btnReset->hide();
    for (QPushButton* button : {btnOK, btnReset, btnCancel}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }

    // Pictures and documents go with the item from here: no trip to two other tabs.
    btnAddPictures = new QPushButton(QStringLiteral("Add pictures..."), this);
    btnAddPictures->setObjectName(QStringLiteral("btnAddPictures"));
    btnAddDocuments = new QPushButton(QStringLiteral("Add documents..."), this);
    btnAddDocuments->setObjectName(QStringLiteral("btnAddDocuments"));
    lblAttachFiles = new QLabel(this);
    lblAttachFiles->setObjectName(QStringLiteral("lblAttachFiles"));
    lblAttachFiles->setWordWrap(true);
    lblAttachFiles->setContentsMargins(8, 4, 8, 0);
    // Inserting at count() - 1 puts the label just above the last layout item and leaves that item
    // last. With two items the label becomes index 1 and the old last item index 2, which is where
    // the next statement looks for the button row.
    m_layout->insertWidget(m_layout->count() - 1, lblAttachFiles);
    if (auto* buttons =
            qobject_cast<QHBoxLayout*>(m_layout->itemAt(m_layout->count() - 1)->layout())) {
        buttons->insertWidget(0, btnAddPictures);
        buttons->insertWidget(1, btnAddDocuments);
    }
    // Push buttons in a QDialog are auto-default, so Enter could open a file chooser instead of
    // pressing OK.
    for (QPushButton* button : {btnAddPictures, btnAddDocuments}) button->setAutoDefault(false);
    connect(btnAddPictures, &QPushButton::clicked, this, [this] { AskPictures(); });
    connect(btnAddDocuments, &QPushButton::clicked, this, [this] { AskDocuments(); });
    setAcceptDrops(true);
    ShowPendingFiles();
}

// The button decides the kind: files chosen here are listed as pictures without the sorting that
// dropped files get.
void TDetailsDialog::AskPictures() {
    QStringList files;
    if (AskOpenPictures(QStringLiteral("Add Pictures"), PictureFileFilter(), QivPrefs.LastImageDir,
                        files))
        AddFiles(files, true);
}

void TDetailsDialog::AskDocuments() {
    QStringList files;
    if (AskOpenFiles(QStringLiteral("Add Documents"), QStringLiteral("All files(*.*)|*.*"),
                     QivPrefs.LastDocDir, files))
        AddFiles(files, false);
}

void TDetailsDialog::AddFiles(const QStringList& files, bool pictures) {
    QStringList& list = pictures ? m_pictures : m_documents;
    for (const QString& file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        // Both lists are searched, so a file has one kind and the first one given stays. A path
        // listed as a picture is skipped when it is chosen again as a document. Testing inside the
        // loop also catches a path that occurs twice in files.
        if (!m_pictures.contains(path) && !m_documents.contains(path))
            list << path;
    }
    ShowPendingFiles();
}

void TDetailsDialog::AddDroppedFiles(const QStringList& files) {
    const TSortedAttachments sorted = SortAttachments(files);
    AddFiles(sorted.Pictures, true);
    AddFiles(sorted.Documents, false);
}

// Rebuilds the label from both lists, so it has to run after each change to them. Paths are never
// taken out again; cancelling the dialog is what discards them.
void TDetailsDialog::ShowPendingFiles() {
    if (m_pictures.isEmpty() && m_documents.isEmpty()) {
        lblAttachFiles->setText(QStringLiteral("Drop pictures and documents here to attach them."));
        lblAttachFiles->setToolTip(QString());
        return;
    }
    QStringList parts;
    const auto named = [](const QStringList& files) {
        QStringList names;
        for (const QString& file : files) names << QFileInfo(file).fileName();
        return names.join(QStringLiteral(", "));
    };
    if (!m_pictures.isEmpty())
        parts << QStringLiteral("Pictures: ") + named(m_pictures);
    if (!m_documents.isEmpty())
        parts << QStringLiteral("Documents: ") + named(m_documents);
    // Pictures a.jpg and b.png with document c.pdf give "Pictures: a.jpg, b.png; Documents: c.pdf"
    // after the opening sentence.
    lblAttachFiles->setText(QStringLiteral("Attached when OK saves the item. ") +
                            parts.join(QStringLiteral("; ")));
    QStringList all;
    // The label has bare file names, so the tooltip gives full paths, which tell apart equal names
    // from different folders.
    for (const QString& file : m_pictures + m_documents) all << QDir::toNativeSeparators(file);
    lblAttachFiles->setToolTip(all.join(QLatin1Char('\n')));
}

void TDetailsDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!TAttachmentsPage::DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the test made on entering, so a drag without usable files is refused at every position
// over the dialog.
void TDetailsDialog::dragMoveEvent(QDragMoveEvent* event) {
    if (!TAttachmentsPage::DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDetailsDialog::dropEvent(QDropEvent* event) {
    const QStringList files = TAttachmentsPage::DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AddDroppedFiles(files);
}

TDetailsDialog::~TDetailsDialog() = default;

void TDetailsDialog::CreateChildForms() {
    m_page = static_cast<TDetailsPage*>(
        PageControl1->CreatePage<TDetailsPage>(0, QStringLiteral("Details"), Record));
    if (PageControl1->count() > 0)
        PageControl1->setCurrentIndex(0);
}

bool RunItemDetailsDialog(TItemsData* record, QObject* owner) {
    if (!record)
        return false;
    TDetailsDialog dialog;
    dialog.Record = record;
    // Making the dialog the context object ends the connection with it, so the lambda cannot run
    // on a dialog that is gone.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &dialog,
                         [&dialog] { dialog.SetModalResult(mrCancel); });
    if (!dialog.Execute())
        return false;
    // The item's row exists from the moment it was added: its files go in now, each as its tab
    // would attach it.
    QStringList failures =
        AttachFilesToItem(record->ID, dialog.PendingPictures(), TAttachmentKind::Picture);
    // Failures of both kinds are collected first, so the user gets one message. They do not change
    // the result: the edited record stands even if a file could not be attached.
    failures << AttachFilesToItem(record->ID, dialog.PendingDocuments(), TAttachmentKind::Document);
    if (!failures.isEmpty())
        ShowError(NotAttachedText(failures));
    return true;
}
