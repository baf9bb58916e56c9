#pragma once
// The update-information file and the decisions taken from it, free of widgets and network.
#include <QList>
#include <QPair>
#include <QString>

// One [section] of the information file, keys in file order.
struct TInfoSection {
    QString Name;
    QList<QPair<QString, QString>> Keys;
    // Keys are matched without case; a missing key reads as empty.
    QString Value(const QString& key) const;
};

// The whole file: the keys before the first section (Serial, Expires) and the sections in file
// order. Lines without "=" and comment lines (";") are ignored.
struct TInfoFile {
    QList<QPair<QString, QString>> Header;
    QList<TInfoSection> Sections;
    QString HeaderValue(const QString& key) const;
};
TInfoFile ParseInfoFile(const QString& text);

// What a section says of the installer it offers: its size, its SHA-256 (32 bytes) and the
// version it installs. Complete only when all three are given and well formed.
struct TInstallerFacts {
    qint64 Size = -1;
    QByteArray Sha256;
    QString Version;
    bool Complete() const { return Size >= 0 && Sha256.size() == 32 && !Version.isEmpty(); }
};
TInstallerFacts InstallerFactsOf(const TInfoSection& section);

// A description paragraph as shown: one huge line is cut, so it cannot freeze the window.
QString CappedParagraph(const QString& paragraph);
constexpr qsizetype kMaxParagraphChars = 4000;

struct TOffer {
    enum Kind { None, Update, Upgrade };
    Kind kind = None;
    int section = -1;  // index into the sections
};

// Updates first (any applicable UPDATE section wins over every UPGRADE section), then upgrades;
// within a kind the first applicable section in file order. A section applies when its
// AppliesToVersions list holds the installed version (compared token by token); an empty
// installed version never applies.
TOffer SelectOffer(const QList<TInfoSection>& sections, const QString& installedVersion,
                   const QString& uplVersion);

// The FileVersion without its last dot-separated part ("4.2.1.0" gives "4.2.1"); a version
// without any "." is used whole.
QString InstalledVersionFrom(const QString& fileVersion);

// The local name of a file named by the server: the last path part of `name`. Empty (refused)
// when that part is empty, "." or "..", or holds a backslash or a control character.
QString SafeLocalFileName(const QString& name);

// Whole percentage of a transfer, capped at 100; 0 while the size is unknown.
int PercentDone(qint64 received, qint64 expected);

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& address);
// True for an address the update information may come from: https, or http to 127.0.0.1 (a
// local mirror, or a test).
bool IsTrustedInfoAddress(const QString& address);
