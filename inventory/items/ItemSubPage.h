#pragma once
// The base of the valuations, images and documents pages: the current item header above a
// toolbar with the row and table commands.
#include <QString>

#include "items/CurrentItemHeaderPage.h"
#include "shell/RowCommandBar.h"

class TItemSubPage : public TCurrentItemHeaderPage, public TRowCommandBar {
    Q_OBJECT

public:
    TItemSubPage(QWidget* owner, const TPageParams& params);
    ~TItemSubPage() override;

    const QString& TableName() const { return m_tableName; }

protected:
    QString m_tableName;
};
