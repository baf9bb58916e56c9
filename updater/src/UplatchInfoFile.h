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

// Sections in file order. Lines before the first section and lines without "=" are ignored.
QList<TInfoSection> ParseInfoFile(const QString& text);

struct TOffer {
    enum Kind { None, Update, Upgrade };
    Kind kind = None;
    int section = -1;  // index into the sections
};

// Updates first (any applicable UPDATE section wins over every UPGRADE section), then upgrades;
// within a kind the first applicable section in file order. A section applies when its
// AppliesToVersions text contains the installed version; an empty installed version never does.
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
