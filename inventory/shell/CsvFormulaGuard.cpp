/*
 * Guards text cells with one "'" and removes it again; both directions use the same
 * StartsLikeFormula test, so they undo each other.
 */
#include "shell/CsvFormulaGuard.h"

namespace {

// The text's first character after its leading "'" would make a spreadsheet read a formula.
bool StartsLikeFormula(const QString& text, qsizetype& quotes) {
    quotes = 0;
    while (quotes < text.size() && text.at(quotes) == QLatin1Char('\'')) ++quotes;
    if (quotes == text.size())
        return false;
    switch (text.at(quotes).unicode()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

}  // namespace

QString GuardedCsvText(const QString& text) {
    qsizetype quotes = 0;
    return StartsLikeFormula(text, quotes) ? QLatin1Char('\'') + text : text;
}

QString UnguardedCsvText(const QString& field) {
    qsizetype quotes = 0;
    // Guarded "'=1" becomes "=1", while "'abc" and a bare "=1" come back unchanged.
    return StartsLikeFormula(field, quotes) && quotes > 0 ? field.mid(1) : field;
}
