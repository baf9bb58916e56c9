#pragma once
// A spin box for a whole number that never drops a key unseen: a key that would leave no whole
// number of the range (a letter, a comma, a fifth digit of a year) is refused with the Error box
// that names the field and the accepted form, and the text stays as it was.
#include <QSpinBox>

class TWholeNumberSpinBox final : public QSpinBox {
public:
    // field names the value in the refusal ("MODEL YR").
    TWholeNumberSpinBox(const QString& field, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_field;
};
