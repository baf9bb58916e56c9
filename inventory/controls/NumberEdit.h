#pragma once
// An edit for a floating-point number that checks what the user types: text that is no number
// beeps (every character stays, for the user to see and correct), a number out of the range
// brings the range message. The module's number-text and confirmation helpers come with it.
#include <QLineEdit>
#include <cfloat>

#include "controls/CustomMessageBox.h"
#include "controls/NumberText.h"

class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    // The accepted range; by default the whole extended range, so every number is accepted.
    long double Max() const { return m_max; }
    void SetMax(long double value) { m_max = value; }
    long double Min() const { return m_min; }
    void SetMin(long double value) { m_min = value; }

#if LDBL_MAX_10_EXP >= 4932
    static constexpr long double DefaultMax = 1.1e4932L;
#else
    // Where long double is only a double, its largest value stands in.
    static constexpr long double DefaultMax = LDBL_MAX;
#endif

private:
    void CheckTypedText(const QString& text);

    long double m_max = DefaultMax;
    long double m_min = -DefaultMax;
};
