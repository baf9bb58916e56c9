#pragma once
// Hostile and broken inventory files, and the program's entry points that take a file chosen by
// the user (Open, Copy / Back-Up, Import Ref. Table Values, the converter, --export-report),
// each run the way its page runs it, with what the user saw and whether the file stayed as it was.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TSQLite3Database;

struct THostileFile {
    QString Path;
    QString Kind;         // what was done to it, for the report
    bool Folder = false;  // a directory named like an inventory
    bool Lock = false;    // the caller holds a write transaction on it while offering it
    bool Intact = false;  // a valid inventory of the current version (for the report)
};

// Writes count files (and folders) into folder, the same ones for the same seed; every kind of
// damage comes round in turn and the names cycle through awkward forms.
QList<THostileFile> MakeHostileCorpus(const QString& folder, int count, quint32 seed);

// Content of a file or an empty array for a folder or an unreadable file, plus the names of
// what lies beside it (companion folders, journals), to see that nothing was written.
struct TFileSnapshot {
    QByteArray Digest;
    QStringList Beside;
    bool operator==(const TFileSnapshot& o) const {
        return Digest == o.Digest && Beside == o.Beside;
    }
};
TFileSnapshot SnapshotOf(const QString& path);

// What one entry point did with one file.
struct THostileOutcome {
    QString Operation;
    bool Accepted = false;  // it took the file (opened, copied, imported, exported)
    QString Message;        // what the user was told (empty when nothing)
    bool Escaped = false;   // an exception left the entry point
    bool Changed = false;   // the file or what lies beside it changed
    QString ChangedWhat;    // how, when it did
    qint64 Millis = 0;
};

// The entry points; work is a scratch folder of the caller. Each returns with the main
// connection closed. messages collects what the Error boxes of the run said.
THostileOutcome OfferToOpen(const QString& file, const std::function<bool(const QString&)>& open,
                            const std::function<QString()>& lastMessage);
THostileOutcome OfferToCopy(const QString& file, const QString& work);
THostileOutcome OfferToImport(const QString& file, const QString& work);
THostileOutcome OfferToConvert(const QString& file, const QString& work);
THostileOutcome OfferToExport(const QString& file, const QString& work);

// A problem with an outcome in words, or empty when it behaved: no exception escaped the
// command line, a refusal said why (Open may turn a foreign file away silently, as the main
// window does), and the file stayed as it was unless Open took it.
QString JudgeOutcome(const THostileFile& file, const THostileOutcome& outcome);
