/*
 * Takes the database and table name from the page parameters when given, then creates the row
 * command bar, whose button and toolbar the next steps use.
 */
#include "items/PgDtls0.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "shell/pgctrlbasechildfrm.h"

TPgDetails0::TPgDetails0(QWidget* owner, void* params) : TPgDetails00(owner, params) {
    if (const auto* p = static_cast<const TChildFormParams*>(params)) {
        m_db = p->DB;
        m_tableName = p->TableName;
    }
    CreateRowCommandBar(this);
    SetCommandButtonHint(btnRefresh, QStringLiteral("Refresh display (F5)"));
    PageLayout()->addWidget(ToolBar1);
}

TPgDetails0::~TPgDetails0() = default;
