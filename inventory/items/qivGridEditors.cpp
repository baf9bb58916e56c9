/*
 * Builds the widgets that edit one grid cell and carries values in and out of them. The factories
 * return widgets without a parent, so the caller must give them an owner. Text goes through calls
 * that find the kind of widget by cast; EditorText does not check it, so a date needs
 * CellEditorValueReadable as well.
 */
#include "items/qivGridEditors.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/korsEditBtn.h"
#include "controls/korsEditNum.h"
#include "controls/korsShortDate.h"
#include "items/qivItemDates.h"
#include "shell/CommonDlgs.h"
#include "storage/qivRefList.h"

namespace {
constexpr int kComboRows = 16;
}

TkorEditBtn* NewDateCellEditor(const QString& caption) {
    auto* edit = new TkorEditBtn;
    edit->setObjectName(QStringLiteral("edtCellDate"));
    edit->SetDlgKind(bdkCalLite);
    edit->SetDlgSizeable(true);
    edit->SetDlgWidthFactor(4);
    edit->SetDlgCaption(caption);
    return edit;
}

// The dialog kind marks a date editor, since memo cells share its class; anything else passes. A
// failed date has already been reported to the user when this returns false.
bool CellEditorValueReadable(const QWidget* editor) {
    const auto* date = qobject_cast<const TkorEditBtn*>(editor);
    if (!date || date->DlgKind() != bdkCalLite)
        return true;
    if (TypedTextToDate(date->text()).isValid())
        return true;
    ShowError(UnreadableDateMessage(date->DlgCaption(), date->text()));
    return false;
}

TkorEditBtn* NewMemoCellEditor(const QString& caption) {
    auto* edit = new TkorEditBtn;
    edit->setObjectName(QStringLiteral("edtCellMemo"));
    edit->SetDlgKind(bdkMemo);
    edit->SetDlgSizeable(true);
    edit->SetDlgCaption(caption);
    return edit;
}

QWidget* NewNumberCellEditor() {
    auto* edit = new TkorEditNum;
    edit->setObjectName(QStringLiteral("edtCellValue"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QComboBox* NewCodeCellEditor(const TRefList& list) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("cbbCellCode"));
    // Pick-only: typing selects the matching code.
    combo->setEditable(false);
    combo->setMaxVisibleItems(kComboRows);
    // The ID travels as item data, for SelectedCodeID to read back.
    for (const TRefEntry& entry : list) combo->addItem(entry.Code, QVariant::fromValue(entry.ID));
    return combo;
}

void ShowCodeInEditor(QComboBox* combo, const QString& code) {
    int index = combo->findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unlisted code selects the first entry. With an empty list the index stays -1, and
    // SelectedCodeID then gives 0.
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
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    return QString();
}

// Selecting the text lets the first typed key replace it. A combo box is left as it is;
// ShowCodeInEditor sets that.
void SetEditorText(QWidget* editor, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}
