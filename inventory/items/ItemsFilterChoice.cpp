#include "items/ItemsFilterChoice.h"

namespace {

// Whether the item has rows in table. The item IDs of the table are gathered once per query
// and each item is looked up in them: a count per item would read the whole table for every
// item of a file that lacks QIV's indexes. A NULL ITEM_ID belongs to no item, and left in the
// set it would make NOT IN reject every item.
QString LinkedRowsTerm(const char* table, bool has, const QString& condition = QString()) {
    return QStringLiteral(" AND A.ID %1IN (SELECT ITEM_ID FROM %2 WHERE ITEM_ID IS NOT NULL%3)")
        .arg(has ? QString() : QStringLiteral("NOT "), QLatin1String(table), condition);
}

// " AND [NOT ](SELECT COUNT(*) FROM tblITEMS AA WHERE (AA.ID = A.ID) AND (<condition> )) > 0"
QString ItemFieldTerm(bool negate, const char* condition) {
    return QStringLiteral(" AND ") + (negate ? QStringLiteral("NOT ") : QString()) +
           QStringLiteral("(SELECT COUNT(*) FROM tblITEMS AA WHERE (AA.ID = A.ID) AND (") +
           QLatin1String(condition) + QStringLiteral(" )) > 0");
}

const char* const kDisposed = "(AA.DT_DISPOSED IS NOT NULL) AND (AA.DT_DISPOSED <> 0)";
const char* const kSerialNbr = "(AA.SERIAL_NBR IS NOT NULL) AND (aa.serial_nbr <> '')";
const char* const kBarCode = "(AA.BARCODE IS NOT NULL) AND (AA.BARCODE <> '')";
const char* const kNotes = "(AA.NOTES IS NOT NULL) AND (AA.NOTES <> '')";

}  // namespace

QString ItemsFilterShowTerm(TFilterShow show) {
    switch (show) {
        case TFilterShow::All:
            return QString();
        case TFilterShow::Documents:
            return LinkedRowsTerm("tblDOCUMENTS", true);
        case TFilterShow::NoDocuments:
            return LinkedRowsTerm("tblDOCUMENTS", false);
        case TFilterShow::Images:
            return LinkedRowsTerm("tblIMAGES", true);
        case TFilterShow::NoImages:
            return LinkedRowsTerm("tblIMAGES", false);
        case TFilterShow::Values:
            return LinkedRowsTerm("tblVALUES", true);
        case TFilterShow::NoValues:
            return LinkedRowsTerm("tblVALUES", false);
        case TFilterShow::DateDisposed:
            return ItemFieldTerm(false, kDisposed);
        case TFilterShow::NoDateDisposed:
            return ItemFieldTerm(true, kDisposed);
        case TFilterShow::SerialNbr:
            return ItemFieldTerm(false, kSerialNbr);
        case TFilterShow::NoSerialNbr:
            return ItemFieldTerm(true, kSerialNbr);
        case TFilterShow::BarCode:
            return ItemFieldTerm(false, kBarCode);
        case TFilterShow::NoBarCode:
            return ItemFieldTerm(true, kBarCode);
        case TFilterShow::Notes:
            return ItemFieldTerm(false, kNotes);
        case TFilterShow::NoNotes:
            return ItemFieldTerm(true, kNotes);
        case TFilterShow::Owner:
            return QStringLiteral(
                " AND (SELECT AA.OWNER_ID FROM tblITEMS AA WHERE (AA.ID = A.ID)) "
                "<> 1");
        case TFilterShow::NoOwner:
            return QStringLiteral(
                " AND (SELECT AA.OWNER_ID FROM tblITEMS AA WHERE (AA.ID = A.ID)) "
                "= 1");
    }
    return QString();
}

QString ItemsFilterCodeTerm(TFilterCode code, qint64 id, bool exclude) {
    const QString idText = QString::number(id);
    const QString op = exclude ? QStringLiteral(" <> ") : QStringLiteral(" = ");
    // The aliases of the items list query: B categories, C sub-categories, D locations,
    // E owners, F value-escalation types, G conditions.
    const char* alias = nullptr;
    switch (code) {
        case TFilterCode::Category:
            alias = "B";
            break;
        case TFilterCode::Condition:
            alias = "G";
            break;
        case TFilterCode::SubCat:
            alias = "C";
            break;
        case TFilterCode::Location:
            alias = "D";
            break;
        case TFilterCode::Owner:
            alias = "E";
            break;
        case TFilterCode::ValEscType:
            alias = "F";
            break;
        case TFilterCode::ValType:
            // Items with a valuation of the type (or, excluding, of another type).
            return LinkedRowsTerm("tblVALUES", true,
                                  QStringLiteral(" AND VALTYPE_ID") + op + idText);
    }
    return QStringLiteral(" AND ") + QLatin1String(alias) + QStringLiteral(".ID") + op + idText;
}

QString GenerateItemsFilters(const TItemsFilterChoice& choice) {
    QString text = ItemsFilterShowTerm(choice.Show);
    if (choice.FilterBy && choice.ByID)
        text += ItemsFilterCodeTerm(choice.By, *choice.ByID, false);
    if (choice.FilterByNot && choice.NotID)
        text += ItemsFilterCodeTerm(choice.Not, *choice.NotID, true);
    return text;
}
