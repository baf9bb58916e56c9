#pragma once
// The code tables in the order the reference-table dialog shows them and the import copies
// them, with the columns of the items, valuations and documents that refer to each.
#include <QString>

struct TCodeTableInfo {
    const char* TabCaption;    // tab of the reference-table dialog
    const char* TableName;     //
    const char* ItemsIdCol;    // column of tblITEMS holding IDs of this table, "" for none
    const char* ValuesIdCol;   // the same in tblVALUES
    const char* DocsIdCol;     // the same in tblDOCUMENTS
    const char* CheckBoxName;  // import check box
    const char* CheckBoxCaption;
    bool IsRates;  // tblVALESCRATES: no code table, its page is the rates page
};

constexpr int RefTableCount = 9;
extern const TCodeTableInfo RefTables[RefTableCount];

inline QString RefTableText(const char* text) {
    return QString::fromLatin1(text);
}
