// TDataGrid: construction, options and the cell editor. The other concerns live beside it:
// DataGridRows.cpp (rows, columns, marks, reloads), DataGridCells.cpp (current cell, scrolling,
// sizes), DataGridPaint.cpp (colours, styles, painting), DataGridKeys.cpp (keyboard) and
// DataGridMouse.cpp (mouse, fixed-cell clicks, sorting).
#include "controls/DataGrid.h"

#include <QAbstractButton>
#include <QMetaProperty>

#include "controls/DataGridDelegate.h"
#include "controls/DataGridHeader.h"
#include "controls/DataGridModel.h"

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent) {
    m_model = new TDataGridModel(this);
    m_model->TextSource = [this](int row, int col, bool forDisplay) {
        return CellText(col + m_fixedCols, row + m_fixedRows, forDisplay);
    };
    m_model->HeaderTextSource = [this](int section) {
        return m_fixedRows > 0 ? CellText(section + m_fixedCols, 0, true) : QString();
    };
    m_model->TextSink = [this](int row, int col, const QString& text) {
        if (OnSetTextData)
            OnSetTextData(this, col + m_fixedCols, row + m_fixedRows, text);
    };
    m_model->AlignmentSource = [this](int col) { return AlignmentOf(col + m_fixedCols); };

    m_hHeader = new TDataGridHeader(Qt::Horizontal, this);
    m_vHeader = new TDataGridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_hHeader);
    setVerticalHeader(m_vHeader);
    m_delegate = new TDataGridDelegate(this);
    setItemDelegate(m_delegate);

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { ModelAboutToBeReset(); });
    setModel(m_model);
    // After setModel, so that the view has finished its own reset when the grid restores the
    // current cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ModelWasReset(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { RowsWereInserted(); });

    // QTableView selects whole columns and rows on header presses and sizes sections from
    // every row on a handle double-click; the grid has its own rules for both.
    for (QHeaderView* header :
         {static_cast<QHeaderView*>(m_hHeader), static_cast<QHeaderView*>(m_vHeader)}) {
        disconnect(header, &QHeaderView::sectionPressed, nullptr, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, nullptr, nullptr);
        disconnect(header, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    }
    connect(m_hHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        HeaderClicked(section + m_fixedCols, m_hHeader->LastModifiers());
    });
    connect(m_vHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        FixedColClicked(section + m_fixedRows, m_vHeader->LastModifiers());
    });
    connect(m_hHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { AutoSizeCol(section + m_fixedCols); });

    const auto buttons = findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    if (!buttons.isEmpty()) {
        m_corner = buttons.first();
        disconnect(m_corner, &QAbstractButton::clicked, nullptr, nullptr);
        connect(m_corner, &QAbstractButton::clicked, this, [this] { CornerClicked(); });
        m_corner->installEventFilter(this);
    }

    setShowGrid(false);  // lines are drawn per cell, horizontal and vertical independently
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    m_hHeader->setMinimumSectionSize(0);
    m_hHeader->setDefaultSectionSize(m_defaultColWidth);
    m_hHeader->setStretchLastSection(false);
    m_hHeader->setSectionsMovable(false);
    m_vHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_vHeader->setMinimumSectionSize(1);
    m_vHeader->setDefaultSectionSize(m_rowHeight);

    SetColCount(5);
    m_col = m_fixedCols;
    ApplyOptions();
}

TDataGrid::~TDataGrid() = default;

// --- Options ------------------------------------------------------------------------------

void TDataGrid::SetOptions(TDataGridOptions options) {
    // The focused-row arrow is a way of indicating the selection in the fixed cells.
    if (!(options & goIndicateSelection))
        m_options2 &= ~TDataGridOptions2(go2FocusedRowArrow);
    m_options = options;
    ApplyOptions();
}

void TDataGrid::SetOption(TDataGridOption option, bool on) {
    TDataGridOptions options = m_options;
    options.setFlag(option, on);
    SetOptions(options);
}

void TDataGrid::SetOptions2(TDataGridOptions2 options) {
    if (options & go2EnterAppendsRow)
        options &= ~TDataGridOptions2(go2EnterWraps);
    if (options & go2TabAppendsRow)
        options &= ~TDataGridOptions2(go2TabWraps);
    if (options & go2FocusedRowArrow)
        m_options |= goIndicateSelection;
    m_options2 = options;
    ApplyOptions();
}

void TDataGrid::SetOption2(TDataGridOption2 option, bool on) {
    TDataGridOptions2 options = m_options2;
    options.setFlag(option, on);
    SetOptions2(options);
}

void TDataGrid::ApplyOptions() {
    const bool rowSelect = m_options & goRowSelect;
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
    setSelectionMode((m_options & goRangeSelect) ? ExtendedSelection : SingleSelection);
    EditTriggers triggers = NoEditTriggers;
    if (m_options & goEditing) {
        triggers = DoubleClicked | EditKeyPressed;
        if (m_options2 & go2AtoZEdits)
            triggers |= AnyKeyPressed;
    }
    setEditTriggers(triggers);
    m_model->Editable = m_options & goEditing;
    m_hHeader->setSectionResizeMode((m_options & goColSizing) ? QHeaderView::Interactive
                                                              : QHeaderView::Fixed);
    if (!m_inReset && rowSelect && currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    InvalidateGrid();
}

// --- Editing ------------------------------------------------------------------------------

bool TDataGrid::EditorMode() const {
    return state() == EditingState;
}

QWidget* TDataGrid::Editor() const {
    if (!EditorMode())
        return nullptr;
    return indexWidget(currentIndex());
}

bool TDataGrid::SetEditorMode(bool open) {
    if (open) {
        if (!EditorMode() && currentIndex().isValid() && (m_options & goEditing))
            edit(currentIndex());
        return true;
    }
    if (QWidget* editor = Editor()) {
        commitData(editor);
        if (editor == m_refusedEditor)
            return false;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

namespace {

// What the editor holds, for whatever kind of widget the page gave (its user property: the text
// of an edit, the current text of a list).
QString EditorValueText(const QWidget* editor) {
    const QMetaProperty value = editor->metaObject()->userProperty();
    return value.isValid() ? value.read(editor).toString() : QString();
}

}  // namespace

bool TDataGrid::StillRefused(QWidget* editor) const {
    return editor && editor == m_refusedEditor && EditorValueText(editor) == m_refusedText;
}

void TDataGrid::commitData(QWidget* editor) {
    if (OnEditorValidate && !EditorValueAccepted(editor)) {
        // The editor keeps its text and gets the focus back once the page's box is gone.
        const QPointer<QWidget> refused(editor);
        QMetaObject::invokeMethod(
            this,
            [refused] {
                if (refused)
                    refused->setFocus();
            },
            Qt::QueuedConnection);
        return;
    }
    m_refusedEditor = nullptr;
    QTableView::commitData(editor);
}

bool TDataGrid::EditorValueAccepted(QWidget* editor) {
    // Asking again while the page answers (its box takes the focus away from the editor), or
    // for a value already refused, would only repeat the refusal.
    if (m_refusing || StillRefused(editor)) {
        m_refusedEditor = editor;
        return false;
    }
    bool accept = true;
    const QModelIndex cell = m_editorIndex;
    const QPointer<QWidget> alive(editor);
    m_refusing = true;
    OnEditorValidate(this, editor, cell.isValid() ? GridCol(cell) : -1,
                     cell.isValid() ? GridRow(cell) : -1, accept);
    m_refusing = false;
    if (!alive || accept)
        return accept;
    m_refusedEditor = editor;
    m_refusedText = EditorValueText(editor);
    return false;
}
