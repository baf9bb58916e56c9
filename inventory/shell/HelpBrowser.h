#pragma once
// The page view of the help window: shows the pages of the help collection (qthelp:// links,
// read through the help engine) and, when there is no collection, the book files themselves.
#include <QTextBrowser>

class QHelpEngineCore;

class THelpBrowser final : public QTextBrowser {
    Q_OBJECT

public:
    // engine may be null: then only file pages are shown.
    THelpBrowser(QHelpEngineCore* engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore* m_engine;
};
