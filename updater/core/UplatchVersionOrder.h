#pragma once
// Versions compared as what they are, dot-separated tokens, never as text: "13.0.20" is not
// "3.0.2", and "3.0.10" is above "3.0.9".
#include <QString>

// Below 0, 0 or above 0 as `a` is below, equal to or above `b`. Tokens that are both numbers
// compare as numbers, others as text without case; a missing token counts as 0.
int CompareVersions(const QString& a, const QString& b);

// True when the list (entries separated by commas, semicolons or blanks) holds an entry equal
// to `version`. An empty version is never listed.
bool VersionListed(const QString& list, const QString& version);
