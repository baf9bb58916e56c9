/*
 * Holds the starter codes and escalation types as constant lists and writes them into an inventory
 * in a single transaction. AddStarterSet goes through the plain codes first, then through the
 * escalation types, whose IDs it needs to store their yearly rates. Both passes share one result:
 * once a write has failed, no further write is made and the transaction is rolled back. Exceptions
 * from the database end in the same kind of result, so callers have one place to look.
 */
#include "storage/StarterSet.h"

#include <map>
#include <memory>

#include "storage/CodeTableStore.h"
#include "storage/RatesStore.h"
#include "storage/SQLite3Database.h"

namespace {

// Codes are read as Latin-1 and descriptions as UTF-8, so a character outside ASCII belongs in a
// description, not in a code.
QList<TStarterCode> Codes(const char* table,
                          std::initializer_list<std::pair<const char*, const char*>> rows) {
    QList<TStarterCode> codes;
    for (const auto& [code, descr] : rows)
        codes << TStarterCode{QString::fromLatin1(table), QString::fromUtf8(code),
                              QString::fromUtf8(descr)};
    return codes;
}

}  // namespace

// The list is built on the first call and shared by later ones, so the reference stays valid while
// the program runs. The table name in each entry decides which store AddStarterSet writes it
// through.
const QList<TStarterCode>& StarterCodes() {
    static const QList<TStarterCode> codes =
        Codes("tblLOCATIONS", {{"LIVING ROOM", "Living room"},
                               {"KITCHEN", "Kitchen"},
                               {"DINING ROOM", "Dining room"},
                               {"BEDROOM", "Bedroom"},
                               {"BATHROOM", "Bathroom"},
                               {"OFFICE", "Office / study"},
                               {"HALL", "Hall"},
                               {"GARAGE", "Garage"},
                               {"ATTIC", "Attic / loft"},
                               {"CELLAR", "Cellar / basement"},
                               {"GARDEN", "Garden / shed"},
                               {"STORAGE", "Storage elsewhere"}}) +
        Codes("tblCATEGORIES", {{"APPLIANCES", "Appliances"},
                                {"ART", "Art and pictures"},
                                {"BOOKS", "Books"},
                                {"CLOTHING", "Clothing"},
                                {"COLLECTIBLES", "Collectibles"},
                                {"ELECTRONICS", "Electronics"},
                                {"FURNITURE", "Furniture"},
                                {"JEWELLERY", "Jewellery and watches"},
                                {"KITCHENWARE", "Kitchenware"},
                                {"MUSIC", "Music and instruments"},
                                {"SPORTS", "Sports and outdoor"},
                                {"TOOLS", "Tools"}}) +
        Codes("tblCONDITION", {{"NEW", "New"},
                               {"EXCELLENT", "Excellent"},
                               {"GOOD", "Good"},
                               {"FAIR", "Fair"},
                               {"POOR", "Poor"},
                               {"BROKEN", "Not working"}}) +
        Codes("tblDOCTYPES", {{"RECEIPT", "Receipt"},
                              {"INVOICE", "Invoice"},
                              {"WARRANTY", "Warranty"},
                              {"MANUAL", "Manual"},
                              {"APPRAISAL", "Appraisal report"},
                              {"POLICY", "Insurance policy"},
                              {"PHOTO", "Photograph"}}) +
        Codes("tblVALTYPES", {{"PURCHASE", "Purchase price"},
                              {"APPRAISAL", "Appraisal"},
                              {"REPLACEMENT", "Replacement cost"},
                              {"INSURED", "Insured value"},
                              {"ESTIMATE", "Own estimate"},
                              {"SOLD", "Sale price"}});
    return codes;
}

// A rate acts as the factor 1 + Rate / 100: at -15 a value of 1000 becomes 850 after one year and
// 722.50 after two. The descriptions state the rate as well, so the two must be changed together.
const QList<TStarterEscalation>& StarterEscalations() {
    static const QList<TStarterEscalation> types = {
        {QStringLiteral("INFLATION"), QStringLiteral("Inflation 2 %"), 2},
        {QStringLiteral("ELECTRONICS"), QStringLiteral("Electronics -15 %"), -15},
        {QStringLiteral("FURNITURE"), QStringLiteral("Furniture -5 %"), -5},
        {QStringLiteral("VEHICLES"), QStringLiteral("Vehicles -10 %"), -10},
        {QStringLiteral("JEWELLERY"), QStringLiteral("Jewellery and art +3 %"), 3}};
    return types;
}

// Call this with no transaction open on db: SQLite refuses a BEGIN inside another transaction, and
// the ROLLBACK in the handler would then end the caller's.
TWriteResult AddStarterSet(TSQLite3Database* db, int lastYear) {
    std::map<QString, std::unique_ptr<TCodeTableStore>> stores;
    // Makes a table's store at its first use and returns the same one afterwards, so the twelve
    // locations share one store.
    auto storeOf = [&](const QString& table) {
        std::unique_ptr<TCodeTableStore>& store = stores[table];
        if (!store)
            store = std::make_unique<TCodeTableStore>(db, table, QString(), QString(), QString());
        return store.get();
    };
    TRatesStore rates(db);
    TWriteResult result;
    try {
        db->Execute(QStringLiteral("BEGIN IMMEDIATE;"));
        // Returns the ID of the code, inserting it only if FindCode gives 0; a code already there
        // keeps its own description. After a failed write the lookups go on, but the Done test
        // stops further inserts, so result still holds the first failure.
        auto add = [&](const QString& table, const QString& code, const QString& descr) {
            TCodeTableStore* store = storeOf(table);
            qint64 id = store->FindCode(code);
            if (id == 0 && result.Done())
                result = store->InsertCode(code, descr, id);
            return id;
        };
        for (const TStarterCode& code : StarterCodes()) add(code.Table, code.Code, code.Descr);
        for (const TStarterEscalation& type : StarterEscalations()) {
            // A type the inventory already holds is used under its existing ID, so it too gets the
            // starter rates for its missing years.
            const qint64 id = add(QStringLiteral("tblVALESCTYPES"), type.Code, type.Descr);
            // This also catches a failure from the loop over the plain codes, which does not stop
            // by itself. Without the test, WriteYears would overwrite that failure with its own
            // result.
            if (!result.Done())
                break;
            int added = 0, replaced = 0;
            // With lastYear 2024 the range covers 55 years, from 1970 to 2024, for each type. The
            // two counts are filled for WriteYears' sake and not used here.
            result = rates.WriteYears(id, kStarterFirstRateYear, lastYear, type.Rate, false, added,
                                      replaced);
        }
        // COMMIT stays inside the try block: if it throws, the handler turns the error into a
        // failed result and rolls back.
        db->Execute(result.Done() ? QStringLiteral("COMMIT;") : QStringLiteral("ROLLBACK;"));
    } catch (const std::exception& e) {
        result = TWriteResult::Fail(QString::fromUtf8(e.what()));
        try {
            db->Execute(QStringLiteral("ROLLBACK;"));
        } catch (const std::exception&) {
            // SQLite may have rolled back already.
        }
    }
    // Reached on success and on failure alike, after the transaction has ended.
    rates.Free();
    for (auto& entry : stores) entry.second->Free();
    return result;
}
