/*
 * Turns simple calls into request objects for DialogBackend(), which shows the box or dialog and
 * gives back the answer. Message boxes share one font, set through SetMessageFont and used when
 * the caller passes none. The file helpers build on each other: copying by mask runs
 * CopyFileReplacing for each name, and copying and deleting pick their files through the same
 * PlainFiles. The size texts share one locale and one scaling routine.
 */
#include "shell/CommonDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "controls/CursorGuard.h"
#include "controls/CustomMessageBox.h"
#include "platform/Platform.h"
#include "storage/SafeFileCopy.h"

namespace {

QFont g_messageFont;
// A separate flag, because a default QFont is a usable font and cannot stand for "not set". Until
// it is set, MessageFont builds a fresh QFont, which takes the application's font of that moment.
bool g_messageFontSet = false;

int ShowMessage(const QString& caption, const QString& text, TMsgDlgType type,
                const QList<int>& buttons, int defaultResult, const QFont* font) {
    TMessageRequest request;
    request.Caption = caption;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.DefaultResult = defaultResult;
    request.Font = font ? *font : MessageFont();
    return DialogBackend().MessageBox(request);
}

QString WithSeparator(const QString& folder) {
    // An empty folder stays empty; a separator added to it would make it "/", the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// Shows a file dialog that starts from fileName's folder and name (the current folder when the
// name is empty); on OK fileName becomes the chosen file.
void StartFrom(TFileRequest& request, const QString& fileName) {
    if (fileName.isEmpty()) {
        request.InitialDir = QDir::currentPath();
    } else {
        const QFileInfo info(fileName);
        request.InitialDir = info.absolutePath();
        request.FileName = info.fileName();
    }
}

bool RunFileDialog(TFileRequest& request, QString& fileName) {
    StartFrom(request, fileName);
    QString chosen;
    if (!DialogBackend().FileDialog(request, chosen))
        return false;
    fileName = chosen;
    return true;
}

bool RunFilesDialog(TFileRequest& request, const QString& fileName, QStringList& files) {
    request.Multiple = true;
    StartFrom(request, fileName);
    QStringList chosen;
    if (!DialogBackend().FilesDialog(request, chosen) || chosen.isEmpty())
        return false;
    files = chosen;
    return true;
}

// Plain files of the folder that match the mask: no folders, no hidden files. A mask ending in
// ".*" also takes names without an extension, as "*.*" takes every file ("ITM12-*.*" must find
// the copy of a document that had no extension).
QStringList PlainFiles(const QString& folder, const QString& mask) {
    TCursorGuard busy;
    QStringList patterns{mask};
    // "ITM12-*.*" adds the pattern "ITM12-*", so "ITM12-7" is found besides "ITM12-7.pdf". A name
    // that fits both patterns is listed once.
    if (mask.endsWith(QStringLiteral(".*")))
        patterns << mask.chopped(2);
    const QDir dir(folder);
    // The names are collected in full before a caller copies or deletes, so its changes to the
    // folder do not disturb its loop.
    return dir.entryList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

void SetMessageFont(const QFont& font) {
    g_messageFont = font;
    g_messageFontSet = true;
}

QFont MessageFont() {
    return g_messageFontSet ? g_messageFont : QFont();
}

int ShowError(const QString& text, const QFont* font) {
    return ShowMessage(QStringLiteral("Error"), text, mtError, {mrOk}, mrOk, font);
}

int ShowInformation(const QString& text, const QFont* font) {
    return ShowMessage(QStringLiteral("Information"), text, mtInformation, {mrOk}, mrOk, font);
}

int AskConfirm(const QString& text, int defaultResult, const QFont* font) {
    return ShowMessage(QStringLiteral("Confirm"), text, mtConfirmation, {mrYes, mrNo},
                       defaultResult, font);
}

int AskVerify(const QString& text, int defaultResult, const QFont* font) {
    return ShowMessage(QStringLiteral("Verify"), text, mtConfirmation, {mrYes, mrNo, mrCancel},
                       defaultResult, font);
}

// Fills its own request because ShowMessage takes no button captions. The captions pair with the
// buttons by position, and the result is still mrYes, mrNo or mrCancel.
int AskVerifyChoice(const QString& text, const QString& yes, const QString& no, int defaultResult) {
    TMessageRequest request;
    request.Caption = QStringLiteral("Verify");
    request.Text = text;
    request.Type = mtConfirmation;
    request.Buttons = {mrYes, mrNo, mrCancel};
    request.ButtonTexts = {yes, no, QString()};
    request.DefaultResult = defaultResult;
    request.Font = MessageFont();
    return DialogBackend().MessageBox(request);
}

bool AskOpenFile(const QString& title, const QString& filter, QString& fileName) {
    TFileRequest request;
    request.Kind = TFileRequest::Open;
    request.Title = title;
    request.Filter = filter.isEmpty() ? QStringLiteral("All files(*.*)|*.*") : filter;
    return RunFileDialog(request, fileName);
}

bool AskSaveFile(const QString& title, const QString& filter, QString& fileName) {
    TFileRequest request;
    request.Kind = TFileRequest::Save;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExt = QFileInfo(fileName).suffix();
    if (request.DefaultExt.isEmpty()) {
        // No name to take it from yet: the first type of the filter ("*.db3" gives "db3").
        const QString firstMask =
            filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
        // "Reports|*.pdf;*.htm" gives the first mask "*.pdf" and so "pdf". "*.*" gives no
        // extension, since "*" is not one, and neither does an empty filter.
        if (firstMask.startsWith(QStringLiteral("*.")) &&
            !firstMask.mid(2).contains(QLatin1Char('*')))
            request.DefaultExt = firstMask.mid(2);
    }
    if (!RunFileDialog(request, fileName))
        return false;
    // fileName already holds the new choice here, even when the answer is No, so callers must go
    // by the result.
    if (QFileInfo::exists(fileName)) {
        const QString question = QStringLiteral("File %1 exists.\r\nOverwrite it?").arg(fileName);
        return ConfirmDlg(question) == mrYes;
    }
    return true;
}

bool AskOpenPicture(const QString& title, const QString& filter, QString& fileName) {
    TFileRequest request;
    request.Kind = TFileRequest::OpenPicture;
    request.Title = title;
    request.Filter = filter;
    return RunFileDialog(request, fileName);
}

bool AskOpenFiles(const QString& title, const QString& filter, const QString& fileName,
                  QStringList& files) {
    TFileRequest request;
    request.Kind = TFileRequest::Open;
    request.Title = title;
    request.Filter = filter.isEmpty() ? QStringLiteral("All files(*.*)|*.*") : filter;
    return RunFilesDialog(request, fileName, files);
}

bool AskOpenPictures(const QString& title, const QString& filter, const QString& fileName,
                     QStringList& files) {
    TFileRequest request;
    request.Kind = TFileRequest::OpenPicture;
    request.Title = title;
    request.Filter = filter;
    return RunFilesDialog(request, fileName, files);
}

bool AskFont(const QString& title, QFont& font) {
    QFont offered = font;  // the dialog starts from a copy; the colour is not part of QFont
    if (!DialogBackend().FontDialog(title, offered))
        return false;
    font = offered;
    return true;
}

bool CopyFileReplacing(const QString& source, const QString& target, QString* error) {
    // The refusal is asked for before a copy object is made. Both ways of failing end in the one
    // reason, and on success error is left untouched.
    QString reason = TSafeFileCopy::Refusal(source, target);
    if (reason.isEmpty()) {
        TSafeFileCopy copy(source, target);
        if (copy.Run())
            return true;
        reason = copy.Reason();
    }
    if (error)
        *error = reason;
    return false;
}

bool CopyFilesByMask(const QString& sourceFolder, const QString& mask, const QString& targetFolder,
                     QString* failure) {
    const QString source = WithSeparator(sourceFolder);
    const QString target = WithSeparator(targetFolder);
    // A mask that matches nothing counts as success. After a failure the files copied earlier stay
    // in the target folder.
    for (const QString& name : PlainFiles(source, mask)) {
        QString reason;
        if (!CopyFileReplacing(source + name, target + name, &reason)) {
            if (failure)
                *failure = source + name + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

void DeleteFilesByMask(const QString& folder, const QString& mask) {
    // Through a link the files would be another folder's.
    if (QFileInfo(QDir::cleanPath(folder)).isSymLink())
        return;
    const QString dir = WithSeparator(folder);
    // A file that cannot be removed is passed over and the rest are still tried.
    for (const QString& name : PlainFiles(dir, mask)) QFile::remove(dir + name);
}

// 0 stands for a missing file and a folder as well as for an empty file.
quint64 FileSize(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() ? static_cast<quint64>(info.size()) : 0;
}

quint64 FolderSize(const QString& folder) {
    // An empty name would make QDir take the current folder.
    if (folder.isEmpty())
        return 0;
    quint64 total = 0;
    const QDir dir(WithSeparator(folder));
    // Counts hidden files too, unlike the mask helpers, but does not go into subfolders.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) total += static_cast<quint64>(entry.size());
    return total;
}

QLocale GroupingLocale() {
    QLocale locale;
    // Clears only the one bit, which the C locale has set, and keeps the user's other number
    // options.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

QString ByteSizeText(quint64 bytes) {
    constexpr quint64 KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
    const QLocale locale = GroupingLocale();
    auto scaled = [&](quint64 unit, const char* suffix) {
        return locale.toString(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 2) +
               QLatin1Char(' ') + QLatin1String(suffix);
    };
    // Tested from the largest unit down, so the first that fits is used: 1536 gives 1.50 KB, 1023
    // stays "1023 Bytes". The unit is chosen before rounding, so 1048575 is shown as 1,024.00 KB
    // and not as 1.00 MB.
    if (bytes >= TB)
        return scaled(TB, "TB");
    if (bytes >= GB)
        return scaled(GB, "GB");
    if (bytes >= MB)
        return scaled(MB, "MB");
    if (bytes >= KB)
        return scaled(KB, "KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

QString TotalMemoryText() {
    const quint64 total = platform::TotalPhysicalMemory();
    // A total of 0 gives an empty text instead of "0 Bytes"; the available memory is treated
    // likewise.
    return total ? ByteSizeText(total) : QString();
}

QString AvailableMemoryText() {
    const quint64 available = platform::AvailablePhysicalMemory();
    return available ? ByteSizeText(available) : QString();
}
