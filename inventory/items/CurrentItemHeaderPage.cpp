/*
 * Builds a panel of bold captions and selectable values above the page's own content and fills it
 * from one prepared query on the current item. The constructor creates the labels before the first
 * read, since RefreshItemInfo writes straight into them. Later reads come from UpdateFormDisplay
 * and from the notice that codes have changed. Three panes in a splitter hold the codes, and every
 * resize of the page or the splitter sets them back to equal thirds.
 */
#include "items/CurrentItemHeaderPage.h"

#include <sqlite3.h>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "shell/CodesChangedNotice.h"
#include "shell/CommonDialogs.h"
#include "shell/SharedState.h"
#include "storage/InventoryDatabase.h"

namespace {

// The column order is tied to the values array in RefreshItemInfo. These are inner joins, so an
// item shows only if all five of its code IDs find their row; otherwise no row comes back and the
// labels are cleared.
const QString kItemInfoSql = QStringLiteral(
    "SELECT  A.ID, A.DESCR, B.Code, C.Code, D.Code, E.Code, F.Code FROM  tblItems A, "
    "tblCategories B, tblSubCategories C, tblLocations D, tblOwners E, tblValEscTypes F WHERE "
    "B.ID = A.CATEGORY_ID AND C.ID = A.SUBCATEGORY_ID AND D.ID = A.LOCATION_ID AND E.ID = "
    "A.OWNER_ID AND F.ID = A.VALESCTYPE_ID AND A.ID = ?;");

}  // namespace

TCurrentItemHeaderPage::TCurrentItemHeaderPage(QWidget* owner, const TPageParams& params)
    : TCommandPage(owner, params) {
    m_db = params.DB;

    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlCurrentItem"));
    header->setFrameShape(QFrame::StyledPanel);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(6, 4, 6, 4);
    headerLayout->setSpacing(2);

    auto* descrLine = new QHBoxLayout;
    descrLine->addWidget(Caption(QStringLiteral("lblCurrentItem"), QStringLiteral("Current Item")));
    descrLine->addSpacing(12);
    descrLine->addWidget(Caption(QStringLiteral("lblDescr"), QStringLiteral("DESCR:")));
    lblDescrValue = Value(QStringLiteral("lblDescrValue"));
    descrLine->addWidget(lblDescrValue, 1);
    headerLayout->addLayout(descrLine);

    // Three columns of two codes each, separated by the two splitter handles.
    m_splitter = new QSplitter(Qt::Horizontal, header);
    m_splitter->setObjectName(QStringLiteral("splCodes"));
    m_splitter->setChildrenCollapsible(false);
    // Makes one pane of two caption and value pairs. The value labels come in as references to the
    // members, so each call also sets the two pointers that RefreshItemInfo uses.
    auto column = [this](const QString& c1, const QString& t1, QLabel*& v1, const QString& n1,
                         const QString& c2, const QString& t2, QLabel*& v2, const QString& n2) {
        auto* pane = new QWidget(m_splitter);
        auto* grid = new QGridLayout(pane);
        grid->setContentsMargins(0, 0, 4, 0);
        grid->setVerticalSpacing(2);
        v1 = Value(n1);
        v2 = Value(n2);
        grid->addWidget(Caption(c1, t1), 0, 0);
        grid->addWidget(v1, 0, 1);
        grid->addWidget(Caption(c2, t2), 1, 0);
        grid->addWidget(v2, 1, 1);
        grid->setColumnStretch(1, 1);
        m_splitter->addWidget(pane);
    };
    column(QStringLiteral("lblID"), QStringLiteral("ID:"), lblIDvalue, QStringLiteral("lblIDvalue"),
           QStringLiteral("lblLocation"), QStringLiteral("LOCATION:"), lblLocationValue,
           QStringLiteral("lblLocationValue"));
    column(QStringLiteral("lblCategory"), QStringLiteral("CATEGORY:"), lblCategoryValue,
           QStringLiteral("lblCategoryValue"), QStringLiteral("lblOwner"), QStringLiteral("OWNER:"),
           lblOwnerValue, QStringLiteral("lblOwnerValue"));
    column(QStringLiteral("lblSubcategory"), QStringLiteral("SUBCATEGORY:"), lblSubcategoryValue,
           QStringLiteral("lblSubcategoryValue"), QStringLiteral("lblValEscType"),
           QStringLiteral("VALESCTYPE:"), lblValEscTypeValue, QStringLiteral("lblValEscTypeValue"));
    // Handles exist only once their panes are added, and QSplitter keeps handle 0 hidden, so the
    // two visible ones are 1 and 2.
    Splitter1 = m_splitter->handle(1);
    Splitter2 = m_splitter->handle(2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    headerLayout->addWidget(m_splitter);
    // The splitter learns its new width after the page does: place the handles then.
    m_splitter->installEventFilter(this);
    m_pageLayout->addWidget(header);

    // Without an open database the values stay empty. Virtual calls made from a constructor run
    // this class's versions, so a sub-page's overrides do not take part here.
    if (DB() && DB()->IsConnected())
        RefreshItemInfo();
    ApplyEnableRules();
    // The header shows the item's codes as the file now has them.
    connect(&TCodesChangedNotice::Instance(), &TCodesChangedNotice::CodesChanged, this, [this] {
        if (!DB() || !DB()->IsConnected())
            return;
        // An exception must not travel back through Qt's signal delivery, so a failed read ends in
        // a message.
        try {
            RefreshItemInfo();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    });
}

TCurrentItemHeaderPage::~TCurrentItemHeaderPage() {
    m_itemInfoStmt.Free();
}

// Resolved on each call: a page given no database of its own uses whatever MainDB returns at that
// moment.
TSQLite3Database* TCurrentItemHeaderPage::DB() const {
    return m_db ? m_db : MainDB();
}

// Registers the label in m_captions, the list ApplyEnableRules makes bold; value labels are left
// out of it.
QLabel* TCurrentItemHeaderPage::Caption(const QString& objectName, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    m_captions << label;
    return label;
}

QLabel* TCurrentItemHeaderPage::Value(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void TCurrentItemHeaderPage::ReleaseChild() {
    m_itemInfoStmt.Free();
    TCommandPage::ReleaseChild();
}

void TCurrentItemHeaderPage::RefreshItemInfoStmtPrepare() {
    m_itemInfoStmt.Get(DB(), kItemInfoSql);
}

void TCurrentItemHeaderPage::RefreshItemInfo() {
    RefreshItemInfoStmtPrepare();
    TSQLite3Statement* s = m_itemInfoStmt.Statement();
    s->BindInt64(1, CurrentItemID);
    // Entry i receives column i of kItemInfoSql, so a change to one order needs the same change in
    // the other.
    QLabel* const values[] = {lblIDvalue,          lblDescrValue,    lblCategoryValue,
                              lblSubcategoryValue, lblLocationValue, lblOwnerValue,
                              lblValEscTypeValue};
    if (s->Step() == SQLITE_ROW) {
        lblIDvalue->setText(QString::number(s->ColumnInt64(0)));
        for (int i = 1; i < 7; ++i) values[i]->setText(s->ColumnText(i));
    } else {
        for (QLabel* value : values) value->clear();
    }
    // Ends the read, so the kept statement does not hold a read transaction open on the database
    // and can be bound again next time.
    s->Reset();
}

// Only ever turns bold on, so repeated calls change nothing further.
void TCurrentItemHeaderPage::ApplyEnableRules() {
    for (QLabel* caption : m_captions) {
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
    }
}

void TCurrentItemHeaderPage::UpdateFormDisplay() {
    RefreshItemInfo();
    EnableControls();
}

// For a width of 600 and handles of 6, left1 is 197 and left2 is 397, which gives panes of 197,
// 194 and 197; with the two handles they fill the 600, and the handle centres fall at 200 and 400.
// Handles the user has dragged return to these places at the next resize.
void TCurrentItemHeaderPage::FormResize() {
    // Handle centres at one and two thirds of the page width.
    const int w = m_splitter->width();
    const int hw = m_splitter->handleWidth();
    const int left1 = w / 3 - hw / 2;
    const int left2 = 2 * w / 3 - hw / 2;
    m_splitter->setSizes({left1, left2 - left1 - hw, w - left2 - hw});
}

bool TCurrentItemHeaderPage::eventFilter(QObject* watched, QEvent* event) {
    // setSizes shares out the space inside the splitter without resizing the splitter itself, so
    // this does not trigger itself again. The event still goes on to the base class.
    if (watched == m_splitter && event->type() == QEvent::Resize)
        FormResize();
    return TCommandPage::eventFilter(watched, event);
}

// One change of the page's size can reach FormResize twice, here and through the event filter, so
// an override must bear being repeated.
void TCurrentItemHeaderPage::resizeEvent(QResizeEvent* event) {
    TCommandPage::resizeEvent(event);
    FormResize();
}
