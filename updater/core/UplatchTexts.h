/*
 * Keeps the wording shown to the user in one place, as constants whose numbered markers are filled
 * in with QString::arg. Some texts are complete messages, some are reasons or endings meant to be
 * joined to another text, and the last group are button labels. FailureReason picks its lines from
 * here by the kind of failure. The constants are initialised at run time, so the initialiser of a
 * static object in another source file must not rely on them.
 */
#pragma once
// The update checker's own texts, with "\r\n" breaks as the program writes them.
#include <QString>

namespace upltext {
// %1 is the file that is missing and %2 the file it should lie beside, so swapping the arguments
// would send the user to the wrong place.
inline const QString ConfigNotFound =
    QStringLiteral("%1 not found.\r\nIt should be in the same directory as\r\n%2.");
inline const QString NoUpdatesFolder = QStringLiteral(
    "Not able to create Updates directory.\r\n\r\nYou may not have permission to write to"
    "\r\n%1.");
inline const QString ConfigUnreadable = QStringLiteral("%1 could not be read.");
// %1 is the configuration file and %2 the key it lacks.
inline const QString ConfigKeyMissing =
    QStringLiteral("%1 does not give %2, so there is nothing to check.");
inline const QString UpdatesNotOwn = QStringLiteral(
    "The Updates directory\r\n%1\r\nis not used because other users can change it.\r\n\r\n"
    "It must belong to you and be writable only by you.");
inline const QString TargetNotFound = QStringLiteral("%1\r\nnot found!");
// For a configuration that gives only part of the address. When both keys are empty,
// NoUpdateAddress fits instead, since that can be intended for a packaged copy.
inline const QString ConfigIncomplete = QStringLiteral(
    "The configuration file %1 is incomplete.\r\n\r\nIt must give both UplatchInfoURLPath and "
    "UplatchInfoURLName, so the update information cannot be found.");
inline const QString NoUpdateAddress = QStringLiteral(
    "No update address is set, so no update can be looked for.\r\n\r\nThe configuration file"
    "\r\n%1\r\nleaves UplatchInfoURLPath and UplatchInfoURLName empty.\r\n\r\nA copy installed "
    "from a package gets its updates with the system's other software.");
inline const QString Validating = QStringLiteral("Validating internet connection...");
inline const QString Offline = QStringLiteral(
    "Failed to connect to the internet.\r\n\r\nThis may be because you are not connected to the "
    "internet or that the update website is down.\r\n\r\nPlease confirm that your internet "
    "connection is working and try again.");
inline const QString InfoNotHttps = QStringLiteral(
    "The update information address\r\n%1\r\nis not an https address, so it is not used."
    "\r\n\r\nOnly https keeps the information from being changed on its way (http is "
    "accepted for 127.0.0.1 alone).");
// %1 suits an entry that ParseTrustedKeys put in its rejected list. The advice describes the
// base64 DER form, although the parser also takes the raw 32-byte key.
inline const QString KeyUnreadable = QStringLiteral(
    "The trusted signing key \"%1\" in %2 cannot be read.\r\n\r\nIt must be the one line "
    "between the BEGIN and END lines of the public key file.");
inline const QString NoKeyAtStart =
    QStringLiteral("No trusted signing key is set in %1, so no update information can be checked.");
inline const QString InfoNotFetched =
    QStringLiteral("The update information could not be fetched.");
inline const QString CertificateNotTrusted =
    QStringLiteral("The certificate of %1 is not trusted.");
// %1 is the status and %2 the address. FailureReason fills them in that order, with chained calls.
inline const QString HttpStatus = QStringLiteral("The server answered HTTP status %1 for %2.");
// %1 is the address asked for and %2 the target that the server named in its Location header.
inline const QString RedirectRefused =
    QStringLiteral("The server redirected %1 to %2; redirects are not followed.");
inline const QString NotWebAddress = QStringLiteral("%1 is not an http or https address.");
inline const QString TooLarge =
    QStringLiteral("The server sent more than the update information declares.");
inline const QString Stalled =
    QStringLiteral("The server sent too little for too long, so the transfer was stopped.");
inline const QString DeadlinePassed =
    QStringLiteral("The transfer took far longer than its size allows, so it was stopped.");
inline const QString TransferFailed = QStringLiteral("The transfer failed: %1");
inline const QString InfoIncomplete =
    QStringLiteral("The update information gives no Serial and Expires, so no update is offered.");
inline const QString InfoExpired = QStringLiteral(
    "The update information expired on %1, so no update is offered.\r\n\r\nThe update "
    "server may no longer be kept up to date, or an old copy was sent.");
// %1 is the serial just received and %2 the one seen earlier. With 7 received after 9 the text
// reads "serial 7, seen 9".
inline const QString InfoReplayed = QStringLiteral(
    "The update information is older than what was seen before (serial %1, seen %2), so no "
    "update is offered.\r\n\r\nAn old copy was sent instead of the current one.");
inline const QString InstallerNotNamed = QStringLiteral(
    "The update cannot be downloaded: the update information does not give its Version, Size "
    "and SHA256.");
// %1 is the version on offer, while %2 and %3 together describe what is installed, so all three
// arguments are needed.
inline const QString NotNewer = QStringLiteral(
    "The update offered installs version %1, which is not newer than the installed %2 %3, so "
    "it is not offered.");
inline const QString NotifyOnly = QStringLiteral(
    "This copy of %1 was installed from a package: install the update with the system's "
    "package manager (for example: sudo apt update && sudo apt upgrade).");
// Tells the user that the file is still there, so it fits only where the download was kept; %1 is
// the place to look.
inline const QString NotStarted = QStringLiteral(
    "The update was downloaded and checked, but it could not be started: no program on this "
    "system opens it.\r\n\r\nIt is kept in\r\n%1");
inline const QString CheckCancelled = QStringLiteral("The update check was cancelled.");
inline const QString Checking = QStringLiteral("Checking for updates...");
inline const QString InfoNotFound = QStringLiteral("Update information file not found.");
// The limit is written out as 1 MB instead of being a marker, so a changed limit needs a changed
// text.
inline const QString InfoTooLarge =
    QStringLiteral("The update information file is larger than 1 MB, so it was not read.");
inline const QString InfoVerifyFailed =
    QStringLiteral("The update information failed verification, so no update is offered.");
// With the publisher from the configuration, or without a name.
inline const QString SupportTail =
    QStringLiteral("\r\n\r\nPlease contact %1 Support at:\r\n\r\n%2");
// Without a publisher the contact moves up to %1, so the arguments differ from those of
// SupportTail.
inline const QString SupportTailNoName =
    QStringLiteral("\r\n\r\nPlease contact Support at:\r\n\r\n%1");
inline const QString NoSections =
    QStringLiteral("No updates or upgrades for %1 are currently available.");
inline const QString UpdateAvailable = QStringLiteral("An update is available.");
inline const QString VersionUpToDate = QStringLiteral("Your version of %1 is up to date.");
inline const QString UpgradeAvailable = QStringLiteral("An UPGRADE is available.");
inline const QString UpToDate = QStringLiteral("%1 is up to date.");
// Quotes the labels of Install, DownloadInstall and Cancel as the user sees them, without the
// shortcut marks. Renaming a button means changing this text too.
inline const QString AlreadyDownloaded = QStringLiteral(
    "The update file has already been downloaded.\r\n\r\nClick:\r\n\r\n\"Install\" to install "
    "the update,\r\n\r\n\"Download & Install\"\r\nto download it again before installing it, "
    "or\r\n\r\n\"Cancel\" to quit.");
inline const QString NameRefused =
    QStringLiteral("The update cannot be downloaded: its file name \"%1\" is not allowed.");
inline const QString Downloading = QStringLiteral("Downloading the update...");
inline const QString Cancelled = QStringLiteral("The download was cancelled.");
inline const QString UpdateNotFound = QStringLiteral("Update file not found.");
// %1 is the folder, since the advice is about its permissions and free space; NotSaved names the
// target file instead.
inline const QString WriteFailed = QStringLiteral(
    "The download could not be saved in\r\n%1.\r\n\r\nThe folder may not be writable, or the "
    "disk may be full.");
inline const QString NotSaved = QStringLiteral("The update could not be saved as\r\n%1.");
// States that the file has been deleted, so it may be shown only once that has happened.
inline const QString VerifyFailed =
    QStringLiteral("The update failed verification, so it was not started and has been deleted.");
// A reason on its own. NoKeyAtStart is the longer form that also tells the user what follows from
// the missing key.
inline const QString NoTrustedKey = QStringLiteral("No trusted signing key is set in %1.");
// This reason and the three after it say "Its" or "It", so they need a sentence before them that
// names the file.
inline const QString NoSignature = QStringLiteral("Its signature file could not be found.");
inline const QString BadSignature =
    QStringLiteral("Its signature does not match a trusted signing key.");
inline const QString OtherContents = QStringLiteral(
    "Its size or contents are not those the signed update information gives for it.");
inline const QString NotOwnFile =
    QStringLiteral("It is not a plain file that belongs to you and only you can change.");
inline const QString Unreadable = QStringLiteral("The update file could not be read.");

// In a Qt button label one & marks the next letter as the shortcut. The letters V, I, B, D and C
// all differ, so no two of these buttons compete for the same key.
inline const QString ViewDetails = QStringLiteral("&View Details");
inline const QString Install = QStringLiteral("&Install");
inline const QString BuyUpgrade = QStringLiteral("&Buy Upgrade");
// The doubled && shows as a single & on the button; with only one, the blank after it would be
// taken as the shortcut.
inline const QString DownloadInstall = QStringLiteral("&Download && Install");
inline const QString Cancel = QStringLiteral("&Cancel");
}  // namespace upltext
