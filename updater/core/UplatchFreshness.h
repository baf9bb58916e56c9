#pragma once
// Whether signed update information is current: it carries a serial number that only grows and
// a last day of validity. An old signed file replayed by someone on the way (or a mirror that
// stopped updating) is refused instead of saying "up to date".
#include <QDate>
#include <QString>

struct TInfoFile;

enum class TFreshness { Fresh, Incomplete, Expired, Replayed };

struct TFreshnessFacts {
    bool HasSerial = false;
    quint64 Serial = 0;
    // The last day (UTC) on which the information may be believed.
    QDate Expires;
};
// Serial= and Expires= (yyyy-MM-dd) from the keys before the first section.
TFreshnessFacts FreshnessFactsOf(const TInfoFile& info);
// `highestSeen` is the largest serial accepted before (0 when none).
TFreshness JudgeFreshness(const TFreshnessFacts& facts, const QDate& todayUtc, quint64 highestSeen);

// The highest serial accepted so far for each information address, kept in a small file of the
// user's configuration folder.
class TSerialStore {
public:
    explicit TSerialStore(const QString& file) : m_file(file) {}
    // The default file: <configuration folder>/Uplatch/serials.
    static QString DefaultFile();
    quint64 Highest(const QString& address) const;
    // Remembers `serial` when it is above what is kept; false when the file cannot be written.
    bool Record(const QString& address, quint64 serial) const;

private:
    QString m_file;
};
