#pragma once
// The support e-mail: the mailto address with its composed body of program and system facts.
#include <QString>

// The body's lines, joined with "%0D%0A"; each line's own text is percent-encoded so that a path
// holding '&' or '#' cannot cut the address short.
QString GetEmailBodyC();
QString SupportMailtoAddress();
