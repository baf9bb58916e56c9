#include "items/DetailsPage.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTime>

#include "controls/EditButton.h"
#include "controls/FormNotesEdit.h"
#include "controls/WholeNumberSpinBox.h"
#include "items/ItemDates.h"
#include "items/PickOnlyCombo.h"
#include "shell/CommonDialogs.h"
#include "storage/InventoryDatabase.h"
#include "storage/RecordTypes.h"

namespace {

constexpr int kNotesHeight = 150;
// The longest model the field shows whole (longer ones scroll).
constexpr int kModelChars = 30;
// QLineEdit's own room between its frame and its text, on each side.
constexpr int kLineEditMargin = 2;
// A little more, so that a text measured to the pixel is never cut.
constexpr int kSlack = 4;
// Code combos show their codes in upper case; the code as stored travels in this role.
constexpr int kCodeRole = Qt::UserRole + 1;

QComboBox* NewCodeCombo(QWidget* parent, const QString& objectName) {
    QComboBox* combo = NewPickOnlyCombo(parent, objectName);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
    return combo;
}

QLineEdit* NewEdit(QWidget* parent, const QString& objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

TEditButton* NewDateEdit(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* edit = new TEditButton(parent);
    edit->setObjectName(objectName);
    edit->SetDlgKind(bdkCalLite);
    edit->SetDlgCaption(caption);
    edit->SetBtnCaptionItem(bciDown);
    return edit;
}

// The width at which the edit shows text whole in its own font and style: the text, the edit's
// margins, and reserved on the right (a button inside the edit).
int WidthShowing(const QLineEdit* edit, const QString& text, int reserved) {
    const QMargins margins = edit->textMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + 2 * kLineEditMargin +
                      margins.left() + qMax(margins.right(), reserved) + kSlack;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->sizeHint().height()),
                           edit)
        .width();
}

// The longest date text the date fields are expected to show: the program's own text of a date
// with a time in every month, and a date typed with the month's name and seconds.
QString LongestDateText(const QFontMetrics& metrics) {
    QString longest;
    const QDate dayZero(1899, 12, 30);
    const QTime late(22, 58, 58);
    for (int month = 1; month <= 12; ++month) {
        const QDate date(2000, month, 28);
        const double value = static_cast<double>(dayZero.daysTo(date)) +
                             static_cast<double>(late.msecsSinceStartOfDay()) / 86400000.0;
        for (const QString& text :
             {ItemDateToText(value),
              QLocale::system().toString(date, QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') +
                  late.toString(QStringLiteral("HH:mm:ss"))})
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(longest))
                longest = text;
    }
    return longest;
}

}  // namespace

TDetailsPage::TDetailsPage(QWidget* owner, TItemsData* record) : TPage(owner), m_record(record) {
    setObjectName(QStringLiteral("PgDetails"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(8, 8, 8, 4);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);

    lblItemIDValue = new QLabel(this);
    lblItemIDValue->setObjectName(QStringLiteral("lblItemIDValue"));
    edtDescr = NewEdit(this, QStringLiteral("edtDescr"));
    cbbCat = NewCodeCombo(this, QStringLiteral("cbbCat"));
    cbbSubCat = NewCodeCombo(this, QStringLiteral("cbbSubCat"));
    cbbLoc = NewCodeCombo(this, QStringLiteral("cbbLoc"));
    cbbOwner = NewCodeCombo(this, QStringLiteral("cbbOwner"));
    cbbCondition = NewCodeCombo(this, QStringLiteral("cbbCondition"));
    cbbValEscType = NewCodeCombo(this, QStringLiteral("cbbValEscType"));
    edtManufacturer = NewEdit(this, QStringLiteral("edtManufacturer"));
    edtModel = NewEdit(this, QStringLiteral("edtModel"));
    // A letter or a fifth digit is refused with a message, never dropped unseen.
    seModelYr = new TWholeNumberSpinBox(QStringLiteral("MODEL YR"), this);
    seModelYr->setObjectName(QStringLiteral("seModelYr"));
    seModelYr->setRange(0, 9999);
    seModelYr->setValue(2000);
    edtSN = NewEdit(this, QStringLiteral("edtSN"));
    edtBarCode = NewEdit(this, QStringLiteral("edtBarCode"));
    edtDT_ACQ =
        NewDateEdit(this, QStringLiteral("edtDT_ACQ"), QStringLiteral("Edit Date Acquired"));
    edtDT_DIS =
        NewDateEdit(this, QStringLiteral("edtDT_DIS"), QStringLiteral("Edit Date Disposed"));
    edtAuthor = NewEdit(this, QStringLiteral("edtAuthor"));
    edtCopyright = NewEdit(this, QStringLiteral("edtCopyright"));
    mmoNotes = new TFormNotesEdit(this);
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    mmoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 150 high where the dialog has the room; at the dialog's own size and a large font it
    // gives up some lines rather than push the buttons off the dialog.
    mmoNotes->setMaximumHeight(kNotesHeight);
    mmoNotes->setMinimumHeight(mmoNotes->fontMetrics().lineSpacing() * 3 + 12);
    mmoNotes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Four columns: caption, field, caption, field; single fields span the last three.
    int line = 0;
    auto wide = [&](QLabel* caption, QWidget* field) {
        m_grid->addWidget(caption, line, 0);
        m_grid->addWidget(field, line, 1, 1, 3);
        ++line;
    };
    auto pair = [&](QLabel* c1, QWidget* f1, QLabel* c2, QWidget* f2) {
        m_grid->addWidget(c1, line, 0);
        m_grid->addWidget(f1, line, 1);
        m_grid->addWidget(c2, line, 2);
        m_grid->addWidget(f2, line, 3);
        ++line;
    };
    wide(Caption(QStringLiteral("lblItemID"), QStringLiteral("ITEM_ID:")), lblItemIDValue);
    wide(Caption(QStringLiteral("lblDescr"), QStringLiteral("DESCRIPTION:")), edtDescr);
    pair(Caption(QStringLiteral("lblCat"), QStringLiteral("CATEGORY:")), cbbCat,
         Caption(QStringLiteral("lblSubCat"), QStringLiteral("SUB-CATEGORY:")), cbbSubCat);
    pair(Caption(QStringLiteral("lblLoc"), QStringLiteral("LOCATION:")), cbbLoc,
         Caption(QStringLiteral("lblOwner"), QStringLiteral("OWNER:")), cbbOwner);
    pair(Caption(QStringLiteral("lblCondition"), QStringLiteral("CONDITION:")), cbbCondition,
         Caption(QStringLiteral("lblValEscType"), QStringLiteral("ValEscType:")), cbbValEscType);
    wide(Caption(QStringLiteral("lblManufacturer"), QStringLiteral("MANUFACTURER:")),
         edtManufacturer);
    pair(Caption(QStringLiteral("lblModel"), QStringLiteral("MODEL:")), edtModel,
         Caption(QStringLiteral("lblModelYr"), QStringLiteral("MODEL YR:")), seModelYr);
    pair(Caption(QStringLiteral("lblSN"), QStringLiteral("SERIAL NBR:")), edtSN,
         Caption(QStringLiteral("lblBarCode"), QStringLiteral("BARCODE:")), edtBarCode);
    pair(Caption(QStringLiteral("lblDT_ACQ"), QStringLiteral("DATE ACQUIRED:")), edtDT_ACQ,
         Caption(QStringLiteral("lblDT_DIS"), QStringLiteral("DATE DISPOSED:")), edtDT_DIS);
    wide(Caption(QStringLiteral("lblAuthor"), QStringLiteral("AUTHOR:")), edtAuthor);
    wide(Caption(QStringLiteral("lblCopyright"), QStringLiteral("COPYRIGHT:")), edtCopyright);
    QLabel* notes = Caption(QStringLiteral("lblNotes"), QStringLiteral("NOTES:"));
    m_grid->addWidget(notes, line, 0, Qt::AlignTop);
    m_grid->addWidget(mmoNotes, line, 1, 1, 3);
    ++line;
    m_grid->setRowStretch(line - 1, 1);
    for (int col = 0; col < 4; ++col) m_grid->setColumnStretch(col, 1);

    FillCodeCombo(cbbCat, CategoriesList());
    FillCodeCombo(cbbSubCat, SubCategoriesList());
    FillCodeCombo(cbbLoc, LocationsList());
    FillCodeCombo(cbbOwner, OwnersList());
    FillCodeCombo(cbbCondition, ConditionsList());
    FillCodeCombo(cbbValEscType, ValEscTypesList());

    setFocusProxy(edtDescr);
    SizeFieldsToContents();
}

void TDetailsPage::SizeFieldsToContents() {
    // A sample as wide as a model of capitals and digits: its width, not its letters, counts.
    edtModel->setMinimumWidth(WidthShowing(edtModel, QString(kModelChars, QLatin1Char('X')), 0));
    for (TEditButton* date : {edtDT_ACQ, edtDT_DIS})
        date->setMinimumWidth(
            WidthShowing(date, LongestDateText(date->fontMetrics()),
                         qMax(date->Btn()->width(), date->Btn()->sizeHint().width())));
}

void TDetailsPage::changeEvent(QEvent* event) {
    TPage::changeEvent(event);
    // The dialog takes the main window's font after the page was built.
    if (event->type() == QEvent::FontChange)
        SizeFieldsToContents();
}

TDetailsPage::~TDetailsPage() = default;

QLabel* TDetailsPage::Caption(const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    m_captions << label;
    return label;
}

void TDetailsPage::FillCodeCombo(QComboBox* combo, const TCodeList& list) {
    combo->clear();
    // The reference lists are kept sorted by code.
    for (const TCodeEntry& entry : list) {
        combo->addItem(entry.Code.toUpper(), QVariant::fromValue(entry.ID));
        combo->setItemData(combo->count() - 1, entry.Code, kCodeRole);
    }
}

void TDetailsPage::ShowCode(QComboBox* combo, qint64 id, const QString& code) {
    int index = combo->findData(QVariant::fromValue(id));
    if (index < 0 && combo->count() > 0)
        index = 0;
    combo->setCurrentIndex(index);
    // The record's code has the last word, as long as the list holds it.
    if (!code.isEmpty() && combo->currentData(kCodeRole).toString() != code) {
        const int byCode =
            combo->findData(code, kCodeRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (byCode >= 0)
            combo->setCurrentIndex(byCode);
    }
}

void TDetailsPage::ReadCode(const QComboBox* combo, qint64& id, QString& code) {
    id = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    code = combo->currentData(kCodeRole).toString();
}

void TDetailsPage::ShowDate(TEditButton* edit, double value, QString& shownText) {
    shownText = ItemDateToText(value);
    edit->setText(shownText);
}

double TDetailsPage::ReadDate(const TEditButton* edit, double shownValue,
                              const QString& shownText) {
    const QString text = edit->text();
    // The text shows the value rounded to minutes: an untouched text keeps the value itself.
    if (text == shownText)
        return shownValue;
    return ItemTextToDate(text);
}

void TDetailsPage::FillFromTransferRecord() {
    if (!m_record)
        return;
    const TItemsData& r = *m_record;
    lblItemIDValue->setText(QString::number(r.ID));
    edtDescr->setText(r.DESCR);
    ShowCode(cbbCat, r.CATEGORY_ID, r.CategoryCode);
    ShowCode(cbbSubCat, r.SUBCATEGORY_ID, r.SubCategoryCode);
    ShowCode(cbbLoc, r.LOCATION_ID, r.LocationCode);
    ShowCode(cbbOwner, r.OWNER_ID, r.OwnerCode);
    ShowCode(cbbCondition, r.CONDITION_ID, r.ConditionCode);
    ShowCode(cbbValEscType, r.VALESCTYPE_ID, r.ValEscTypeCode);
    m_valueAcquired = r.DT_ACQUIRED;
    m_valueDisposed = r.DT_DISPOSED;
    ShowDate(edtDT_ACQ, r.DT_ACQUIRED, m_shownAcquired);
    ShowDate(edtDT_DIS, r.DT_DISPOSED, m_shownDisposed);
    edtManufacturer->setText(r.MANUFACTURER);
    edtModel->setText(r.MODEL);
    edtSN->setText(r.SERIAL_NBR);
    edtBarCode->setText(r.BARCODE);
    edtAuthor->setText(r.AUTHOR);
    edtCopyright->setText(r.COPYRIGHT);
    mmoNotes->setPlainText(r.NOTES);
    seModelYr->setValue(r.MODEL_YR);
}

bool TDetailsPage::DateReadable(TEditButton* edit, const QString& field) {
    double value = 0;
    if (ReadItemDate(edit->text(), value))
        return true;
    ShowError(UnreadableDateMessage(field, edit->text()));
    // The dialog stays open on the field, with the text as typed.
    edit->setFocus();
    return false;
}

bool TDetailsPage::FormDataValidate() {
    return DateReadable(edtDT_ACQ, QStringLiteral("DATE ACQUIRED")) &&
           DateReadable(edtDT_DIS, QStringLiteral("DATE DISPOSED"));
}

void TDetailsPage::TransferDataFromForm() {
    if (!m_record)
        return;
    TItemsData& r = *m_record;
    lblItemIDValue->setText(QString::number(r.ID));
    r.DESCR = edtDescr->text();
    ReadCode(cbbCat, r.CATEGORY_ID, r.CategoryCode);
    ReadCode(cbbSubCat, r.SUBCATEGORY_ID, r.SubCategoryCode);
    ReadCode(cbbLoc, r.LOCATION_ID, r.LocationCode);
    ReadCode(cbbOwner, r.OWNER_ID, r.OwnerCode);
    ReadCode(cbbCondition, r.CONDITION_ID, r.ConditionCode);
    ReadCode(cbbValEscType, r.VALESCTYPE_ID, r.ValEscTypeCode);
    r.DT_ACQUIRED = ReadDate(edtDT_ACQ, m_valueAcquired, m_shownAcquired);
    r.DT_DISPOSED = ReadDate(edtDT_DIS, m_valueDisposed, m_shownDisposed);
    r.MANUFACTURER = edtManufacturer->text();
    r.MODEL = edtModel->text();
    r.SERIAL_NBR = edtSN->text();
    r.BARCODE = edtBarCode->text();
    r.AUTHOR = edtAuthor->text();
    r.COPYRIGHT = edtCopyright->text();
    r.NOTES = mmoNotes->toPlainText();
    r.MODEL_YR = seModelYr->value();
}

void TDetailsPage::FormShow() {
    SizeFieldsToContents();
    for (QLabel* caption : m_captions) {
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
    }
    // Selected, as a dialog's first field is: what the user types replaces the description
    // (a new item's default "X" included) instead of being appended to it.
    edtDescr->setFocus();
    edtDescr->selectAll();
}

void TDetailsPage::FormResize() {
    const int height = edtSN->sizeHint().height();
    edtDT_ACQ->setFixedHeight(height);
    edtDT_DIS->setFixedHeight(height);
}

void TDetailsPage::showEvent(QShowEvent* event) {
    TPage::showEvent(event);
    FormShow();
}

void TDetailsPage::resizeEvent(QResizeEvent* event) {
    TPage::resizeEvent(event);
    FormResize();
}
