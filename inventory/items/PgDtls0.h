#pragma once
// The base of the valuations, images and documents pages: the current item header above a
// toolbar with the row and table commands.
#include <QString>

#include "items/PgDtls00.h"

class QToolBar;
class QToolButton;

class TPgDetails0 : public TPgDetails00 {
    Q_OBJECT

public:
    TPgDetails0(QWidget* owner, void* params);
    ~TPgDetails0() override;

    QToolBar* ToolBar1;
    QToolButton* btnRowAdd;
    QToolButton* btnRowDuplicate;
    QToolButton* btnRowDelete;
    QToolButton* btnRowEdit;
    QToolButton* btnSaveChanges;
    QToolButton* btnRefresh;
    QToolButton* btnSetFilter;

    const QString& TableName() const { return m_tableName; }

protected:
    QString m_tableName;
};
