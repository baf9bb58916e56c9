#pragma once
// The base of the valuations, images and documents pages: the current item header above a
// toolbar with the row and table commands.
#include <QString>

#include "items/PgDtls00.h"
#include "shell/qivCmdButtons.h"

class TPgDetails0 : public TPgDetails00, public TRowCommandBar {
    Q_OBJECT

public:
    TPgDetails0(QWidget* owner, void* params);
    ~TPgDetails0() override;

    const QString& TableName() const { return m_tableName; }

protected:
    QString m_tableName;
};
