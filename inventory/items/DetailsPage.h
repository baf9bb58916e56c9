#pragma once
// The page of the item details dialog: every field of one item record, edited in place (the
// page holds no copy; nothing is written to the database here).
#include <QList>

#include "shell/Page.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TEditButton;
class TCodeList;
struct TItemsData;

class TDetailsPage : public TPage {
    Q_OBJECT

public:
    // record: the item record to edit (the dialog's transfer record).
    TDetailsPage(QWidget* owner, TItemsData* record);
    ~TDetailsPage() override;

    QLabel* lblItemIDValue;
    QLineEdit* edtDescr;
    QComboBox* cbbCat;
    QComboBox* cbbSubCat;
    QComboBox* cbbLoc;
    QComboBox* cbbOwner;
    QComboBox* cbbCondition;
    QComboBox* cbbValEscType;
    QLineEdit* edtManufacturer;
    QLineEdit* edtModel;
    QSpinBox* seModelYr;
    QLineEdit* edtSN;
    QLineEdit* edtBarCode;
    TEditButton* edtDT_ACQ;
    TEditButton* edtDT_DIS;
    QLineEdit* edtAuthor;
    QLineEdit* edtCopyright;
    QPlainTextEdit* mmoNotes;

    TItemsData* Record() const { return m_record; }
    // The bold caption labels, in screen order.
    const QList<QLabel*>& CaptionLabels() const { return m_captions; }

protected:
    void FillFromTransferRecord() override;
    void TransferDataFromForm() override;
    void FormShow();
    void FormResize();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Every date field holds a date or nothing; otherwise the Error box names the field.
    bool FormDataValidate() override;

private:
    // The model and date fields as wide as their longest expected texts in their font.
    void SizeFieldsToContents();

    QGridLayout* m_grid;
    QLabel* Caption(const QString& objectName, const QString& text);
    // Fills a code combo from a reference list, each entry carrying its row ID.
    static void FillCodeCombo(QComboBox* combo, const TCodeList& list);
    static void ShowCode(QComboBox* combo, qint64 id, const QString& code);
    static void ReadCode(const QComboBox* combo, qint64& id, QString& code);
    static void ShowDate(TEditButton* edit, double value, QString& shownText);
    static bool DateReadable(TEditButton* edit, const QString& field);
    static double ReadDate(const TEditButton* edit, double shownValue, const QString& shownText);

    TItemsData* m_record;
    QList<QLabel*> m_captions;
    // The date texts as shown, with their values: an untouched date keeps its exact value.
    QString m_shownAcquired;
    QString m_shownDisposed;
    double m_valueAcquired = 0;
    double m_valueDisposed = 0;
};
