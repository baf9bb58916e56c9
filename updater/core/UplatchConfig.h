#pragma once
// The update checker's configuration file: name=value lines beside the program.
#include <QList>
#include <QPair>
#include <QString>

class TUplatchConfig {
public:
    // Reads the file as a whole; false when it cannot be read.
    bool Load(const QString& fileName);
    void Parse(const QString& text);

    // Names are matched without regard to case; the first line with a name wins; the value is
    // everything after the first "=", without surrounding blanks. Empty when missing.
    QString Value(const QString& name) const;

private:
    QList<QPair<QString, QString>> m_lines;
};

// Where the checker finds its files, from its own executable's path:
// the configuration file beside it, named after it ("Uplatch.dat").
QString UplatchConfigFile(const QString& programFile);
// The target program: UplatchExeName relative to the checker's folder (the installed sample
// names "../../bin/QIV" from <prefix>/lib/qiv).
QString UplatchTargetFile(const QString& programFile, const TUplatchConfig& config);
// The Updates folder, made if missing (for this user alone): beside the checker when its folder
// can be written (a portable copy), else in the user's cache folder (~/.cache/Uplatch/Updates).
// Empty when the folder chosen cannot be made.
QString UplatchUpdatesFolder(const QString& programFile);

// Keys of the configuration file.
namespace uplkey {
inline const QString Title = QStringLiteral("UplatchTitle");
inline const QString ExeName = QStringLiteral("UplatchExeName");
inline const QString UplVersion = QStringLiteral("UplVersion");
inline const QString InfoURLPath = QStringLiteral("UplatchInfoURLPath");
inline const QString InfoURLName = QStringLiteral("UplatchInfoURLName");
inline const QString PurchaseURL = QStringLiteral("UplatchPurchaseURL");
inline const QString SupportAddress = QStringLiteral("UplatchSupportAddress");
// Public keys whose signatures the checker accepts on an installer.
inline const QString TrustedKeys = QStringLiteral("UplatchTrustedKeys");
// The publisher named in the support line.
inline const QString Publisher = QStringLiteral("UplatchPublisher");
// Set by the package: a copy from a package is updated by the package manager, so the checker
// only tells of an update and never downloads or starts an installer.
inline const QString NotifyOnly = QStringLiteral("UplatchNotifyOnly");
}  // namespace uplkey
