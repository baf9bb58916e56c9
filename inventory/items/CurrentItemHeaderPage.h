#pragma once
// The current item header shown above the valuations, images and documents pages: the current
// item's ID, description and codes, read fresh from the database (unsaved edits of the items
// list do not show).
#include <QList>

#include "shell/CommandPage.h"
#include "storage/PreparedStatement.h"

class QLabel;
class QSplitter;
class QSplitterHandle;
class QVBoxLayout;
class TSQLite3Database;

class TCurrentItemHeaderPage : public TCommandPage {
    Q_OBJECT

public:
    TCurrentItemHeaderPage(QWidget* owner, const TPageParams& params);
    ~TCurrentItemHeaderPage() override;

    QLabel* lblIDvalue;
    QLabel* lblDescrValue;
    QLabel* lblCategoryValue;
    QLabel* lblSubcategoryValue;
    QLabel* lblLocationValue;
    QLabel* lblOwnerValue;
    QLabel* lblValEscTypeValue;
    // The handles between the three columns of codes.
    QSplitterHandle* Splitter1;
    QSplitterHandle* Splitter2;

    // Reads the current item (CurrentItemID) into the value labels; all empty when there is
    // none. The statement is prepared on first use and kept for the page's life.
    virtual void RefreshItemInfo();
    virtual void RefreshItemInfoStmtPrepare();

    void ReleaseChild() override;

    // The eight bold caption labels.
    const QList<QLabel*>& CaptionLabels() const { return m_captions; }

protected:
    // What the page does when its controls are enabled and its display updated; sub-pages that
    // extend these call them first.
    void ApplyEnableRules() override;
    void UpdateFormDisplay() override;
    virtual void FormResize();
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TSQLite3Database* DB() const;
    // The page's layout below the header: sub-pages add their toolbar and grid here.
    QVBoxLayout* PageLayout() const { return m_pageLayout; }

    TSQLite3Database* m_db = nullptr;
    TPreparedStatement m_itemInfoStmt;

private:
    QLabel* Caption(const QString& objectName, const QString& text);
    QLabel* Value(const QString& objectName);

    QVBoxLayout* m_pageLayout;
    QSplitter* m_splitter;
    QList<QLabel*> m_captions;
};
