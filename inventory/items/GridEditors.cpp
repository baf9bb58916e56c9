/*
 * Builds the widgets that a grid lays over a cell while it is edited, and moves text or a row ID
 * in and out of them. The constructing functions return widgets without a parent, so the caller
 * has to give them one or delete them. The other functions recognise an editor by its class, and a
 * date editor by its dialog kind as well, so the kind set at construction decides how the value is
 * checked later.
 */
#include "items/GridEditors.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/EditButton.h"
#include "controls/NumberEdit.h"
#include "controls/ShortDate.h"
#include "items/ItemDates.h"
#include "items/PickOnlyCombo.h"
#include "shell/CommonDialogs.h"
#include "storage/CodeList.h"

TEditButton* NewDateCellEditor(const QString& caption) {
    auto* edit = new TEditButton;
    edit->setObjectName(QStringLiteral("edtCellDate"));
    edit->SetDlgKind(bdkCalLite);
    edit->SetDlgSizeable(true);
    edit->SetDlgWidthFactor(4);
    edit->SetDlgCaption(caption);
    return edit;
}

bool CellEditorValueReadable(const QWidget* editor) {
    if (const auto* number = qobject_cast<const TNumberEdit*>(editor)) {
        double value = 0;
        if (ReadStorableNumber(number->text(), value))
            return true;
        ShowError(UnreadableNumberMessage(number->accessibleName(), number->text()));
        return false;
    }
    // Date and notes editors share one class, so only the dialog kind tells them apart. Without
    // that test a note such as "see box 3" would be refused as an unreadable date.
    const auto* date = qobject_cast<const TEditButton*>(editor);
    if (!date || date->DlgKind() != bdkCalLite)
        return true;
    if (TypedTextToDate(date->text()).isValid())
        return true;
    ShowError(UnreadableDateMessage(date->DlgCaption(), date->text()));
    return false;
}

TEditButton* NewMemoCellEditor(const QString& caption) {
    auto* edit = new TEditButton;
    edit->setObjectName(QStringLiteral("edtCellMemo"));
    edit->SetDlgKind(bdkMemo);
    edit->SetDlgSizeable(true);
    edit->SetDlgCaption(caption);
    return edit;
}

QWidget* NewNumberCellEditor(const QString& caption) {
    auto* edit = new TNumberEdit;
    edit->setObjectName(QStringLiteral("edtCellValue"));
    edit->setAccessibleName(caption);  // the column the refusal names
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QComboBox* NewCodeCellEditor(const TCodeList& list) {
    QComboBox* combo = NewPickOnlyCombo(nullptr, QStringLiteral("cbbCellCode"));
    for (const TCodeEntry& entry : list) combo->addItem(entry.Code, QVariant::fromValue(entry.ID));
    return combo;
}

// The match is case-sensitive, so "Box" does not select "BOX". After the fallback SelectedCodeID
// gives the first entry's ID; with an empty list the index stays -1 and it gives 0.
void ShowCodeInEditor(QComboBox* combo, const QString& code) {
    int index = combo->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && combo->count() > 0)
        index = 0;
    combo->setCurrentIndex(index);
}

qint64 SelectedCodeID(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
}

QString EditorText(const QWidget* editor) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
        return edit->text();
    // A combo gives its current entry's text, but SetEditorText leaves a combo unchanged:
    // ShowCodeInEditor selects there.
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    return QString();
}

void SetEditorText(QWidget* editor, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        // With everything selected, the first key typed replaces the old value.
        edit->selectAll();
    }
}
