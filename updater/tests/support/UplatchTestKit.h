#pragma once
// A program folder for one run of the update checker: Uplatch.dat, a target program carrying
// its version, the Updates folder; the window started on it with boxes, web pages and installer
// starts recorded instead of shown.
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "TestCrypto.h"
#include "UplatchMain.h"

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
    // The usual configuration: target QIV, information at <base>updates.ini, support and
    // purchase addresses, this kit's signing key, plus `extra` lines.
    void WriteStandardConfig(const QString& base, const QString& extra = {}) const;
    // The target program "QIV", carrying its version marker.
    void WriteTarget(const QString& fileVersion = QStringLiteral("3.0.2.2561")) const;

    TUplatchMainForm* Start(const TTransferSettings& settings = {});
    TUplatchMainForm* Window() const { return m_window.get(); }
    // The memo as shown, compared against a text written with "\r\n" breaks.
    bool MemoIs(const QString& expected) const;
    QString Memo() const;
    QPushButton* Button(const char* name) const;
    // Files of the Updates folder, hidden ones included.
    QStringList UpdatesFiles() const;

    TTestSigningKey Key;
    QStringList Boxes;       // "Error: <text>" / "Information: <text>"
    QStringList WebOpened;   // addresses handed to the browser
    QStringList Installers;  // files started as installers
    QStringList InstallerKinds;
    // Called with the file about to be started, before it is recorded.
    std::function<void(const QString&)> OnInstallerStart;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TUplatchMainForm> m_window;
};

// "[name]" followed by the key=value lines.
QString InfoSection(const QString& name, const QStringList& lines);

// The server answers of an offered installer: the file and its signature beside it.
class TTestHttpServer;
void ServeInstaller(TTestHttpServer& server, const QString& path, const QByteArray& contents,
                    const TTestSigningKey& key);
// The information file /updates.ini with its signature /updates.ini.sig.
void ServeInformation(TTestHttpServer& server, const QString& text, const TTestSigningKey& key);
