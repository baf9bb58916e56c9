/*
 * Holds the fixed list that ties each reference table to its dialog tab, its import check box and
 * the column through which other tables refer to it.
 */
#include "reftables/CodeTables.h"

// The position of a row matters, as TImportChoice is indexed by it. Only tblVALESCRATES has
// IsRates set, and it names no referring column.
const TCodeTableInfo RefTables[RefTableCount] = {
    {"&Categories", "tblCATEGORIES", "CATEGORY_ID", "", "", "chkCategories", "Categories", false},
    {"Co&ndition", "tblCONDITION", "CONDITION_ID", "", "", "chkConditionTypes", "Condition Types",
     false},
    {"&DocTypes", "tblDOCTYPES", "", "", "DOCTYPE_ID", "chkDocTypes", "Document Types", false},
    {"&Locations", "tblLOCATIONS", "LOCATION_ID", "", "", "chkLocations", "Locations", false},
    {"&Owners", "tblOWNERS", "OWNER_ID", "", "", "chkOwners", "Owners", false},
    {"&SubCategories", "tblSUBCATEGORIES", "SUBCATEGORY_ID", "", "", "chkSubCategories",
     "Sub-Categories", false},
    {"&ValEscRates", "tblVALESCRATES", "", "", "", "chkValEscRates", "Value Escalation Rates",
     true},
    {"Val&EscTypes", "tblVALESCTYPES", "VALESCTYPE_ID", "", "", "chkValEscTypes",
     "Value Escalation Types", false},
    {"Val&Types", "tblVALTYPES", "", "VALTYPE_ID", "", "chkValTypes", "Value Types", false},
};
