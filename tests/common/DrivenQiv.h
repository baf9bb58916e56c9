#pragma once
// A real QIV process under a test's or campaign's control: tests/driver's qiv_driven, started
// with the caller's settings file and runtime folder, answering one line per command.
#include <QProcess>
#include <QString>

class TDrivenQiv final {
public:
    // settingsFile: the QIV.ini it reads and writes; runtimeDir: its runtime folder (mode 700),
    // which also receives its messages (qiv_driven.log).
    TDrivenQiv(const QString& settingsFile, const QString& runtimeDir);
    ~TDrivenQiv();

    // Writes settings that let it run beside another instance without a splash screen or an
    // update check.
    static void WriteQuietSettings(const QString& settingsFile);

    // Starts it with the inventory on its command line; true once it shows that inventory.
    bool Start(const QString& inventory);
    // Sends one command and returns its answer ("" when none came within ms).
    QString Ask(const QString& command, int ms = 120000);
    // Sends commands without waiting; their answers come through NextAnswer.
    void Send(const QString& commands);
    QString NextAnswer(int ms = 120000);
    // Closes its window and waits for it to end (killed when it does not).
    void Quit();
    QProcess& Process() { return m_process; }
    // The last lines it wrote to stderr, for a failure message.
    QString LogTail() const;

private:
    QProcess m_process;
    QString m_log;
};
