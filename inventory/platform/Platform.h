#pragma once
// The operating-system services the program needs, behind one small interface: the instance
// lock, asking the first instance to come forward, the shell's open verb, starting a program,
// system facts and the version strings carried inside the executable file.
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

// ---- Instance lock ------------------------------------------------------------------------
// A per-user lock named after `name` (the mutex name). The system drops it when the process
// ends, however it ends, so a crashed first instance never blocks the next start.

// The folder for the lock and the activation socket: $XDG_RUNTIME_DIR, or the temp folder.
QString RuntimeFolder();
// The lock file and the local socket path for `name`, both inside RuntimeFolder().
QString InstanceLockFile(const QString& name);
QString InstanceServerName(const QString& name);

// True when this process now holds the lock (it is the first instance). Calling it again while
// holding the lock returns true.
bool AcquireInstanceLock(const QString& name);
bool HoldsInstanceLock();
void ReleaseInstanceLock();

// Every running instance also holds a lock of its own instance number, so that a start can tell
// whether any instance runs (the first instance may have ended while others go on) and never
// takes a number that a running instance uses.
QString InstanceNumberLockFile(const QString& name, int number);
// True when this process now holds the lock of `number` (it holds one number at most; taking
// another gives up the previous one).
bool AcquireInstanceNumberLock(const QString& name, int number);
void ReleaseInstanceNumberLock();
// True when another process holds the lock of any instance number of `name`.
bool OtherInstancesRunning(const QString& name);

// ---- Bringing the first instance forward ----------------------------------------------------
// The first instance listens on InstanceServerName(name); `onActivate` runs on the main thread
// for every request, with the file the second start was given ("" when none). Returns false
// when the server could not listen.
bool StartActivationServer(const QString& name, std::function<void(const QString&)> onActivate);
void StopActivationServer();
bool ActivationServerRunning();
// A refused second process asks the first to come forward and, when `file` is given (an
// absolute path), to open it; true when the request was delivered.
bool RequestActivation(const QString& name, const QString& file = QString(), int timeoutMs = 3000);

// ---- Shell open verb ----------------------------------------------------------------------
// Hands a file to the desktop's handler for its type, or opens a web page or a mailto: address.
// It never runs anything: a file that is a program (IsProgramFile) is refused. True on success.
bool ShellOpen(const QString& target);
// Tests replace the shell; an empty function restores the real one.
void SetShellOpenHandler(std::function<bool(const QString&)> handler);
// An existing file with the execute permission that is an ELF binary or a "#!" script, or any
// file named as a launcher or Windows program (.desktop, .exe, .bat, .cmd, .com, .msi, .lnk).
bool IsProgramFile(const QString& file);

// How handing a file to the desktop went: opened, refused because no program is set up to open
// its type (no desktop opener at all, or none for this type), or failed otherwise.
enum class TShellOpenResult { Opened, NoProgram, Failed };
// ShellOpen for a file, telling a missing program apart (checked before anything starts, as
// the desktop's opener fails on its own, after the call returned). A replaced shell (tests)
// answers Opened or Failed.
TShellOpenResult ShellOpenFile(const QString& file);
// Whether the desktop has a program set up for the file's type ("" for the type: any opener).
bool DesktopOpenerFor(const QString& mimeType);

// ---- Starting a known program ---------------------------------------------------------------
// Starts the program file detached, without arguments, in its own folder (where it finds its
// configuration). Only for programs this one ships, never for files an inventory names. True
// when it started.
bool StartProgram(const QString& program);
// Tests replace the start; an empty function restores the real one.
void SetStartProgramHandler(std::function<bool(const QString&)> handler);

// ---- Picture formats ------------------------------------------------------------------------
// Makes HEIC/HEIF pictures (the photos of many phones) readable by every QImageReader of the
// process, through libheif. Once is enough; later calls do nothing.
void RegisterHeifPictureFormat();

// ---- Memory -------------------------------------------------------------------------------
// Freed large buffers stay with the process for reuse instead of going back to the system and
// being mapped and cleared again a moment later: writing a report of thousands of pages frees
// and allocates the same large buffers for every page.
void KeepFreedMemoryForReuse();
// Gives the freed memory the process keeps back to the system: after a long piece of work
// (a preview of thousands of pages) is closed.
void ReturnFreedMemory();

// ---- System facts -------------------------------------------------------------------------
QString SystemVersionLabel();       // "OS Version:" here ("MS Windows Version:" on Windows)
QString SystemVersionText();        // e.g. "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"
quint64 TotalPhysicalMemory();      // bytes, 0 when unknown
quint64 AvailablePhysicalMemory();  // bytes, 0 when unknown
int CPUSpeedMHz();                  // 0 when unknown
// The figure CPUSpeedMHz gives for these file contents: cpufreq's cpuinfo_max_freq (kHz) when
// it holds a positive number, else the first positive "cpu MHz" of /proc/cpuinfo, else 0.
int CPUSpeedMHzFrom(const QByteArray& maxFreqKHz, const QByteArray& cpuinfo);
bool Is64BitSystem();

enum class TExeBitness { Unknown, Bits32, Bits64 };
// From the ELF class, or the PE optional header when the file is a Windows executable.
TExeBitness ExeBitness(const QString& file);
QString ExeBitnessText(const QString& file);  // " [32 Bit]", " [64 Bit]", " [Unknown Bitness]"
// The SQLite library file actually loaded (the program itself when SQLite is linked in).
QString SQLiteLibraryFile();

// The distribution from os-release text: PRETTY_NAME, else NAME and VERSION (or VERSION_ID);
// empty when none is given.
QString OsReleaseName(const QByteArray& osRelease);
// The processor model from /proc/cpuinfo text ("model name", or "Hardware" / "cpu" / "Processor"
// on other architectures); empty when none is given.
QString CpuModelName(const QByteArray& cpuInfo);
QString OSNameText();         // OsReleaseName of /etc/os-release (or /usr/lib/os-release)
QString KernelVersionText();  // e.g. "Linux 6.1.0-18-amd64", empty when unknown
QString CPUModelText();       // CpuModelName of /proc/cpuinfo

// ---- Files --------------------------------------------------------------------------------
// True when both paths name one existing file or folder: links, "..", and letter case on file
// systems that ignore it all lead to the same file. False when either does not exist.
bool SameFile(const QString& a, const QString& b);
// The path an operation on path reaches: symbolic links followed (even to a file that does not
// exist yet), the folder resolved (links, ".."), the last name as given.
QString ResolvedPath(const QString& path);
// A file itself, whatever path leads to it: its device and inode (0, 0 for none).
struct TFileIdentity {
    quint64 Device = 0;
    quint64 Inode = 0;
    bool Valid() const { return Device != 0 || Inode != 0; }
    bool operator==(const TFileIdentity& o) const { return Device == o.Device && Inode == o.Inode; }
    bool operator!=(const TFileIdentity& o) const { return !(*this == o); }
};
// The identity of the file path names now (invalid when none); the file is not opened.
TFileIdentity FileIdentity(const QString& path);
// The path under which this process holds the file open now, told by the kernel from an open
// descriptor (the new name after a rename); empty when no descriptor of it is open or the file
// was deleted. Nothing is opened or closed.
QString OpenFilePath(const TFileIdentity& identity);
// True when a process other than this one holds a lock on the file (as every SQLite connection
// to a WAL inventory does while it is open), told by the kernel's list of locks; nothing is
// opened.
bool OtherProcessLocksFile(const TFileIdentity& identity);
// Puts `from` in the place of `to` in one step (an existing `to` is replaced, never half
// written). Both must be on one file system. On failure `to` is unchanged and error (when
// given) holds the system's reason.
bool ReplaceFile(const QString& from, const QString& to, QString* error = nullptr);
// True when path (or, while it does not exist, the nearest folder above it) lies on a network or
// FUSE file system (NFS, SMB/CIFS, sshfs, ...): memory shared through a file there is not shared
// between machines, so SQLite's WAL must not be used.
bool IsOnNetworkFileSystem(const QString& path);
// Whether a file system type (statfs' f_type) is one of those.
bool IsNetworkFileSystemType(qint64 type);
// Tests replace the probe; an empty function restores the real one.
void SetNetworkFileSystemProbe(std::function<bool(const QString&)> probe);

// ---- Version strings inside the executable ------------------------------------------------
// The program carries a NUL-terminated marker "QIV-VERSION-INFO:" followed by "Key=Value;"
// pairs (keys Comments, CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyright, LegalTrademarks, OriginalFilename, ProductName, ProductVersion), so another
// program can read them from the file without running it.
QString VersionMarkerPrefix();
// Reads the marker from `file`; an empty name means this program's own strings. Empty when
// the file carries none.
QMap<QString, QString> ReadVersionInfo(const QString& file);
QString VersionValue(const QString& file, const QString& key);
// Parses marker text ("Key=Value;...", without the prefix).
QMap<QString, QString> ParseVersionInfo(const QByteArray& text);

}  // namespace platform
