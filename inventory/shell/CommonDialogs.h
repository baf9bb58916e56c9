#pragma once
// The shared message boxes, file, picture and font dialogs, file helpers and size texts.
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "controls/DialogBackend.h"

// Message boxes; without a font the main window's font is used. Each returns the modal result.
int ShowError(const QString& text, const QFont* font = nullptr);
int ShowInformation(const QString& text, const QFont* font = nullptr);
int AskConfirm(const QString& text, int defaultResult, const QFont* font = nullptr);  // Yes, No
int AskVerify(const QString& text, int defaultResult,
              const QFont* font = nullptr);  // Yes, No, Cancel
// The Verify box with its Yes, No and Cancel buttons captioned yes and no (Cancel stays).
int AskVerifyChoice(const QString& text, const QString& yes, const QString& no, int defaultResult);

// File dialogs: fileName is the start (its folder and name) and, on true, the chosen file.
bool AskOpenFile(const QString& title, const QString& filter, QString& fileName);
bool AskSaveFile(const QString& title, const QString& filter, QString& fileName);
bool AskOpenPicture(const QString& title, const QString& filter, QString& fileName);
// Several files at once; starts from fileName's folder and name, true with at least one file.
bool AskOpenFiles(const QString& title, const QString& filter, const QString& fileName,
                  QStringList& files);
bool AskOpenPictures(const QString& title, const QString& filter, const QString& fileName,
                     QStringList& files);
bool AskFont(const QString& title, QFont& font);

// Copies a file over the target without ever losing the target: the copy is written beside it
// and replaces it only when complete. On failure the target is as it was and `error` (when
// given) says why.
bool CopyFileReplacing(const QString& source, const QString& target, QString* error = nullptr);
// Plain files only (no hidden files, no folders); the folder gets a trailing separator if missing.
// Stops at the first file that cannot be copied: false, with its name and the reason in
// `failure` when given.
bool CopyFilesByMask(const QString& sourceFolder, const QString& mask, const QString& targetFolder,
                     QString* failure = nullptr);
// Deletes nothing through a folder that is a link.
void DeleteFilesByMask(const QString& folder, const QString& mask);
quint64 FileSize(const QString& file);
quint64 FolderSize(const QString& folder);
QString ByteSizeText(quint64 bytes);
// The user's number format with thousands separators always on ("#,##0"), even in the C locale.
QLocale GroupingLocale();
QString TotalMemoryText();
QString AvailableMemoryText();

// The font message boxes use when the caller gives none (the main window's).
void SetMessageFont(const QFont& font);
QFont MessageFont();
