/*
 * Keeps an INI file as an ordered list of sections and keys, answers reads from it and records
 * which names were changed. Saving does not simply overwrite the file: it is loaded again, the
 * recorded changes are laid over it, and the result is written and becomes the new memory copy.
 * The two change sets decide what this process may override, so each operation that alters the
 * store must also record its change before calling Changed. Comment lines and unusable lines are
 * skipped on loading and do not come back on saving.
 */
#include "shell/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// A settings file is small; anything far larger is not one of ours.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Joins both folded names with a line break, which cannot occur in a name read from a file since
// lines are split there. "Window" and "Left" give "window", a break, then "left"; Merged splits
// the id at the first break.
QString ChangeId(const QString& section, const QString& key) {
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Values are written as they are. Only a value that would not survive a plain line (line breaks,
// surrounding blanks, a leading quote) is written in double quotes with backslash escapes.
QString EncodeValue(const QString& value) {
    // A backslash alone does not call for quotes: C:\new is written as it stands and, having no
    // quotes, is read back without any unescaping.
    const bool plain = !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) &&
                       !value.startsWith(QLatin1Char('"')) && value == value.trimmed();
    if (plain)
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString DecodeValue(const QString& raw) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (raw.size() < 2 || !raw.startsWith(QLatin1Char('"')) || !raw.endsWith(QLatin1Char('"')))
        return raw;
    QString out;
    out.reserve(raw.size());
    const qsizetype last = raw.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('\\') && i + 1 < last) {
            const QChar n = raw.at(i + 1);
            if (n == QLatin1Char('\\') || n == QLatin1Char('"')) {
                out += n;
                ++i;
                continue;
            }
            if (n == QLatin1Char('n') || n == QLatin1Char('r')) {
                out += n == QLatin1Char('n') ? QLatin1Char('\n') : QLatin1Char('\r');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {
    if (!Load(m_fileName, m_store))
        m_store.clear();
}

// ---- Loading and writing ----------------------------------------------------------------

bool TIniFile::Load(const QString& fileName, TStore& store) {
    // False means the file is unusable, which differs from a readable file with no sections.
    // Merged depends on that difference to choose its base.
    store.clear();
    if (fileName.isEmpty())
        return false;
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() > kMaxFileSize)
        return false;
    const QByteArray bytes = f.readAll();
    // readAll can return part of the data when a read fails. Accepting that would make the
    // sections beyond it look absent, and the next save would drop them.
    if (f.error() != QFileDevice::NoError)
        return false;
    if (!Parse(bytes, store)) {
        store.clear();
        return false;
    }
    return true;
}

bool TIniFile::Parse(const QByteArray& input, TStore& store) {
    // Binary data is not a settings file, even where some bytes look like lines.
    if (input.contains('\0'))
        return false;
    QByteArray bytes = input;
    // Removed from the raw bytes so that the Latin-1 fallback, too, sees the first line begin with
    // its bracket and not with three stray characters.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The error is known only after decoding, and one bad sequence switches the whole file to
    // Latin-1, not just the line it is in.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);  // written by an older, ANSI program

    bool sawContent = false;
    qsizetype current = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        // Trimming also takes off the carriage return left by Windows line ends.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        sawContent = true;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), 1);
            if (close < 0) {
                // Keys below a broken heading are skipped until the next good one; otherwise they
                // would end up in the section before it.
                current = -1;
                continue;
            }
            const QString name = line.mid(1, close - 1).trimmed();
            current = -1;
            // A heading that appears again continues the earlier section, so the store holds one
            // section per name.
            for (size_t i = 0; i < store.size(); ++i)
                if (SameName(store[i].Name, name))
                    current = qsizetype(i);
            if (current < 0) {
                store.push_back(TSection{name, {}});
                current = qsizetype(store.size()) - 1;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines before the first section, lines without an equals sign and lines that start
        // with one. The first sign splits the line: a=b=c gives key a with value b=c.
        if (current < 0 || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        TSection& section = store[size_t(current)];
        if (key.isEmpty() || FindKey(section, key) != nullptr)
            continue;  // the first of two equal keys wins, as readers always found it
        section.Keys.push_back(TKey{key, DecodeValue(line.mid(eq + 1).trimmed())});
    }
    // A file with content but no section at all is refused as garbled; an empty file or one with
    // only comments is a valid empty store.
    return store.size() > 0 || !sawContent;
}

QByteArray TIniFile::Serialize(const TStore& store) {
    QString text;
    bool first = true;
    for (const TSection& section : store) {
        // A blank line goes between sections, not before the first or after the last.
        if (!first)
            text += QLatin1Char('\n');
        first = false;
        text += QLatin1Char('[') + section.Name + QLatin1String("]\n");
        for (const TKey& key : section.Keys)
            text += key.Name + QLatin1Char('=') + EncodeValue(key.Value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray TIniFile::ToText() const {
    return Serialize(m_store);
}

// Builds what the file should hold: its present content as the base, then erased sections, then
// written keys, then deleted keys.
TIniFile::TStore TIniFile::Merged() const {
    TStore base;
    // With no usable file there is nothing of others to keep, so the memory copy is taken whole.
    if (!Load(m_fileName, base))
        return m_store;
    for (const QString& name : m_erasedSections) {
        // An erased section still absent from memory is removed from the base. One written again
        // since then replaces the base's section entirely, so keys from before the erasure do not
        // return.
        const TSection* mine = FindSection(m_store, name);
        TSection* theirs = FindSection(base, name);
        if (mine == nullptr)
            RemoveSection(base, name);
        else if (theirs != nullptr)
            *theirs = *mine;
        else
            base.push_back(*mine);
    }
    QSet<QString> written;
    for (const TSection& section : m_store) {
        // These sections were already settled as a whole above.
        if (m_erasedSections.contains(section.Name.toCaseFolded()))
            continue;
        for (const TKey& key : section.Keys) {
            const QString id = ChangeId(section.Name, key.Name);
            if (m_changedKeys.contains(id)) {
                SetValue(base, section.Name, key.Name, key.Value);
                written.insert(id);
            }
        }
    }
    // A changed key not met in memory was deleted after its last write, so it is removed from the
    // base as well. The folded names in the id still match, because lookups ignore case.
    for (const QString& id : m_changedKeys) {
        if (written.contains(id))
            continue;
        const qsizetype nl = id.indexOf(QLatin1Char('\n'));
        const QString section = id.left(nl);
        if (!m_erasedSections.contains(section))
            RemoveKey(base, section, id.mid(nl + 1));
    }
    return base;
}

bool TIniFile::UpdateFile() {
    if (m_fileName.isEmpty())
        return false;
    // The file is read before the save file is opened, and the merged result is kept aside so that
    // a failed write leaves the memory copy and the change sets as they were.
    TStore merged = Merged();
    const QFileInfo info(m_fileName);
    // The result is not checked, since a folder that could not be made shows up as a failed open.
    QDir().mkpath(info.absolutePath());
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = Serialize(merged);
    // The target is replaced only by commit; leaving earlier discards the temporary file.
    if (f.write(text) != text.size() || !f.commit())
        return false;
    // Taking over the merged store makes values written by other processes readable here from now
    // on.
    m_store = std::move(merged);
    m_erasedSections.clear();
    m_changedKeys.clear();
    return true;
}

void TIniFile::Changed() {
    if (!m_cacheUpdates)
        UpdateFile();
}

// ---- Store helpers ------------------------------------------------------------------------

TIniFile::TSection* TIniFile::FindSection(TStore& store, const QString& name) {
    // The returned pointer goes into the vector, so adding or removing a section makes it invalid.
    for (TSection& section : store)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

const TIniFile::TSection* TIniFile::FindSection(const TStore& store, const QString& name) {
    for (const TSection& section : store)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

TIniFile::TKey* TIniFile::FindKey(TSection& section, const QString& name) {
    for (TKey& key : section.Keys)
        if (SameName(key.Name, name))
            return &key;
    return nullptr;
}

const TIniFile::TKey* TIniFile::FindKey(const TSection& section, const QString& name) {
    for (const TKey& key : section.Keys)
        if (SameName(key.Name, name))
            return &key;
    return nullptr;
}

void TIniFile::SetValue(TStore& store, const QString& section, const QString& key,
                           const QString& value) {
    TSection* s = FindSection(store, section);
    if (s == nullptr) {
        store.push_back(TSection{section, {}});
        s = &store.back();
    }
    // An existing key keeps its place and its spelling; a new one goes to the end of the section.
    if (TKey* k = FindKey(*s, key))
        k->Value = value;
    else
        s->Keys.push_back(TKey{key, value});
}

void TIniFile::RemoveKey(TStore& store, const QString& section, const QString& key) {
    TSection* s = FindSection(store, section);
    if (s == nullptr)
        return;
    for (auto it = s->Keys.begin(); it != s->Keys.end(); ++it) {
        if (SameName(it->Name, key)) {
            // Erasing invalidates the iterator, so the loop must end here; names are unique within
            // a section, so nothing is missed.
            s->Keys.erase(it);
            return;
        }
    }
}

void TIniFile::RemoveSection(TStore& store, const QString& section) {
    for (auto it = store.begin(); it != store.end(); ++it) {
        if (SameName(it->Name, section)) {
            store.erase(it);
            return;
        }
    }
}

// Null means missing, while a key with no text gives a pointer to an empty string. The pointer is
// good only until the store next changes.
const QString* TIniFile::Value(const QString& section, const QString& key) const {
    const TSection* s = FindSection(m_store, section);
    if (s == nullptr)
        return nullptr;
    const TKey* k = FindKey(*s, key);
    return k != nullptr ? &k->Value : nullptr;
}

// ---- Public operations --------------------------------------------------------------------

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(m_store, section) != nullptr;
}

void TIniFile::EraseSection(const QString& section) {
    // Erasing a missing section records nothing and does not touch the file, even with caching
    // off. The same holds for a missing key in DeleteKey.
    if (!SectionExists(section))
        return;
    RemoveSection(m_store, section);
    m_erasedSections.insert(section.toCaseFolded());
    Changed();
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const TSection& section : m_store) names << section.Name;
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const TSection* s = FindSection(m_store, section))
        for (const TKey& key : s->Keys) keys << key.Name;
    return keys;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return Value(section, key) != nullptr;
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    if (!ValueExists(section, key))
        return;
    // The section stays, even when this was its last key.
    RemoveKey(m_store, section, key);
    m_changedKeys.insert(ChangeId(section, key));
    Changed();
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                                const QString& def) const {
    const QString* value = Value(section, key);
    return value != nullptr ? *value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    SetValue(m_store, section, key, value);
    // Recorded even when the value is the same as before, so this write still overrides a
    // different value another process has saved.
    m_changedKeys.insert(ChangeId(section, key));
    Changed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString* value = Value(section, key);
    if (value == nullptr)
        return def;
    bool ok = false;
    // The whole text must be a number in range: "12px", an empty value and 2147483648 all give the
    // default.
    const int result = value->trimmed().toInt(&ok, 10);
    return ok ? result : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

qint64 TIniFile::ReadInt64(const QString& section, const QString& key, qint64 def) const {
    const QString* value = Value(section, key);
    if (value == nullptr)
        return def;
    bool ok = false;
    const qint64 result = value->trimmed().toLongLong(&ok, 10);
    return ok ? result : def;
}

void TIniFile::WriteInt64(const QString& section, const QString& key, qint64 value) {
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const QString* value = Value(section, key);
    if (value == nullptr)
        return def;
    const QString text = value->trimmed();
    if (text.isEmpty())
        return def;
    // Only the first character counts: "1" and "10" are true, "0", "true" and "yes" are false.
    return text.at(0) == QLatin1Char('1');
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
