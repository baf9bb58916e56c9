/*
 * Holds the wording of an update check, from finding the configuration to refusing a bad download,
 * plus the button captions. Markers such as %1 are places for QString::arg(), so a text that has
 * them must be filled in before it is shown. Some texts are fragments that read properly only when
 * joined to others, and one quotes the captions, so a change of wording can reach across
 * constants.
 */
#pragma once
// The update checker's own texts, with "\r\n" breaks as the program writes them.
#include <QString>

namespace upltext {
// Filling both markers with one arg(a, b) call keeps a "%2" inside the first value from being
// replaced by the second.
inline const QString ConfigNotFound =
    QStringLiteral("%1 not found.\r\nIt should be in the same directory as\r\n%2.");
inline const QString NoUpdatesFolder = QStringLiteral(
    "Not able to create Updates directory.\r\n\r\nYou may require Administrator privileges.");
inline const QString UpdatesNotOwn = QStringLiteral(
    "The Updates directory\r\n%1\r\nis not used because other users can change it.\r\n\r\n"
    "It must belong to you and be writable only by you.");
inline const QString TargetNotFound = QStringLiteral("%1\r\nnot found!");
// Worded for a configuration that gives only part of the address; NoUpdateAddress is worded for
// one that leaves both values empty.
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
inline const QString CheckCancelled = QStringLiteral("The update check was cancelled.");
inline const QString Checking = QStringLiteral("Checking for updates...");
inline const QString InfoNotFound = QStringLiteral("Update information file not found.");
// The 1 MB is written out here, so it must change together with the limit applied when reading.
inline const QString InfoTooLarge =
    QStringLiteral("The update information file is larger than 1 MB, so it was not read.");
inline const QString InfoVerifyFailed =
    QStringLiteral("The update information failed verification, so no update is offered.");
// Starts and ends with a blank line: it goes after another message and needs the contact details
// after it.
inline const QString SupportTail =
    QStringLiteral("\r\n\r\nPlease contact KORS Support at:\r\n\r\n");
inline const QString NoSections =
    QStringLiteral("No updates or upgrades for %1 are currently available.");
inline const QString UpdateAvailable = QStringLiteral("An update is available.");
inline const QString VersionUpToDate = QStringLiteral("Your version of %1 is up to date.");
inline const QString UpgradeAvailable = QStringLiteral("An UPGRADE is available.");
inline const QString UpToDate = QStringLiteral("%1 is up to date.");
// Quotes the captions Install, DownloadInstall and Cancel without their shortcut marks, so
// renaming a button means changing this text too.
inline const QString AlreadyDownloaded = QStringLiteral(
    "The update file has already been downloaded.\r\n\r\nClick:\r\n\r\n\"Install\" to install "
    "the update,\r\n\r\n\"Download & Install\"\r\nto download it again before installing it, "
    "or\r\n\r\n\"Cancel\" to quit.");
inline const QString NameRefused =
    QStringLiteral("The update cannot be downloaded: its file name \"%1\" is not allowed.");
inline const QString Downloading = QStringLiteral("Downloading the update...");
inline const QString Cancelled = QStringLiteral("The download was cancelled.");
inline const QString UpdateNotFound = QStringLiteral("Update file not found.");
inline const QString WriteFailed = QStringLiteral(
    "The download could not be saved in\r\n%1.\r\n\r\nThe folder may not be writable, or the "
    "disk may be full.");
inline const QString NotSaved = QStringLiteral("The update could not be saved as\r\n%1.");
// Says that the file has been deleted, so it is true only once the removal is done.
inline const QString VerifyFailed =
    QStringLiteral("The update failed verification, so it was not started and has been deleted.");
// Names where the key should be set through %1, unlike the reasons below, which take no value.
inline const QString NoTrustedKey = QStringLiteral("No trusted signing key is set in %1.");
// The reasons that begin with "Its" or "It" need a sentence before them that names the file, such
// as VerifyFailed.
inline const QString NoSignature = QStringLiteral("Its signature file could not be found.");
inline const QString BadSignature =
    QStringLiteral("Its signature does not match a trusted signing key.");
inline const QString NotOwnFile =
    QStringLiteral("It is not a plain file that belongs to you and only you can change.");
inline const QString Unreadable = QStringLiteral("The update file could not be read.");

inline const QString ViewDetails = QStringLiteral("&View Details");
inline const QString Install = QStringLiteral("&Install");
inline const QString BuyUpgrade = QStringLiteral("&Buy Upgrade");
// In a Qt button caption a single & marks the shortcut letter and && shows one ampersand, so this
// reads "Download & Install" with D as the shortcut.
inline const QString DownloadInstall = QStringLiteral("&Download && Install");
inline const QString Cancel = QStringLiteral("&Cancel");
}  // namespace upltext
