#include "UplatchTestKit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestHttpServer.h"
#include "UplatchShell.h"

TUplatchKit::TUplatchKit() {
    uplshell::SetBoxHandler([this](uplshell::TBoxKind kind, const QString& text) {
        Boxes.append((kind == uplshell::TBoxKind::Error ? QStringLiteral("Error: ")
                                                        : QStringLiteral("Information: ")) +
                     text);
    });
    uplshell::SetWebHandler([this](const QString& address) {
        WebOpened.append(address);
        return true;
    });
    uplshell::SetInstallerHandler([this](const QString& file, uplshell::TInstallerKind kind) {
        if (OnInstallerStart)
            OnInstallerStart(file);
        Installers.append(file);
        InstallerKinds.append(kind == uplshell::TInstallerKind::Program
                                  ? QStringLiteral("program")
                                  : QStringLiteral("document"));
        return InstallerStarts;
    });
}

TUplatchKit::~TUplatchKit() {
    m_window.reset();
    uplshell::SetBoxHandler(nullptr);
    uplshell::SetWebHandler(nullptr);
    uplshell::SetInstallerHandler(nullptr);
}

void TUplatchKit::WriteFile(const QString& name, const QByteArray& contents) const {
    QFile f(Folder() + QLatin1Char('/') + name);
    QDir().mkpath(QFileInfo(f.fileName()).absolutePath());
    if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
}

void TUplatchKit::WriteConfig(const QString& text) const {
    WriteFile(QStringLiteral("Uplatch.dat"), text.toUtf8());
}

void TUplatchKit::WriteStandardConfig(const QString& base, const QString& extra) const {
    // The extra lines come first: the first line of a name wins.
    WriteConfig(extra + QStringLiteral("UplatchTitle=QIV Update Checker\r\n"
                                       "UplatchExeName=QIV\r\n"
                                       "UplatchInfoURLPath=%1\r\n"
                                       "UplatchInfoURLName=updates.ini\r\n"
                                       "UplatchPublisher=Qivara Software\r\n"
                                       "UplatchSupportAddress=support@qivara.example\r\n"
                                       "UplatchPurchaseURL=https://www.qivara.example/buy/\r\n"
                                       "UplatchTrustedKeys=%2\r\n")
                            .arg(base, Key.PublicKeyBase64()));
}

void TUplatchKit::WriteTarget(const QString& fileVersion) const {
    QByteArray contents(
        "\x7f"
        "ELF some program bytes");
    contents += QByteArray(100, '\0');
    contents += "QIV-VERSION-INFO:ProductName=QIV;FileVersion=" + fileVersion.toUtf8() +
                ";ProductVersion=3;";
    contents += QByteArray(100, '\0');
    WriteFile(QStringLiteral("QIV"), contents);
}

TUplatchMainForm* TUplatchKit::Start(const TTransferSettings& settings) {
    TUplatchOptions options;
    options.ProgramFile = ProgramFile();
    options.Transfer = settings;
    options.SerialStoreFile = SerialStoreFile();
    m_window = std::make_unique<TUplatchMainForm>(options);
    m_window->show();
    return m_window.get();
}

QString TUplatchKit::Memo() const {
    return m_window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
}

QProgressBar* TUplatchKit::Bar() const {
    return m_window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
}

QLabel* TUplatchKit::PercentLabel() const {
    return m_window->findChild<QLabel*>(QStringLiteral("PercentDoneLbl"));
}

bool TUplatchKit::MemoIs(const QString& expected) const {
    QString shown = expected;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Memo() == shown;
}

QPushButton* TUplatchKit::Button(const char* name) const {
    return m_window->findChild<QPushButton*>(QString::fromLatin1(name));
}

QStringList TUplatchKit::UpdatesFiles() const {
    return QDir(UpdatesFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString InfoSection(const QString& name, const QStringList& lines) {
    return QStringLiteral("[%1]\r\n").arg(name) + lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
}

QStringList InstallerFacts(const QByteArray& contents, const QString& version) {
    return {QStringLiteral("Version=") + version, QStringLiteral("Size=%1").arg(contents.size()),
            QStringLiteral("SHA256=") +
                QString::fromLatin1(
                    QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex())};
}

QString InfoHeader(quint64 serial, int days) {
    return QStringLiteral("Serial=%1\r\nExpires=%2\r\n")
        .arg(serial)
        .arg(QDateTime::currentDateTimeUtc().date().addDays(days).toString(Qt::ISODate));
}

void ServeSigned(TTestHttpServer& server, const QString& path, const QByteArray& contents,
                 const TTestSigningKey& key) {
    server.SetFile(path, contents);
    server.SetFile(path + QStringLiteral(".sig"), key.Sign(contents));
}

void ServeInformation(TTestHttpServer& server, const QString& text, const TTestSigningKey& key) {
    ServeSigned(server, QStringLiteral("/updates.ini"), (InfoHeader() + text).toUtf8(), key);
}
