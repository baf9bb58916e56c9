/*
 * Builds what the item sub-pages share; the command bar is created first because the hint and the
 * layout use its members.
 */
#include "items/ItemSubPage.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "shell/Page.h"

TItemSubPage::TItemSubPage(QWidget* owner, const TPageParams& params)
    : TCurrentItemHeaderPage(owner, params) {
    m_db = params.DB;
    m_tableName = params.TableName;
    CreateRowCommandBar(this);
    SetCommandButtonHint(btnRefresh, QStringLiteral("Refresh display (F5)"));
    PageLayout()->addWidget(ToolBar1);
}

TItemSubPage::~TItemSubPage() = default;
