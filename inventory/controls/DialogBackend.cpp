/*
 * Turns message, file, folder, font and colour requests into modal Qt dialogs and translates the
 * answers back into the program's own values. DialogBackend() picks the installed backend or the
 * built-in Qt one at each call, so a change takes effect with the next request. Requests for one
 * path and for several share a single helper and differ in how much of its list they hand on. The
 * Qt dialogs take their parent from one shared window pointer and hold a cursor guard while they
 * are open.
 */
#include "controls/DialogBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "controls/FileTypesByName.h"
#include "controls/StoredColors.h"

namespace {

TDialogBackend* g_backend = nullptr;
// Goes null by itself when the window is destroyed; DialogParentWindow() then falls back to the
// active window instead of returning a dangling pointer.
QPointer<QWidget> g_parentWindow;

QMessageBox::StandardButton StandardButtonFor(int modalResult) {
    switch (modalResult) {
        case mrOk:
            return QMessageBox::Ok;
        case mrCancel:
            return QMessageBox::Cancel;
        case mrAbort:
            return QMessageBox::Abort;
        case mrRetry:
            return QMessageBox::Retry;
        case mrIgnore:
            return QMessageBox::Ignore;
        case mrYes:
            return QMessageBox::Yes;
        case mrNo:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconFor(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtInformation:
            return QMessageBox::Information;
        case mtConfirmation:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

// A dialog the user answers shows the normal pointer even while the caller's busy cursor is up.
class TPointerForDialog final {
public:
    // An arrow is pushed on Qt's stack of override cursors only when one is already set; otherwise
    // the widgets in the dialog keep cursors of their own.
    TPointerForDialog() : m_busy(QApplication::overrideCursor() != nullptr) {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TPointerForDialog() {
        // Restoring pops exactly one cursor, so the flag from construction decides: a pop without
        // the earlier push could take away somebody else's cursor.
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_busy;
};

}  // namespace

TDialogBackend& DialogBackend() {
    static TQtDialogBackend qtBackend;
    return g_backend ? *g_backend : qtBackend;
}

void SetDialogBackend(TDialogBackend* backend) {
    g_backend = backend;
}

QWidget* DialogParentWindow() {
    if (g_parentWindow)
        return g_parentWindow;
    return QApplication::activeWindow();
}

void SetDialogParentWindow(QWidget* window) {
    g_parentWindow = window;
}

// Takes the parts in pairs, so a last part without a partner is dropped and an empty filter gives
// an empty list. "Database file (*.db3)|*.db3|All files(*.*)|*.*" has four parts and becomes
// "Database file (*.db3)" and "All files (*)".
QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description usually repeats its masks in brackets; Qt reads the masks from there.
        const int bracket = description.lastIndexOf(QLatin1Char('('));
        if (bracket > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(bracket).trimmed();
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        // As a wildcard *.* matches only names with a dot; a lone * also shows files without an
        // extension.
        masks.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        result << QStringLiteral("%1 (%2)").arg(description, masks);
    }
    return result;
}

int TQtDialogBackend::MessageBox(const TMessageRequest& request) {
    TPointerForDialog pointer;
    QMessageBox box(DialogParentWindow());
    box.setWindowTitle(request.Caption);
    // The program's texts use Windows line breaks.
    QString text = request.Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setIcon(IconFor(request.Type));
    box.setFont(request.Font);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setSizeGripEnabled(true);
    for (int i = 0; i < request.Buttons.size(); ++i) {
        const int result = request.Buttons[i];
        QAbstractButton* button = box.addButton(StandardButtonFor(result));
        if (i < request.ButtonTexts.size() && !request.ButtonTexts[i].isEmpty())
            button->setText(request.ButtonTexts[i]);
        QFont bold = request.Font;
        bold.setBold(true);
        button->setFont(bold);
        if (result == request.DefaultResult) {
            if (auto* push = qobject_cast<QPushButton*>(button))
                box.setDefaultButton(push);
            button->setFocus();
        }
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Without a clicked button the box was closed in another way, which counts as mrCancel even if
    // the request offered no Cancel button.
    if (!clicked)
        return mrCancel;
    // The answer is read from the button's standard code, so captions replaced through ButtonTexts
    // do not affect the result.
    switch (box.standardButton(clicked)) {
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancel;
        case QMessageBox::Abort:
            return mrAbort;
        case QMessageBox::Retry:
            return mrRetry;
        case QMessageBox::Ignore:
            return mrIgnore;
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        default:
            return mrNone;
    }
}

namespace {

// The files chosen in Qt's own dialog; empty when cancelled.
QStringList RunQtFileDialog(const TFileRequest& request) {
    TPointerForDialog pointer;
    // Qt's own dialog with types told by name: a native one (GTK's in-process chooser) may read
    // every file of the folder, and the open inventory lives there. The dialog starts listing
    // the folder it is made with at once, with Qt's provider, so it is made on an empty folder
    // and sent to the real one once types are told by name. The provider outlives the dialog,
    // whose file system model asks it from a thread of its own.
    TFileTypesByName typesByName;
    // Declared before the dialog and so destroyed after it: the folder is removed from disk only
    // once the dialog is gone. If it could not be made, the dialog starts at the root folder.
    const QTemporaryDir emptyFolder;
    QFileDialog dialog(DialogParentWindow(), request.Title,
                       emptyFolder.isValid() ? emptyFolder.path() : QDir::rootPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&typesByName);
    // InitialDir may also name a file: /data/stock.db3 opens /data and offers stock.db3 as the
    // name. A folder that does not exist is treated the same way, its last part becoming the
    // offered name.
    const QFileInfo initial(request.InitialDir.isEmpty() ? QDir::currentPath()
                                                         : request.InitialDir);
    if (initial.isDir()) {
        dialog.setDirectory(initial.absoluteFilePath());
    } else {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (request.Kind == TFileRequest::SelectFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (request.Kind == TFileRequest::Save || request.Kind == TFileRequest::SavePicture) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks its own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setDefaultSuffix(request.DefaultExt);
    } else {
        dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    }
    const QStringList filters = QtNameFilters(request.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

}  // namespace

// Hands on the first path only, even if the request allowed several; after a cancel `chosen` keeps
// its old value.
bool TQtDialogBackend::FileDialog(const TFileRequest& request, QString& chosen) {
    const QStringList files = RunQtFileDialog(request);
    if (files.isEmpty())
        return false;
    chosen = files.constFirst();
    return true;
}

bool TQtDialogBackend::FilesDialog(const TFileRequest& request, QStringList& chosen) {
    const QStringList files = RunQtFileDialog(request);
    if (files.isEmpty())
        return false;
    chosen = files;
    return true;
}

// Serves backends that implement only FileDialog: the single answer is cut at line breaks, so two
// lines give two paths and empty lines are skipped. An answer without a path returns false, but
// `chosen` has been emptied by then.
bool TDialogBackend::FilesDialog(const TFileRequest& request, QStringList& chosen) {
    QString answer;
    if (!FileDialog(request, answer))
        return false;
    chosen = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return !chosen.isEmpty();
}

// Without a title the shorter overload leaves the caption to Qt. `ok` tells whether the user
// confirmed, because getFont returns a usable font after a cancel too.
bool TQtDialogBackend::FontDialog(const QString& title, QFont& font) {
    TPointerForDialog pointer;
    bool ok = false;
    const QFont chosen = title.isEmpty()
                             ? QFontDialog::getFont(&ok, font, DialogParentWindow())
                             : QFontDialog::getFont(&ok, font, DialogParentWindow(), title);
    if (ok)
        font = chosen;
    return ok;
}

bool TQtDialogBackend::ColorDialog(int32_t& colour) {
    TPointerForDialog pointer;
    const QColor chosen = QColorDialog::getColor(kors::ToQColor(colour), DialogParentWindow());
    if (!chosen.isValid())
        return false;
    colour = kors::FromQColor(chosen);
    return true;
}
