#pragma once
// The report catalogue: the fifty built-in reports, then the two insurance schedules and the item
// labels, as one table of entries (component name,
// title, description, layout family, group column, selection) with the parameters each report
// keeps in the settings file between runs.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TIniFile;

enum class TReportFamily {
    Base,
    Rates,
    Codes,
    Concise,
    ItemsValues,
    Sums,
    FullDetails,
    Schedule,
    Labels
};

// One entry of the catalogue. GroupColumn and Selection are the data builders' arguments.
struct TReportDef {
    QString Name;  // component name, e.g. "frmReport030A"
    QString Title;
    QString Description;  // the built-in description (rscrptComments default)
    TReportFamily Family = TReportFamily::Base;
    QString GroupColumn;  // CATEGORY, LOCATION, OWNER, SUBCATEGORY; empty for rates and codes
    QString GroupWord;    // "Category", ...; the sums layouts' group caption
    QString Selection;    // "", "N" or "D"
    int GroupDigit = 0;   // 0..3: second digit of the number
};

// The radio buttons of the flag group, in the order the filter is built.
enum TReportFlag {
    rfAll,
    rfBarcode,
    rfNoBarcode,
    rfDocuments,
    rfNoDocuments,
    rfImages,
    rfNoImages,
    rfNotes,
    rfNoNotes,
    rfOwner,
    rfNoOwner,
    rfSerialNbr,
    rfNoSerialNbr,
    rfValues,
    rfNoValues,
    rfDateDisposed,
    rfNoDateDisposed,
    rfFlagCount
};

// The five code conditions of the include and exclude groups.
enum TReportCode { rcCategory, rcLocation, rcOwner, rcSubCategory, rcValEscType, rcCodeCount };

struct TReportFlagInfo {
    const char* Key;         // settings key
    const char* Control;     // radio button objectName
    const char* Caption;     // radio button caption
    const char* FilterSql;   // appended to the filter SQL
    const char* FilterText;  // the filter text
    bool Visible;
};
extern const std::array<TReportFlagInfo, rfFlagCount> RptFlags;

struct TReportCodeInfo {
    const char* WithKey;
    const char* WithIndexKey;
    const char* NotKey;
    const char* NotIndexKey;
    const char* Caption;   // "Category =" (the Not group uses the same captions)
    const char* Name;      // control name part: "Category" -> rbCategory, cbbCategory
    const char* Column;    // n.CATEGORY_ID
    const char* TextName;  // "Category" in "(Category = X)"
    bool WithDefault;
};
extern const std::array<TReportCodeInfo, rcCodeCount> RptCodes;

struct TReportParams {
    QString Comments;
    bool IncludeDocs = false;
    bool IncludeFtr1B = false;
    bool IncludeImages = false;
    bool IncludeSubTitle = false;
    bool IncludeSuperTitle = false;
    QString Ftr1B;
    QString SubTitle = QStringLiteral("My Sub-Title");
    QString SuperTitle = QStringLiteral("My Super-Title");
    std::array<bool, rfFlagCount> Flags{};
    bool FilterWith = false;
    std::array<bool, rcCodeCount> With{};
    std::array<int, rcCodeCount> WithIndex{};
    bool FilterWithOut = false;
    std::array<bool, rcCodeCount> Not{};
    std::array<int, rcCodeCount> NotIndex{};
    // The insurance schedules' cover (left out when empty) and their choice of items.
    QString PolicyHolder;
    QString PolicyAddress;
    QString PolicyNumber;
    bool CurrentOnly = true;
    // The pictures on each item's card, 1 to 4, in the order the Images tab lists them.
    int PicturesPerItem = 2;
    // The schedules' paper: "Automatic" (the locale's), "A4" or "Letter".
    QString PaperSize = QStringLiteral("Automatic");
    // The label sheet, by name (LabelSheets()).
    QString LabelSheet = QStringLiteral("A4 3x8");
    // One sheet of label outlines instead of the labels. Never stored: the next run prints
    // labels again.
    bool LabelAlignmentTest = false;
    // Built at every preview; never stored.
    QString FilterText;
    QString FilterSql;

    TReportParams();
};

// The credit footer 1B prints unless the user writes another.
inline const QString DefaultFtr1B = QStringLiteral("Prepared with QIV");

class TReport {
public:
    explicit TReport(TReportDef def);

    const TReportDef& Def() const { return m_def; }
    const QString& Name() const { return m_def.Name; }
    const QString& Title() const { return m_def.Title; }
    TReportFamily Family() const { return m_def.Family; }
    // The item families take filters and sub-lists; rates and codes ignore them.
    bool IsItemReport() const;
    TReportParams Params;

    // The report's section: the instance section, "-" and the component name.
    QString Section(const QString& instanceSection) const;
    // Each read keeps the current value as default, so a missing key changes nothing.
    void ReadSettings(const TIniFile& ini, const QString& instanceSection);
    void WriteSettings(TIniFile& ini, const QString& instanceSection) const;

private:
    TReportDef m_def;
};

// The paper choices of the schedules, in the order the Reports page lists them.
QStringList PaperSizeNames();

// The listed reports in class order: the fifty (frmReport010 ... frmReport063C), then the
// schedules (frmReport071, frmReport072) and the labels (frmReport080).
std::vector<TReport>& ReportCatalogue();
// The base report frmReport000: never listed, never written.
TReport& BaseReport();
// By component name (any case) or exact title; nullptr when none matches.
TReport* FindReport(const QString& nameOrTitle);

// Loads every listed report's parameters from its section of ini (program start) and writes
// them back (program end); both no-ops when instanceSection is empty.
void ReadReportSettings(const TIniFile& ini, const QString& instanceSection);
void WriteReportSettings(TIniFile& ini, const QString& instanceSection);
// Back to the built-in defaults (tests; a fresh settings file).
void ResetReportCatalogue();

// The description's settings form: the text of a JSON string literal of its UTF-8 form, without
// the quotation marks; and back. Unescape leaves malformed escapes as they are.
QString JsonEscape(const QString& text);
QString JsonUnescape(const QString& text);
