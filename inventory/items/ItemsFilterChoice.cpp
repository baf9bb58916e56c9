#include "items/ItemsFilterChoice.h"

namespace {

QString CountTerm(const char* table, const char* comparison) {
    return QStringLiteral(" AND (SELECT COUNT(*) FROM %1 WHERE %1.ITEM_ID = A.ID) %2")
        .arg(QLatin1String(table), QLatin1String(comparison));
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
            return CountTerm("tblDOCUMENTS", "> 0");
        case TFilterShow::NoDocuments:
            return CountTerm("tblDOCUMENTS", "= 0");
        case TFilterShow::Images:
            return CountTerm("tblIMAGES", "> 0");
        case TFilterShow::NoImages:
            return CountTerm("tblIMAGES", "= 0");
        case TFilterShow::Values:
            return CountTerm("tblVALUES", "> 0");
        case TFilterShow::NoValues:
            return CountTerm("tblVALUES", "= 0");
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
            return QStringLiteral(" AND ") + QStringLiteral("((") +
                   QStringLiteral("Select Count(*)") + QStringLiteral(" From  tblVALUES") +
                   QStringLiteral(" Where") + QStringLiteral(" (tblVALUES.ITEM_ID = A.ID)") +
                   QStringLiteral(" AND") +
                   (exclude ? QStringLiteral(" (tblVALUES.VALTYPE_ID <> ")
                            : QStringLiteral(" (tblVALUES.VALTYPE_ID = ")) +
                   idText + QStringLiteral(" )") + QStringLiteral(") > 0)");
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
