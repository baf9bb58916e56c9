#pragma once
// The items filter condition built from the filter choices: fixed SQL terms and reference-list
// row IDs only (no user text reaches the SQL), appended by the items list query.
#include <QString>
#include <QtGlobal>
#include <optional>

// Group 1: show all items, or only those with (or without) an attachment or a field value.
enum class TFilterShow {
    All,
    Documents,
    NoDocuments,
    Images,
    NoImages,
    Values,
    NoValues,
    DateDisposed,
    NoDateDisposed,
    SerialNbr,
    NoSerialNbr,
    BarCode,
    NoBarCode,
    Notes,
    NoNotes,
    Owner,
    NoOwner,
};

// Groups 2 and 3: the code an item must have (or must not have).
enum class TFilterCode { Category, Condition, SubCat, Location, Owner, ValEscType, ValType };

struct TItemsFilterChoice {
    TFilterShow Show = TFilterShow::All;
    bool FilterBy = false;
    TFilterCode By = TFilterCode::Category;
    std::optional<qint64> ByID;  // none: the combo has no entry selected, so no term
    bool FilterByNot = false;
    TFilterCode Not = TFilterCode::Category;
    std::optional<qint64> NotID;
};

// The group 1 term (empty for All).
QString ItemsFilterShowTerm(TFilterShow show);
// The group 2 (include) or group 3 (exclude) term for a code's row ID.
QString ItemsFilterCodeTerm(TFilterCode code, qint64 id, bool exclude);
// At most three terms, each beginning with " AND ", in the order group 1, 2, 3.
QString GenerateItemsFilters(const TItemsFilterChoice& choice);
