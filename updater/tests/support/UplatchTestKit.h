#pragma once
// A program folder for one run of the update checker: Uplatch.dat, a target program carrying
// its version, the Updates folder; the window started on it with boxes, web pages and installer
// starts recorded instead of shown.
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "TestCrypto.h"
#include "UplatchMainForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TUplatchKit {
public:
    TUplatchKit();
    ~TUplatchKit();

    QString Folder() const { return m_dir.path(); }
    QString ProgramFile() const { return Folder() + QStringLiteral("/Uplatch"); }
    QString UpdatesFolder() const { return Folder() + QStringLiteral("/Updates"); }
    void WriteFile(const QString& name, const QByteArray& contents) const;

    void WriteConfig(const QString& text) const;
    // The usual configuration: target QIV, information at <base>updates.ini, publisher,
    // support and purchase addresses, this kit's signing key, plus `extra` lines.
    void WriteStandardConfig(const QString& base, const QString& extra = {}) const;
    // The target program "QIV", carrying its version marker.
    void WriteTarget(const QString& fileVersion = QStringLiteral("3.0.2.2561")) const;

    TUplatchMainForm* Start(const TTransferSettings& settings = {});
    TUplatchMainForm* Window() const { return m_window.get(); }
    // The memo as shown, compared against a text written with "\r\n" breaks.
    bool MemoIs(const QString& expected) const;
    QString Memo() const;
    QPushButton* Button(const char* name) const;
    QProgressBar* Bar() const;
    QLabel* PercentLabel() const;
    // Where this kit's runs keep the information serials they have seen.
    QString SerialStoreFile() const { return Folder() + QStringLiteral("/config/serials"); }
    // Files of the Updates folder, hidden ones included.
    QStringList UpdatesFiles() const;

    TTestSigningKey Key;
    QStringList Boxes;       // "Error: <text>" / "Information: <text>"
    QStringList WebOpened;   // addresses handed to the browser
    QStringList Installers;  // files started as installers
    QStringList InstallerKinds;
    // Called with the file about to be started, before it is recorded.
    std::function<void(const QString&)> OnInstallerStart;
    // What the desktop answers when asked to start an installer.
    bool InstallerStarts = true;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TUplatchMainForm> m_window;
};

// "[name]" followed by the key=value lines.
QString InfoSection(const QString& name, const QStringList& lines);

// The lines an installer's section gives of it: Version, Size and SHA256.
QStringList InstallerFacts(const QByteArray& contents,
                           const QString& version = QStringLiteral("3.0.3"));
// The keys before the first section: a serial and a last day of validity `days` from today.
QString InfoHeader(quint64 serial = 1, int days = 30);

class TTestHttpServer;
// A file with its detached signature beside it (<path>.sig).
void ServeSigned(TTestHttpServer& server, const QString& path, const QByteArray& contents,
                 const TTestSigningKey& key);
// The information file /updates.ini with a current header and its signature /updates.ini.sig.
void ServeInformation(TTestHttpServer& server, const QString& text, const TTestSigningKey& key);
