#pragma once
// "Fill Years": one escalation rate for a range of years of the type the rates page shows.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFillYearsDialog : public QDialog {
    Q_OBJECT

public:
    TFillYearsDialog(const QString& typeCode, int currentYear, QWidget* parent = nullptr);

    QSpinBox* speFrom;
    QSpinBox* speTo;
    QLineEdit* edtRate;
    QCheckBox* chkReplace;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Accepts when the years run forwards and the rate is one the editor would take; otherwise
    // the Error box says why and the dialog stays.
    void btnOKClick();
    double Rate() const { return m_rate; }

private:
    double m_rate = 0;
};
