/*
 * Runs a QIV process as a child and talks to it over its standard streams, a line for each command
 * and a line for each answer. The constructor prepares only the environment and the log; Start
 * launches the process. Answers are matched to commands by order alone, so after several Sends
 * they must be read in the same sequence.
 */
#include "common/DrivenQiv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "common/TestHelpers.h"

TDrivenQiv::TDrivenQiv(const QString& settingsFile, const QString& runtimeDir)
    : m_log(QDir(runtimeDir).filePath(QStringLiteral("qiv_driven.log"))) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QIV_INI"), settingsFile);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    // A platform already set in the caller's environment wins over offscreen.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    m_process.setStandardErrorFile(m_log, QIODevice::Append);
}

TDrivenQiv::~TDrivenQiv() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

void TDrivenQiv::WriteQuietSettings(const QString& settingsFile) {
    WriteTextFile(settingsFile,
                  "[All Instances]\nAllowMultipleInstances=1\nDisplaySplashScreen=0\n"
                  "UpdateCheckAuto=0\n");
}

bool TDrivenQiv::Start(const QString& inventory) {
    m_process.start(QStringLiteral(QIV_DRIVEN), {inventory});
    if (!m_process.waitForStarted(30000))
        return false;
    // The answer must repeat the path exactly as passed: for a.db3 only "ready a.db3" counts, and
    // a timeout gives "" and so false.
    return Ask(QStringLiteral("ready")) == QStringLiteral("ready ") + inventory;
}

QString TDrivenQiv::Ask(const QString& command, int ms) {
    Send(command);
    return NextAnswer(ms);
}

void TDrivenQiv::Send(const QString& commands) {
    m_process.write(commands.toUtf8() + '\n');
    m_process.waitForBytesWritten(30000);
}

QString TDrivenQiv::NextAnswer(int ms) {
    const QDeadlineTimer deadline(ms);
    // A wakeup may bring only part of a line, so the loop goes on until a whole one is there, the
    // process ends or the time is up.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running &&
           !deadline.hasExpired())
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
}

void TDrivenQiv::Quit() {
    if (m_process.state() != QProcess::Running)
        return;
    Send(QStringLiteral("quit"));
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished(30000);
}

QString TDrivenQiv::LogTail() const {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The text after a final newline counts as an empty piece: 20 lines split into 21, and the
    // last 8 hold 7 lines of text.
    return lines.mid(qMax(0, int(lines.size()) - 8)).join(QLatin1Char('\n'));
}
