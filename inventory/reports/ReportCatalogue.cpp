/*
 * Builds the table of reports the program offers and moves each report's parameters to and from
 * the settings file. BuildDefinitions composes the definitions, and ReportCatalogue turns them
 * into TReport objects on its first call; the lookup, read, write and reset functions then work on
 * that one shared vector, so a parameter changed through FindReport is what WriteReportSettings
 * stores. Settings have to be read before they are written, or the built-in defaults replace what
 * the file held. Descriptions contain line breaks, so they pass through JsonEscape and
 * JsonUnescape on the way.
 */
#include "reports/ReportCatalogue.h"

#include <algorithm>

#include "shell/IniFile.h"

namespace {

// Starts with a blank line because it is glued straight onto a first sentence or onto the schedule
// text. It must stay free of %1 style markers, since the schedule description runs through arg()
// after this tail is added.
const QString CommonTail = QStringLiteral(
    "\r\n\r\nThe estimated value for each item is determined by applying each item's "
    "VAL_ESC_RATE.\r\n\r\nThe estimated value may be interperted as the approximate replacement "
    "cost.");
// Ends with its own full stop, so a text that uses it must stop just before the menu path and add
// nothing after it.
const QString MenuPath = QStringLiteral("\"Tools > Edit Reference Tables\".");

// GroupColumns and GroupWords share one index, the group digit of the report number: 1 gives
// "LOCATION", "Location" and the 1 in frmReport031A. Reordering one array without the other would
// pair a caption with the wrong column.
const char* const GroupColumns[4] = {"CATEGORY", "LOCATION", "OWNER", "SUBCATEGORY"};
const char* const GroupWords[4] = {"Category", "Location", "Owner", "Subcategory"};
// Runs parallel to Selections, indexed by the report's letter counted from 0: index 1 gives
// "Current", "N" and the suffix B, index 2 gives "Disposed", "D" and the suffix C.
const char* const SelectionWords[3] = {"All", "Current", "Disposed"};
const char* const Selections[3] = {"", "N", "D"};

// Composes a title from the family's wording, the group word and the selection word: Concise, 0, 1
// gives "Concise: Items & Values by Category - Current". The group must be 0 to 3 and the letter 0
// to 2, as both index the arrays above unchecked. FullDetails is handled by the default branch, so
// a family added later would get its wording unless it has a case of its own.
QString ItemsTitle(TReportFamily family, int group, int letter) {
    const QString g = QString::fromLatin1(GroupWords[group]);
    const QString s = QString::fromLatin1(SelectionWords[letter]);
    switch (family) {
        case TReportFamily::Concise:
            if (group == 3 && letter == 2)
                return QStringLiteral("Concise: Items & Values by Subcategory - Dispoosed");
            return QStringLiteral("Concise: Items & Values by ") + g + " - " + s;
        case TReportFamily::ItemsValues:
            return QStringLiteral("Items & Values by ") + g + " - " + s;
        case TReportFamily::Sums:
            return QStringLiteral("Sum of Item Values by ") +
                   (group == 3 ? QStringLiteral("Subcategroy") : g) + " - " + s;
        default:
            return QStringLiteral("Full Details by ") + g + " - " + s;
    }
}

// Gives the opening sentence of the description, to which BuildDefinitions appends CommonTail. It
// takes the same index ranges as ItemsTitle, and FullDetails again falls to the default branch.
QString ItemsFirstSentence(TReportFamily family, int group, int letter) {
    const QString g = QString::fromLatin1(GroupWords[group]);
    switch (family) {
        case TReportFamily::Concise:
        case TReportFamily::ItemsValues: {
            static const char* const first[3] = {"Lists all items grouped by ",
                                                 "Lists all current items grouped by ",
                                                 "Lists all disposed items grouped by "};
            return QString::fromLatin1(first[letter]) + g + ".";
        }
        case TReportFamily::Sums:
            if (group == 3)
                return QStringLiteral("Sum of Item Values by Subcategory- ") +
                       QString::fromLatin1(SelectionWords[letter]) + ".";
            // The sums reports by Category, Location and Owner reuse their title as the sentence,
            // so a change of title wording changes their description too.
            return ItemsTitle(family, group, letter) + ".";
        default: {
            static const char* const first[3] = {
                "Lists full details for all items grouped by ",
                "Lists full details for current items grouped by ",
                "Lists full details for disposed items grouped by "};
            static const char* const firstAll[3] = {
                "Lists full details for all items grouped by ",
                "Lists full details for all current items grouped by ",
                "Lists full details for all disposed items grouped by "};
            // The two tables differ only in the word "all" before "current" and "disposed". Groups
            // 0 and 1 read "for current items grouped by Location", groups 2 and 3 read "for all
            // current items grouped by Owner".
            return QString::fromLatin1(group >= 2 ? firstAll[letter] : first[letter]) + g + ".";
        }
    }
}

// Puts the definitions in catalogue order: two system tables, 4 x 4 x 3 = 48 item reports, two
// schedules and the labels, 53 in all. The order matters to callers that walk the vector and to
// FindReport, which returns the first match.
std::vector<TReportDef> BuildDefinitions() {
    std::vector<TReportDef> defs;
    // The two system table reports set no group column, group word or selection; those fields keep
    // the defaults of TReportDef.
    TReportDef rates;
    rates.Name = QStringLiteral("frmReport010");
    rates.Title = QStringLiteral("System Tables: Value Escalation Rates");
    rates.Description = QStringLiteral(
                            "Lists all of the value escalation rates by type that are available "
                            "in the Reference tables.\r\n\r\nThe Escalation Rate Types and Rates "
                            "can be added, edited or deleted using the menu selections ") +
                        MenuPath;
    rates.Family = TReportFamily::Rates;
    defs.push_back(rates);

    TReportDef codes;
    codes.Name = QStringLiteral("frmReport020");
    codes.Title = QStringLiteral("System Tables: Codes");
    codes.Description = QStringLiteral(
                            "Lists all of the codes and descriptions that are available in the "
                            "Reference tables.\r\n\r\nThe Codes and Descriptions can be added, "
                            "edited or deleted using the menu selections ") +
                        MenuPath;
    codes.Family = TReportFamily::Codes;
    defs.push_back(codes);

    // The position in this array becomes the family digit of the name, starting at 3: Concise 3,
    // ItemsValues 4, Sums 5, FullDetails 6. Names also form the settings sections, so reordering
    // the families would attach stored parameters to different reports.
    const TReportFamily families[4] = {TReportFamily::Concise, TReportFamily::ItemsValues,
                                       TReportFamily::Sums, TReportFamily::FullDetails};
    // The nesting makes the letter run fastest, then the group, then the family, so the entries
    // come out in ascending order of name, from frmReport030A to frmReport063C.
    for (int f = 0; f < 4; ++f) {
        for (int group = 0; group < 4; ++group) {
            for (int letter = 0; letter < 3; ++letter) {
                TReportDef def;
                // Each arg() fills the lowest numbered marker left: f = 1, group = 2, letter = 0
                // turns the pattern into frmReport04%2%3, then frmReport042%3, then frmReport042A.
                def.Name = QStringLiteral("frmReport0%1%2%3")
                               .arg(3 + f)
                               .arg(group)
                               .arg(QChar(QLatin1Char(char('A' + letter))));
                def.Family = families[f];
                def.Title = ItemsTitle(def.Family, group, letter);
                def.Description = ItemsFirstSentence(def.Family, group, letter) + CommonTail;
                def.GroupColumn = QString::fromLatin1(GroupColumns[group]);
                def.GroupWord = QString::fromLatin1(GroupWords[group]);
                def.Selection = QString::fromLatin1(Selections[letter]);
                def.GroupDigit = group;
                defs.push_back(def);
            }
        }
    }
    // A template shared by both schedules. A single arg() call replaces both places where %1
    // stands, so the word for the group is passed only once.
    const QString scheduleText =
        QStringLiteral(
            "A schedule of the items for your insurer: a cover page with the policy holder, the "
            "policy number, the totals by %1, how the estimates were made and a declaration to "
            "sign, then one section per %1 with a card for every item (its pictures, its details, "
            "its valuations, its estimated value with the rates behind it and the names of its "
            "documents).") +
        CommonTail;
    // Only groups 1 and 2 have a schedule, Location and Owner. The group number is also the last
    // digit of the name, which gives frmReport071 and frmReport072.
    for (int group : {1, 2}) {
        TReportDef def;
        def.Name = QStringLiteral("frmReport07%1").arg(group);
        def.Title = QStringLiteral("Insurance Schedule by ") + GroupWords[group];
        // The group word is lowered because it stands in the middle of a sentence here: "Location"
        // yields "the totals by location" and "one section per location".
        def.Description = scheduleText.arg(QString::fromLatin1(GroupWords[group]).toLower());
        def.Family = TReportFamily::Schedule;
        def.GroupColumn = QString::fromLatin1(GroupColumns[group]);
        def.GroupWord = QString::fromLatin1(GroupWords[group]);
        def.Selection = QStringLiteral("N");
        def.GroupDigit = group;
        defs.push_back(def);
    }
    // Labels are not grouped, so the group fields stay at their defaults, and IsItemReport answers
    // false for this family.
    TReportDef labels;
    labels.Name = QStringLiteral("frmReport080");
    labels.Title = QStringLiteral("Item Labels");
    labels.Description = QStringLiteral(
        "A sheet of labels with a QR code, the ID, the description and the location of each "
        "item: the items chosen on the Items tab when more than one is chosen, else the items "
        "the items filter shows.\r\n\r\nThe QR code holds \"QIV-ITEM:\" and the item's ID, "
        "so that each label stands for one item; a product barcode is printed beneath the "
        "texts.");
    labels.Family = TReportFamily::Labels;
    defs.push_back(labels);
    return defs;
}

// Leaves Family at its default, Base. That value is what makes WriteSettings return at once for
// this report and IsItemReport answer false.
TReportDef BaseDefinition() {
    TReportDef def;
    def.Name = QStringLiteral("frmReport000");
    def.Title = QStringLiteral("Report000  Title");
    def.Description = QStringLiteral(
        "Only use this during debugging.\r\n\r\nIt provides a base for the other reports and "
        "contains the complete list of user defined variables.");
    return def;
}

// Turns the plain C strings of RptFlags and RptCodes into the QString the settings file calls
// take. Latin-1 is enough as long as the keys in those tables stay plain ASCII.
QString Key(const char* key) {
    return QString::fromLatin1(key);
}

}  // namespace

// The documents, images and values terms look each item up in the table's item IDs, gathered once
// per query: a count per item reads the whole table for every item of a file without QIV's
// indexes. NULL item IDs stay out of the set, where NOT IN would reject every item.
// clang-format off
const std::array<TReportFlagInfo, rfFlagCount> RptFlags = {{
    {"rptAll", "rbAll", "SHOW ALL ITEMS OR ONLY THOSE WITH (Choose one):", "", "", true},
    {"rptBarcode", "rbBARCODE", "BARCODE", " AND (n.BARCODE IS NOT NULL) ",
     "Filtered by: HAS BARCODE ", true},
    {"rptNoBarcode", "rbNoBARCODE", "NO BARCODE", " AND (n.BARCODE IS NULL) ",
     "Filtered by: NO BARCODE ", true},
    {"rptDocuments", "rbDOCUMENTS", "DOCUMENTS ",
     " AND (n.ID IN (SELECT ITEM_ID FROM tblDOCUMENTS WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: HAS DOCUMENTS ", true},
    {"rptNoDocuments", "rbNoDOCUMENTS", "NO DOCUMENTS ",
     " AND (n.ID NOT IN (SELECT ITEM_ID FROM tblDOCUMENTS WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: NO DOCUMENTS ", true},
    {"rptImages", "rbIMAGES", "IMAGES ",
     " AND (n.ID IN (SELECT ITEM_ID FROM tblIMAGES WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: HAS IMAGES ", true},
    {"rptNoImages", "rbNoImages", "NO IMAGES ",
     " AND (n.ID NOT IN (SELECT ITEM_ID FROM tblIMAGES WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: NO IMAGES ", true},
    {"rptNotes", "rbNotes", "NOTES ", " AND (n.NOTES IS NOT NULL) ", "Filtered by: HAS NOTES ",
     true},
    {"rptNoNotes", "rbNoNotes", "NO NOTES ", " AND (n.NOTES IS NULL) ", "Filtered by: NO NOTES ",
     true},
    {"rptOwner1", "rbOWNER1", "OWNER ", " AND (n.OWNER_ID > 1) ", "Filtered by: HAS OWNER ",
     true},
    {"rptNoOwner", "rbNoOWNER", "NO OWNER ", " AND (n.OWNER_ID = 1) ", "Filtered by: NO OWNER ",
     true},
    {"rptSerialNbr", "rbSerialNbr", "SERIAL NBR", " AND n.SERIAL_NBR IS NOT NULL ",
     "Filtered by: HAS SERIAL NBR ", true},
    {"rptNoSearialNbr", "rbNoSerialNbr", "NO SERIAL NBR", " AND n.SERIAL_NBR IS NULL ",
     "Filtered by: NO SERIAL NBR ", true},
    {"rptValues", "rbVALUES", "VALUES",
     " AND (n.ID IN (SELECT ITEM_ID FROM tblVALUES WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: HAS VALUES ", true},
    {"rptNoValues", "rbNoValues", "NO VALUES",
     " AND (n.ID NOT IN (SELECT ITEM_ID FROM tblVALUES WHERE ITEM_ID IS NOT NULL)) ",
     "Filtered by: NO VALUES ", true},
    {"rptDateDisposed", "rbDateDISPOSED", "DISPOSED", "", "", false},
    {"rptNoDateDiposed", "rbNoDateDisposed", "NOT DISPOSED", "", "", false},
}};

// Row n describes the enumerator of TReportCode with the value n, and the With and Not arrays of
// TReportParams use the same index. A new condition needs its enumerator and its row at the same
// position, or settings would be read into the wrong condition.
const std::array<TReportCodeInfo, rcCodeCount> RptCodes = {{
    {"rptCat", "rptCatIndex", "rptCatNot", "rptCatNotIndex", "Category =", "Category",
     "n.CATEGORY_ID", "Category", true},
    {"rptLoc", "rptLocIndex", "rptLocNot", "rptLocNotIndex", "Location =", "Location",
     "n.LOCATION_ID", "Location", false},
    {"rptOwner", "rptOwnerIndex", "rptOwnerNot", "rptOwnerNotIndex", "Owner =", "Owner",
     "n.OWNER_ID", "Owner", false},
    {"rptSubCat", "rptSubCatIndex", "rptSubCatNot", "rptSubCatNotIndex", "Sub-Category =",
     "SubCategory", "n.SUBCATEGORY_ID", "Sub-Category", false},
    {"rptValEscType", "rptValEscTypeIndex", "rptValEscTypeNot", "rptValEscTypeNotIndex",
     "Val. Esc. Type =", "ValEscType", "n.VALESCTYPE_ID", "Val. Esc. Type", false},
}};
// clang-format on

TReportParams::TReportParams() : Ftr1B(DefaultFtr1B) {
    // The flags array starts out all false, so this leaves "show all" as the one flag set in fresh
    // parameters.
    Flags[rfAll] = true;
    // Both groups start from the same default, so Category, the only row with WithDefault true, is
    // preselected in the include group and in the exclude group. FilterWith and FilterWithOut are
    // separate switches and start false.
    for (int c = 0; c < rcCodeCount; ++c) {
        With[c] = RptCodes[c].WithDefault;
        Not[c] = RptCodes[c].WithDefault;
    }
}

// The description is read from m_def and not from def, whose strings have been moved away by the
// time the body runs. Copying it into Comments gives the user an editable text while the
// definition keeps the built-in one.
TReport::TReport(TReportDef def) : m_def(std::move(def)) {
    Params.Comments = m_def.Description;
}

// Works by exclusion, so the schedules count as item reports, and a family added to the enum will
// count as one too unless it is named here.
bool TReport::IsItemReport() const {
    return m_def.Family != TReportFamily::Rates && m_def.Family != TReportFamily::Codes &&
           m_def.Family != TReportFamily::Base && m_def.Family != TReportFamily::Labels;
}

// Also the list of accepted values when settings are read: a stored paper name that is not in it
// is ignored. A renamed entry would therefore make files that hold the old name fall back to the
// current value.
QStringList PaperSizeNames() {
    return {QStringLiteral("Automatic"), QStringLiteral("A4"), QStringLiteral("Letter")};
}

// The instance section "Main" and the report frmReport030A give "Main-frmReport030A", so several
// instances can keep separate parameters in one file. Renaming a report leaves its stored settings
// behind under the old section.
QString TReport::Section(const QString& instanceSection) const {
    return instanceSection + QLatin1Char('-') + m_def.Name;
}

// Must name the same keys as WriteSettings, with matching types and the same family conditions; a
// key changed in one place only would lose the user's value between runs.
void TReport::ReadSettings(const TIniFile& ini, const QString& instanceSection) {
    const QString s = Section(instanceSection);
    TReportParams& p = Params;
    // The default is escaped first because the result is unescaped whether it came from the file
    // or not. An unescaped default containing a backslash could come back altered.
    p.Comments =
        JsonUnescape(ini.ReadString(s, QStringLiteral("rscrptComments"), JsonEscape(p.Comments)));
    p.IncludeDocs = ini.ReadBool(s, QStringLiteral("rptINCLUDE_DOCS"), p.IncludeDocs);
    p.IncludeFtr1B = ini.ReadBool(s, QStringLiteral("rptINCLUDE_FTR1B"), p.IncludeFtr1B);
    p.IncludeImages = ini.ReadBool(s, QStringLiteral("rptINCLUDE_IMAGES"), p.IncludeImages);
    p.IncludeSubTitle = ini.ReadBool(s, QStringLiteral("rptINCLUDE_SUBTITLE"), p.IncludeSubTitle);
    p.IncludeSuperTitle =
        ini.ReadBool(s, QStringLiteral("rptINCLUDE_SUPERTITLE"), p.IncludeSuperTitle);
    p.Ftr1B = ini.ReadString(s, QStringLiteral("rptFTR1B"), p.Ftr1B);
    p.SubTitle = ini.ReadString(s, QStringLiteral("rptSUB_TITLE"), p.SubTitle);
    p.SuperTitle = ini.ReadString(s, QStringLiteral("rptSUPER_TITLE"), p.SuperTitle);
    // The flags are stored one by one under the key of their row, not as a number, so the order of
    // the rows does not matter to existing files as long as rows and enumerators move together.
    for (int f = 0; f < rfFlagCount; ++f)
        p.Flags[f] = ini.ReadBool(s, Key(RptFlags[f].Key), p.Flags[f]);
    p.FilterWith = ini.ReadBool(s, QStringLiteral("rptFilterWith"), p.FilterWith);
    p.FilterWithOut = ini.ReadBool(s, QStringLiteral("rptFilterWithOut"), p.FilterWithOut);
    for (int c = 0; c < rcCodeCount; ++c) {
        const TReportCodeInfo& info = RptCodes[c];
        p.With[c] = ini.ReadBool(s, Key(info.WithKey), p.With[c]);
        p.WithIndex[c] = ini.ReadInteger(s, Key(info.WithIndexKey), p.WithIndex[c]);
        p.Not[c] = ini.ReadBool(s, Key(info.NotKey), p.Not[c]);
        p.NotIndex[c] = ini.ReadInteger(s, Key(info.NotIndexKey), p.NotIndex[c]);
    }
    // The keys of the newer reports stay out of the others' sections.
    if (m_def.Family == TReportFamily::Schedule) {
        p.PolicyHolder = ini.ReadString(s, QStringLiteral("rptPOLICY_HOLDER"), p.PolicyHolder);
        p.PolicyAddress = ini.ReadString(s, QStringLiteral("rptPOLICY_ADDRESS"), p.PolicyAddress);
        p.PolicyNumber = ini.ReadString(s, QStringLiteral("rptPOLICY_NUMBER"), p.PolicyNumber);
        p.CurrentOnly = ini.ReadBool(s, QStringLiteral("rptCURRENT_ONLY"), p.CurrentOnly);
        // Brings an out-of-range number in the file back to the nearest limit: 0 becomes 1 and 9
        // becomes 4.
        p.PicturesPerItem = std::clamp(
            ini.ReadInteger(s, QStringLiteral("rptPICTURES_PER_ITEM"), p.PicturesPerItem), 1, 4);
        // Read into a local first so that an unknown name cannot replace the value already held.
        const QString paper = ini.ReadString(s, QStringLiteral("rptPAPER_SIZE"), p.PaperSize);
        if (PaperSizeNames().contains(paper))
            p.PaperSize = paper;
    }
    if (m_def.Family == TReportFamily::Labels)
        p.LabelSheet = ini.ReadString(s, QStringLiteral("rptLABEL_SHEET"), p.LabelSheet);
}

// The base report returns before touching the file. For other reports the values are written even
// when they equal the defaults, so after one run the file pins them and a later change of a
// built-in default, the description included, no longer reaches that section.
void TReport::WriteSettings(TIniFile& ini, const QString& instanceSection) const {
    if (m_def.Family == TReportFamily::Base)
        return;
    const QString s = Section(instanceSection);
    const TReportParams& p = Params;
    ini.WriteString(s, QStringLiteral("rscrptComments"), JsonEscape(p.Comments));
    ini.WriteBool(s, QStringLiteral("rptINCLUDE_DOCS"), p.IncludeDocs);
    ini.WriteBool(s, QStringLiteral("rptINCLUDE_FTR1B"), p.IncludeFtr1B);
    ini.WriteBool(s, QStringLiteral("rptINCLUDE_IMAGES"), p.IncludeImages);
    ini.WriteBool(s, QStringLiteral("rptINCLUDE_SUBTITLE"), p.IncludeSubTitle);
    ini.WriteBool(s, QStringLiteral("rptINCLUDE_SUPERTITLE"), p.IncludeSuperTitle);
    ini.WriteString(s, QStringLiteral("rptFTR1B"), p.Ftr1B);
    ini.WriteString(s, QStringLiteral("rptSUB_TITLE"), p.SubTitle);
    ini.WriteString(s, QStringLiteral("rptSUPER_TITLE"), p.SuperTitle);
    for (int f = 0; f < rfFlagCount; ++f) ini.WriteBool(s, Key(RptFlags[f].Key), p.Flags[f]);
    ini.WriteBool(s, QStringLiteral("rptFilterWith"), p.FilterWith);
    ini.WriteBool(s, QStringLiteral("rptFilterWithOut"), p.FilterWithOut);
    for (int c = 0; c < rcCodeCount; ++c) {
        const TReportCodeInfo& info = RptCodes[c];
        ini.WriteBool(s, Key(info.WithKey), p.With[c]);
        ini.WriteInteger(s, Key(info.WithIndexKey), p.WithIndex[c]);
        ini.WriteBool(s, Key(info.NotKey), p.Not[c]);
        ini.WriteInteger(s, Key(info.NotIndexKey), p.NotIndex[c]);
    }
    // The same family conditions as in ReadSettings. Without them the keys of the schedules would
    // appear in the section of each report.
    if (m_def.Family == TReportFamily::Schedule) {
        ini.WriteString(s, QStringLiteral("rptPOLICY_HOLDER"), p.PolicyHolder);
        ini.WriteString(s, QStringLiteral("rptPOLICY_ADDRESS"), p.PolicyAddress);
        ini.WriteString(s, QStringLiteral("rptPOLICY_NUMBER"), p.PolicyNumber);
        ini.WriteBool(s, QStringLiteral("rptCURRENT_ONLY"), p.CurrentOnly);
        ini.WriteInteger(s, QStringLiteral("rptPICTURES_PER_ITEM"), p.PicturesPerItem);
        ini.WriteString(s, QStringLiteral("rptPAPER_SIZE"), p.PaperSize);
    }
    if (m_def.Family == TReportFamily::Labels)
        ini.WriteString(s, QStringLiteral("rptLABEL_SHEET"), p.LabelSheet);
}

// Built once, on the first call, and shared from then on. FindReport hands out pointers into this
// vector, so callers may change a report's Params but must not add or remove entries, which could
// leave those pointers dangling.
std::vector<TReport>& ReportCatalogue() {
    static std::vector<TReport> catalogue = [] {
        std::vector<TReport> reports;
        for (TReportDef& def : BuildDefinitions()) reports.emplace_back(std::move(def));
        return reports;
    }();
    return catalogue;
}

// Kept apart from the catalogue, so the loops over ReportCatalogue and FindReport never meet it.
TReport& BaseReport() {
    static TReport base(BaseDefinition());
    return base;
}

// A linear search that tests name and title of one report before moving to the next. The name
// ignores case, while the title must match character for character, so changing a title breaks
// lookups that use the old text. The pointer refers to the shared entry, and changes made through
// it are stored at the next write.
TReport* FindReport(const QString& nameOrTitle) {
    for (TReport& report : ReportCatalogue()) {
        if (report.Name().compare(nameOrTitle, Qt::CaseInsensitive) == 0 ||
            report.Title() == nameOrTitle)
            return &report;
    }
    return nullptr;
}

void ReadReportSettings(const TIniFile& ini, const QString& instanceSection) {
    // An empty instance section would produce section names that begin with the bare "-", shared
    // by whatever runs without an instance.
    if (instanceSection.isEmpty())
        return;
    for (TReport& report : ReportCatalogue()) report.ReadSettings(ini, instanceSection);
}

void WriteReportSettings(TIniFile& ini, const QString& instanceSection) {
    if (instanceSection.isEmpty())
        return;
    for (const TReport& report : ReportCatalogue()) report.WriteSettings(ini, instanceSection);
}

// Resets the parameters in memory only; the settings file changes at the next WriteReportSettings.
// The entries are reset in place, so pointers from FindReport stay valid.
void ResetReportCatalogue() {
    for (TReport& report : ReportCatalogue()) {
        report.Params = TReportParams();
        // A default TReportParams has no comments, because the description belongs to the
        // definition. This repeats what the TReport constructor does.
        report.Params.Comments = report.Def().Description;
    }
}

// Puts the text on one line, as an ini value needs: a CR LF pair becomes the four characters \r\n.
// JsonUnescape reverses each escape produced here.
QString JsonEscape(const QString& text) {
    // Works on the UTF-8 bytes: ASCII controls and the three specials are escaped, every other
    // byte (multi-byte characters included) is kept as it is.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 16);
    for (const char ch : utf8) {
        // Where char is signed, bytes of multi-byte characters are negative and would pass the c <
        // 0x20 test below as controls. The cast keeps 0xC3 at 195.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '/':
                out += "\\/";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
                else
                    out += ch;
        }
    }
    return QString::fromUtf8(out);
}

QString JsonUnescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to combine with and is kept as an ordinary
        // character.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text.at(i + 1);
        switch (e.unicode()) {
            case '"':
                out += QLatin1Char('"');
                ++i;
                break;
            case '\\':
                out += QLatin1Char('\\');
                ++i;
                break;
            case '/':
                out += QLatin1Char('/');
                ++i;
                break;
            case 'b':
                out += QLatin1Char('\b');
                ++i;
                break;
            case 'f':
                out += QLatin1Char('\f');
                ++i;
                break;
            case 'n':
                out += QLatin1Char('\n');
                ++i;
                break;
            case 'r':
                out += QLatin1Char('\r');
                ++i;
                break;
            case 't':
                out += QLatin1Char('\t');
                ++i;
                break;
            case 'u': {
                bool ok = false;
                const uint code = i + 5 < text.size() ? text.mid(i + 2, 4).toUInt(&ok, 16) : 0;
                if (ok) {
                    // Each escape gives one UTF-16 unit, so a character written as two surrogate
                    // escapes is whole again once both are appended.
                    out += QChar(char16_t(code));
                    i += 5;
                } else {
                    // Only the backslash is copied and i is not moved on, so the u and what
                    // follows are copied by the next rounds and the malformed escape survives
                    // unchanged.
                    out += c;
                }
                break;
            }
            default:
                // An unknown escape such as \q keeps its backslash, and the next round copies the
                // q.
                out += c;
        }
    }
    return out;
}
