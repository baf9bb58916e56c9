/*
 * Asks for a range of years, one rate and whether existing rates are replaced, and keeps the
 * answers for the caller without storing anything in the database. The OK button runs the checks
 * in btnOKClick, and only input that passes them closes the dialog as accepted.
 */
#include "reftables/FillYearsDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "reftables/RateText.h"
#include "shell/CommonDialogs.h"

TFillYearsDialog::TFillYearsDialog(const QString& typeCode, int currentYear, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DlgFillYears"));
    setWindowTitle(QStringLiteral("Fill Years"));
    setModal(true);
    auto* heading = new QLabel(QStringLiteral("One rate for every year of the range, for ") +
                                   typeCode + QStringLiteral(":"),
                               this);
    heading->setObjectName(QStringLiteral("lblFillFor"));
    auto spin = [&](const char* name, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // The range has to come before the value: a new spin box stops at 99, so setting 2010
        // first would leave 99.
        box->setRange(1, 9999);
        box->setValue(value);
        return box;
    };
    // The earlier of 2010 and the current year, so the proposed range never runs backwards: 2024
    // gives 2010 to 2024, while 2005 gives 2005 to 2005.
    speFrom = spin("speFrom", 2010 < currentYear ? 2010 : currentYear);
    speTo = spin("speTo", currentYear);
    edtRate = new QLineEdit(QStringLiteral("2.5"), this);
    edtRate->setObjectName(QStringLiteral("edtRate"));
    chkReplace = new QCheckBox(QStringLiteral("&Replace the rates of years that have one"), this);
    chkReplace->setObjectName(QStringLiteral("chkReplace"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From year:"), speFrom);
    form->addRow(QStringLiteral("&To year:"), speTo);
    form->addRow(QStringLiteral("R&ate (%):"), edtRate);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(chkReplace);
    layout->addLayout(buttons);
    // OK is not tied to accept directly, since a failed check has to leave the dialog open with
    // its input.
    connect(btnOK, &QPushButton::clicked, this, &TFillYearsDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFillYearsDialog::btnOKClick() {
    // Equal years pass and stand for a range of one year.
    if (speFrom->value() > speTo->value()) {
        ShowError(QStringLiteral("The first year comes after the last."));
        return;
    }
    QString message;
    double rate = 0;
    if (!RateFromText(edtRate->text(), rate, message)) {
        ShowError(message);
        return;
    }
    // Stored only after both checks, so Rate() stays 0 as long as no input has been accepted.
    m_rate = rate;
    accept();
}
