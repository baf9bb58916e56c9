#include "items/PgDtls0.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "items/qivCmdButtons.h"
#include "shell/pgctrlbasechildfrm.h"

TPgDetails0::TPgDetails0(QWidget* owner, void* params) : TPgDetails00(owner, params) {
    if (const auto* p = static_cast<const TChildFormParams*>(params)) {
        m_db = p->DB;
        m_tableName = p->TableName;
    }
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    const TCommandButtons buttons = AddRowCommandButtons(this, ToolBar1);
    btnRowAdd = buttons.btnRowAdd;
    btnRowDuplicate = buttons.btnRowDuplicate;
    btnRowDelete = buttons.btnRowDelete;
    btnRowEdit = buttons.btnRowEdit;
    btnSaveChanges = buttons.btnSaveChanges;
    btnRefresh = buttons.btnRefresh;
    btnSetFilter = buttons.btnSetFilter;
    SetCommandButtonHint(btnRefresh, QStringLiteral("Refresh display (F5)"));
    PageLayout()->addWidget(ToolBar1);
}

TPgDetails0::~TPgDetails0() = default;
