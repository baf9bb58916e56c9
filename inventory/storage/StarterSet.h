#pragma once
// The starter set a new inventory is offered: common rooms, categories, conditions, document
// and valuation types, and escalation types with a yearly rate each, so that the first items
// have codes to pick and estimates that move with the years. Also written into the starter
// inventory the program ships, for Tools > Import Ref. Table Values.
#include <QList>
#include <QString>

#include "storage/WriteResult.h"

class TSQLite3Database;

struct TStarterCode {
    QString Table;
    QString Code;
    QString Descr;
};

struct TStarterEscalation {
    QString Code;
    QString Descr;
    double Rate;  // % a year
};

// The first year the starter escalation types have a rate for.
constexpr int kStarterFirstRateYear = 1970;

const QList<TStarterCode>& StarterCodes();
const QList<TStarterEscalation>& StarterEscalations();

// Adds the starter codes the inventory does not hold (by code, case ignored) and, for each
// starter escalation type, a rate for every year from kStarterFirstRateYear to lastYear that
// has none, in one transaction. Nothing is written when a write fails.
TWriteResult AddStarterSet(TSQLite3Database* db, int lastYear);
