// The platform layer: instance lock, bringing a window forward, shell open, system facts, the
// version strings inside the executable and executable bitness.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <atomic>
#include <thread>

#include "controls/BringWindowForward.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"

namespace {

// True when another open file description can take the lock right now.
bool LockIsFree(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    // A lock file that cannot be opened, for example because it was not created yet, counts as
    // free.
    if (fd < 0)
        return true;
    // flock belongs to the open file description, not to the process. A second open() here
    // therefore competes with a lock held by this same process, and the test needs no helper
    // program. LOCK_NB returns at once instead of waiting, and the close drops a lock gained by
    // the attempt.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A 64-byte head: 4 bytes of signature, the class, two bytes of 1, then 57 zeros. cls is the byte
// that tells the bitness, 1 for 32 and 2 for 64.
QByteArray Elf(char cls) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x7fELF"
    // would swallow the E.
    QByteArray head(
        "\x7f"
        "ELF",
        4);
    head.append(cls).append(char(1)).append(char(1));
    head.append(QByteArray(57, '\0'));
    return head;
}

// The smallest PE file that still tells its bitness. The offset of the PE header stands at 0x3C;
// the magic follows the 4-byte signature and the 20-byte COFF header, hence peOffset + 24. The
// length ends right behind it: 0x80 + 26 = 154 bytes. peOffset must be at least 0x40, or the
// header would overlap the offset field.
QByteArray Pe(quint16 magic, quint32 peOffset = 0x80) {
    QByteArray file(int(peOffset) + 26, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    qToLittleEndian<quint32>(peOffset, file.data() + 0x3C);
    memcpy(file.data() + peOffset, "PE\0\0", 4);
    qToLittleEndian<quint16>(magic, file.data() + peOffset + 24);
    return file;
}

}  // namespace

// The tests share m_dir, which serves as the runtime folder and holds the files they write. The
// lock, the activation server and the replaced handlers belong to the whole process, so cleanup()
// resets them after each test and no test depends on an earlier one.
class TestPlatform : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Overwrites a file of the same name, which the table-driven tests rely on. The file is closed
    // on return, so its bytes are there for the code under test. Permissions of an existing file
    // are kept, not reset.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Set before any test touches the lock or the socket, so they land in the temporary folder
        // and not beside those of a QIV the user is running.
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }

    // Runs after a failed test too. Setting the environment variable again undoes
    // instanceFilesLiveInTheRuntimeFolder, which removes it.
    void cleanup() {
        platform::ReleaseInstanceLock();
        platform::StopActivationServer();
        platform::SetShellOpenHandler(nullptr);
        platform::SetStartProgramHandler(nullptr);
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }

    void instanceFilesLiveInTheRuntimeFolder() {
        QCOMPARE(platform::RuntimeFolder(), QDir::cleanPath(m_dir.path()));
        QCOMPARE(platform::InstanceLockFile(qiv::MutexName), m_dir.filePath("KORS_QIV3.lock"));
        QCOMPARE(platform::InstanceServerName(qiv::MutexName), m_dir.filePath("KORS_QIV3.sock"));
        // Without a runtime folder the shared temp folder holds them, apart per user.
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(platform::RuntimeFolder(), QDir::cleanPath(QDir::tempPath()));
        // With /tmp as the temp folder and user id 1000 this is /tmp/KORS_QIV3-1000.lock.
        QCOMPARE(platform::InstanceLockFile(qiv::MutexName),
                 QDir::tempPath() + QStringLiteral("/KORS_QIV3-%1.lock").arg(getuid()));
    }

    void lockIsExclusiveUntilReleased() {
        const QString file = platform::InstanceLockFile(qiv::MutexName);
        QVERIFY(!platform::HoldsInstanceLock());
        QVERIFY(platform::AcquireInstanceLock(qiv::MutexName));
        QVERIFY(platform::HoldsInstanceLock());
        QVERIFY(platform::AcquireInstanceLock(qiv::MutexName));  // still ours
        QVERIFY(!LockIsFree(file));
        // A program started meanwhile (the update checker) must not inherit the lock, or it would
        // keep it alive after this process dies.
        qint64 pid = 0;
        // Any program that lives long enough will do. It is started while the lock is held, as
        // only then could it inherit the descriptor.
        QVERIFY(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, QString(),
                                        &pid));
        QStringList childFiles;
        // Each entry in this folder is a link to a file the child has open. QDir::System is needed
        // to list those whose target is no ordinary file, such as pipes.
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd :
             fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            childFiles << fd.symLinkTarget();
        ::kill(pid_t(pid), SIGKILL);
        // An empty list would let the next check pass without proving anything, for instance if
        // the child had ended already.
        QVERIFY(!childFiles.isEmpty());
        QVERIFY2(!childFiles.contains(QFileInfo(file).absoluteFilePath()),
                 qPrintable(childFiles.join(' ')));
        platform::ReleaseInstanceLock();
        QVERIFY(!platform::HoldsInstanceLock());
        QVERIFY(LockIsFree(file));
    }

    void lockHeldElsewhereIsRefused() {
        const QString file = platform::InstanceLockFile(QStringLiteral("KORS_TEST"));
        // This descriptor plays the other process: flock makes it compete with the one
        // AcquireInstanceLock opens, although both are in this program.
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QVERIFY(!platform::AcquireInstanceLock(QStringLiteral("KORS_TEST")));
        QVERIFY(!platform::HoldsInstanceLock());
        ::close(fd);  // what the system does when the holder dies
        // The file still exists at this point. What counts is the lock on it, so a lock file left
        // by a dead process does not block the next one.
        QVERIFY(platform::AcquireInstanceLock(QStringLiteral("KORS_TEST")));
    }

    // A plain request and requests naming files, awkward names included, arrive whole; a path
    // that is not absolute is not handed on.
    void activationRequestReachesTheServer() {
        QVERIFY(!platform::RequestActivation(qiv::MutexName, QString(), 500));  // nobody listens
        // A socket file left by a killed first instance does not stop the next one.
        WriteFile(QStringLiteral("KORS_QIV3.sock"), "stale");
        QStringList received;
        QVERIFY(platform::StartActivationServer(
            qiv::MutexName, [&received](const QString& file) { received << file; }));
        QVERIFY(platform::ActivationServerRunning());
        // The empty string is a request without a file. The third path has a line break, a percent
        // sequence and accented letters, which would be damaged by a line-based or wrongly escaped
        // transfer.
        const QStringList sent{QString(), QStringLiteral("/home/ann/QIV Home.db3"),
                               QStringLiteral("/tmp/line\nbreak %41 \u00e9t\u00e9.db3"),
                               QStringLiteral("relative.db3")};
        for (const QString& file : sent) {
            std::atomic<bool> delivered{false};
            // The request waits for an answer, so it runs on a thread of its own while QTRY_VERIFY
            // keeps this thread's event loop going. The result is atomic because one thread writes
            // it and the other polls it.
            std::thread client([&delivered, file] {
                delivered = platform::RequestActivation(qiv::MutexName, file);
            });
            QTRY_VERIFY(delivered);
            client.join();
            QVERIFY(delivered);
        }
        // Four requests report success but three arrive: the relative path is accepted from the
        // client and then dropped. The first three have to come in the order they were sent.
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received, QStringList(sent.mid(0, 3)));
        platform::StopActivationServer();
        QVERIFY(!platform::ActivationServerRunning());
        QVERIFY(!platform::RequestActivation(qiv::MutexName, QString(), 500));
    }

    void bringWindowForwardRestoresAndActivates() {
        QWidget window;
        window.setObjectName(QStringLiteral("qivMainForm"));
        window.resize(300, 200);
        window.showMinimized();
        // Window state changes may take effect later, so the test waits until the window really is
        // minimized; otherwise there would be nothing to restore.
        QTRY_VERIFY(window.isMinimized());
        BringWindowForward(&window);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
        QTRY_VERIFY(window.isActiveWindow());

        // A modal dialog open over it is what comes forward.
        QWidget other;
        other.show();
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        // Takes the activation away from the dialog first. If the dialog were still active, the
        // check after BringWindowForward would pass without it doing anything.
        other.activateWindow();
        QTRY_VERIFY(!dialog.isActiveWindow());
        BringWindowForward(&window);
        QTRY_VERIFY(dialog.isActiveWindow());
        BringWindowForward(nullptr);  // nothing to do, no crash
    }

    void shellOpenCanBeReplaced() {
        QStringList opened;
        // While a handler is set it receives the target, and its result becomes that of ShellOpen:
        // true for the mailto address, false for the web address. The count of two shows that the
        // refused one reached it as well.
        platform::SetShellOpenHandler([&opened](const QString& target) {
            opened << target;
            return target.startsWith(QLatin1String("mailto:"));
        });
        QVERIFY(platform::ShellOpen(
            QStringLiteral("mailto:support@qivara.example?subject=QiV Support: ")));
        QVERIFY(!platform::ShellOpen(QStringLiteral("https://www.qivara.example/")));
        QCOMPARE(opened.size(), 2);
        platform::SetShellOpenHandler(nullptr);
        // The real shell refuses what is neither a file nor an address, without asking anyone.
        QVERIFY(!platform::ShellOpen(QString()));
        QVERIFY(!platform::ShellOpen(m_dir.filePath(QStringLiteral("no-such-file"))));
        QVERIFY(!platform::ShellOpen(QStringLiteral("no such thing")));
    }

    void programFilesAreToldByPermissionAndHead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("program");
        // A name without an extension, so in the rows that use it only the permission and the
        // first bytes can decide.
        const QString plain = QStringLiteral("candidate");
        QTest::newRow("script") << plain << QByteArray("#!/bin/sh\n") << true << true;
        QTest::newRow("ELF") << plain << Elf(2) << true << true;
        QTest::newRow("script, not executable")
            << plain << QByteArray("#!/bin/sh\n") << false << false;
        QTest::newRow("ELF, not executable") << plain << Elf(2) << false << false;
        // A document from a FAT stick carries the permission; it is still a document.
        QTest::newRow("executable PDF") << plain << QByteArray("%PDF-1.4") << true << false;
        QTest::newRow("empty, executable") << plain << QByteArray() << true << false;
        // Launchers and Windows programs run by their names alone, with or without the bit.
        const QByteArray entry("[Desktop Entry]\nType=Application\nExec=sh -c 'touch ran'\n");
        QTest::newRow(".desktop") << QStringLiteral("offer.desktop") << entry << false << true;
        QTest::newRow(".DESKTOP, executable")
            << QStringLiteral("offer.DESKTOP") << entry << true << true;
        for (const char* name : {"setup.exe", "run.bat", "run.cmd", "old.com", "setup.msi",
                                 "shortcut.lnk", "SETUP.EXE"})
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray("MZ") << false << true;
        // The counterpart to the names above: the ending counts, not letters found somewhere in
        // the name.
        QTest::newRow("a name that only contains exe")
            << QStringLiteral("exe.txt") << QByteArray("notes") << false << false;
        QTest::newRow("desktop.txt") << QStringLiteral("desktop.txt") << entry << false << false;
    }
    void programFilesAreToldByPermissionAndHead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(bool, program);
        const QString file = WriteFile(name, bytes);
        QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            permissions |= QFileDevice::ExeOwner;
        // Set outright for each row, because several rows reuse the same file and it would
        // otherwise keep the permission of the row before.
        QVERIFY(QFile::setPermissions(file, permissions));
        QCOMPARE(platform::IsProgramFile(file), program);
        // A folder carries the execute permission as well, so the permission alone must not make
        // it a program.
        QVERIFY(!platform::IsProgramFile(m_dir.path()));
        QVERIFY(!platform::IsProgramFile(m_dir.filePath(QStringLiteral("no-such-file"))));
    }

    // The real shell refuses a program among the files and never runs it; the explicit start
    // runs the same script, in its own folder where it finds its configuration file.
    void shellOpenNeverRunsAProgramStartProgramDoes() {
        QDir folder(m_dir.filePath(QStringLiteral("programs")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // $0 is the script's own path, so Uplatch leaves Uplatch.ran beside itself. That file
        // proves two things: that the script ran, and, by its content, in which folder.
        const QByteArray body = "#!/bin/sh\npwd > \"$0.ran\"\n";
        QStringList scripts;
        for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("Uplatch")}) {
            const QString script = folder.filePath(name);
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(body);
            // The bytes have to be on disk and the file closed before it is started: Linux refuses
            // to execute a file that is open for writing.
            f.close();
            QVERIFY(QFile::setPermissions(
                script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            scripts << script;
        }
        // The refused script comes first, so if it had been started it would have had the whole
        // wait for the second one to leave its mark.
        QVERIFY(!platform::ShellOpen(scripts[0]));
        QVERIFY(platform::StartProgram(scripts[1]));
        // Waits for content, not just for the file: the shell creates it for the redirection
        // before pwd has written anything. A new QFileInfo on each try avoids cached results.
        QTRY_VERIFY(QFileInfo(scripts[1] + QStringLiteral(".ran")).size() > 0);
        QFile f(scripts[1] + QStringLiteral(".ran"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Canonical, since the temporary folder may be reached through a symbolic link while pwd
        // can print the resolved path.
        QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(),
                 QFileInfo(folder.path()).canonicalFilePath());
        // The started one has run by now; the refused one never ran.
        QVERIFY(!QFileInfo::exists(scripts[0] + QStringLiteral(".ran")));

        // The explicit start takes only an executable file.
        QVERIFY(
            QFile::setPermissions(scripts[1], QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!platform::StartProgram(scripts[1]));
        QVERIFY(!platform::StartProgram(folder.filePath(QStringLiteral("missing"))));
        QVERIFY(!platform::StartProgram(folder.path()));
        // A file: URL is a file too, never an address to hand over.
        QVERIFY(!platform::ShellOpen(QUrl::fromLocalFile(scripts[0]).toString()));
    }

    void systemFacts() {
        QCOMPARE(platform::SystemVersionLabel(), QStringLiteral("OS Version:"));
        const QString version = platform::SystemVersionText();
        QVERIFY(!version.isEmpty());
        QFile release(QStringLiteral("/proc/sys/kernel/osrelease"));
        // Compared only where the kernel offers this file; elsewhere it is enough that the text is
        // not empty.
        if (release.open(QIODevice::ReadOnly))
            QVERIFY2(version.contains(QString::fromUtf8(release.readAll().trimmed())),
                     qPrintable(version));
        const quint64 total = platform::TotalPhysicalMemory();
        const quint64 available = platform::AvailablePhysicalMemory();
        // A low bound that also catches a wrong unit: 16 GiB given in KiB would be 16,777,216,
        // below the 67,108,864 asked for here.
        QVERIFY(total > 64ull * 1024 * 1024);
        QVERIFY(available > 0);
        QVERIFY(available <= total);
        // A 64-bit process needs a 64-bit system. The reverse does not hold, so a 32-bit build
        // checks nothing here.
        if (sizeof(void*) == 8)
            QVERIFY(platform::Is64BitSystem());
    }

    void cpuSpeedFromSystemFiles_data() {
        QTest::addColumn<QByteArray>("maxFreq");
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<int>("mhz");
        const QByteArray x86 =
            "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Some CPU @ 2.60GHz\n"
            "cpu MHz\t\t: 2599.998\ncache size\t: 36608 KB\n\nprocessor\t: 1\n"
            "cpu MHz\t\t: 1200.000\n";
        // cpufreq counts in kHz: 3500000 gives 3500 MHz and wins over the 2599.998 in cpuinfo.
        QTest::newRow("cpufreq's rated clock") << QByteArray("3500000\n") << x86 << 3500;
        // 2599.998 is rounded to 2600, and the 1200 of the second processor is ignored.
        QTest::newRow("no cpufreq: the first cpu MHz, rounded") << QByteArray() << x86 << 2600;
        QTest::newRow("cpufreq says 0") << QByteArray("0\n") << x86 << 2600;
        QTest::newRow("cpufreq unreadable text") << QByteArray("n/a") << x86 << 2600;
        // A zero does not end the search: the next line counts, and 800.4 is rounded to 800.
        QTest::newRow("a zero cpu MHz is skipped")
            << QByteArray() << QByteArray("cpu MHz : 0\ncpu MHz : 800.4\n") << 800;
        // Zero stands for an unknown speed, not for an error.
        QTest::newRow("no figure (ARM)")
            << QByteArray() << QByteArray("processor : 0\nBogoMIPS : 50.00\n") << 0;
        QTest::newRow("a broken figure") << QByteArray() << QByteArray("cpu MHz : fast\n") << 0;
        QTest::newRow("nothing readable") << QByteArray() << QByteArray() << 0;
    }

    void cpuSpeedFromSystemFiles() {
        QFETCH(QByteArray, maxFreq);
        QFETCH(QByteArray, cpuinfo);
        QFETCH(int, mhz);
        QCOMPARE(platform::CPUSpeedMHzFrom(maxFreq, cpuinfo), mhz);
    }

    void cpuSpeedOfThisMachine() {
        // What this machine's files say, read here and parsed by the rules tested above.
        auto read = [](const char* path) {
            QFile f(QString::fromLatin1(path));
            // Files under /sys and /proc do not tell their real size, so up to 1 MiB is read
            // instead of relying on it. A file that cannot be opened gives no bytes, which the
            // parser takes as no figure.
            return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
        };
        const QByteArray maxFreq = read("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        const QByteArray cpuinfo = read("/proc/cpuinfo");
        QCOMPARE(platform::CPUSpeedMHz(), platform::CPUSpeedMHzFrom(maxFreq, cpuinfo));
    }

    void sqliteLibraryIsFound() {
        const QString file = platform::SQLiteLibraryFile();
        QVERIFY(!file.isEmpty());
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // Where SQLite is linked into the program there is no library file of its own, and the
        // executable itself is the right answer.
        QVERIFY2(file.contains(QLatin1String("sqlite")) ||
                     file == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(),
                 qPrintable(file));
    }

    void exeBitness_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("ELF 32") << Elf(1) << " [32 Bit]";
        QTest::newRow("ELF 64") << Elf(2) << " [64 Bit]";
        // Class 7 is neither 32 nor 64 bit. The right signature alone must not lead to a guess.
        QTest::newRow("ELF unknown class") << Elf(7) << " [Unknown Bitness]";
        QTest::newRow("PE32") << Pe(0x10B) << " [32 Bit]";
        QTest::newRow("PE32+") << Pe(0x20B) << " [64 Bit]";
        // Cut at 0x90: the PE signature at 0x80 is still there, but the magic would start at 0x98,
        // past the end.
        QTest::newRow("PE header past the end") << Pe(0x20B).left(0x90) << " [Unknown Bitness]";
        // 0x40 bytes just include the offset field at 0x3C. The offset written there is the
        // largest signed 32-bit number, so adding 24 to it in an int would overflow; the range
        // check has to cope with that.
        QByteArray farAway = Pe(0x20B).left(0x40);
        qToLittleEndian<quint32>(0x7fffffff, farAway.data() + 0x3C);
        QTest::newRow("PE offset far away") << farAway << " [Unknown Bitness]";
        QTest::newRow("text") << QByteArray(
                                     "hello, this is not a program at all, not even close to one.")
                              << " [Unknown Bitness]";
        QTest::newRow("empty") << QByteArray() << " [Unknown Bitness]";
    }
    void exeBitness() {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QCOMPARE(platform::ExeBitnessText(WriteFile(QStringLiteral("exe.bin"), content)), text);
    }

    void ownExecutableBitness() {
        // The size of a pointer in this test tells how it was built, so the expected text follows
        // the build.
        QCOMPARE(platform::ExeBitnessText(QCoreApplication::applicationFilePath()),
                 sizeof(void*) == 8 ? QStringLiteral(" [64 Bit]") : QStringLiteral(" [32 Bit]"));
        QCOMPARE(platform::ExeBitnessText(m_dir.filePath(QStringLiteral("missing"))),
                 QStringLiteral(" [Unknown Bitness]"));
    }

    void versionStringsAreReadFromTheFile() {
        // Read from the file, as the update checker does, without running it.
        const QMap<QString, QString> info =
            platform::ReadVersionInfo(QCoreApplication::applicationFilePath());
        QCOMPARE(info.value(QStringLiteral("FileVersion")), qiv::FileVersion);
        QCOMPARE(info.value(QStringLiteral("ProductVersion")), qiv::ProductVersion);
        QCOMPARE(info.value(QStringLiteral("ProductName")), qiv::ProductName);
        QVERIFY(info.contains(QStringLiteral("LegalCopyright")));
        // An empty path means the running program, so both calls have to give the same values.
        QCOMPARE(platform::ReadVersionInfo(QString()), info);
        QCOMPARE(platform::VersionValue(QString(), QStringLiteral("FileVersion")),
                 qiv::FileVersion);
    }

    void versionMarkerSearch_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fileVersion");
        // Taken from the platform layer instead of being spelled out. A literal copy would put
        // another marker prefix into this executable, the very file
        // versionStringsAreReadFromTheFile searches.
        const QByteArray prefix = platform::VersionMarkerPrefix().toLatin1();
        // The length 24 covers the zero byte in the middle and the one ending the literal: 1 + 17
        // + 1 + 4 + 1.
        QTest::newRow("none") << QByteArray(
                                     "\x7f"
                                     "ELF plain program\0data",
                                     24)
                              << QString();
        QTest::newRow("marker") << QByteArray("junk\0", 5) + prefix +
                                       "FileVersion=9.8.7.6;ProductVersion=9;" +
                                       QByteArray("\0tail", 5)
                                << "9.8.7.6";
        // A program that searches for markers contains the bare prefix itself. That first find has
        // no fields, so the search has to go on to the next one.
        QTest::newRow("prefix alone first")
            << prefix + QByteArray("\0", 1) + prefix + "FileVersion=1.2.3.4;" + QByteArray("\0", 1)
            << "1.2.3.4";
        // Without the closing zero byte the marker is not complete, and its version is not
        // reported even though it could be read.
        QTest::newRow("unterminated") << prefix + "FileVersion=1.2.3.4;" << QString();
    }
    void versionMarkerSearch() {
        QFETCH(QByteArray, content);
        QFETCH(QString, fileVersion);
        const QString file = WriteFile(QStringLiteral("program"), content);
        QCOMPARE(platform::VersionValue(file, QStringLiteral("FileVersion")), fileVersion);
        // A missing file gives an empty map, so callers need no check of their own before asking
        // for a value.
        QVERIFY(platform::ReadVersionInfo(m_dir.filePath(QStringLiteral("missing"))).isEmpty());
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
