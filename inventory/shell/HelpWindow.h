#pragma once
// The help window: the books of the help collection with Back and Forward, and Contents, Index
// and Search tabs beside the page.
//
// It always comes up above the window that asked, inside that window's screen (a dialog-type
// window, transient for the window it belongs to, so the window manager keeps it above). A modal
// dialog blocks every other window but those that belong to it, so while one is open the help
// window is made a transient child of it (at the window-system level: the dialog never owns the
// help window, so closing or deleting it cannot take the help window along); when that dialog
// hides, the help window goes back to the window below it.
#include <QPointer>
#include <QWidget>

class QHelpEngine;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class THelpBrowser;

class THelpWindow final : public QWidget {
    Q_OBJECT

public:
    // collectionFile: a help collection the engine may write; empty for none (the window then
    // shows the book files, without contents, index or search).
    explicit THelpWindow(const QString& collectionFile, QWidget* parent = nullptr);

    THelpBrowser* Browser() const { return m_browser; }
    // The engine of a collection that could be opened, else null.
    QHelpEngine* Engine() const { return m_engine; }
    // True while the full-text index is being built.
    bool Indexing() const { return m_indexing; }
    // The window the help window currently belongs to (it stays above it).
    QWidget* Owner() const { return m_owner; }

    // The collection's address of a page file of the books (help folder + "book/page.html"),
    // or the file's own when the collection lacks it.
    QUrl UrlOf(const QString& pageFile) const;
    // Shows the page at url and brings the window up above asker (null: the active window).
    void ShowPage(const QUrl& url, QWidget* asker = nullptr);
    // Brings the window up above asker's window, or the open modal dialog, on its screen.
    void ShowOver(QWidget* asker);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OpenEngine(const QString& collectionFile);
    QWidget* CreateIndexTab();
    QWidget* CreateSearchTab();
    void SetIndexing(bool indexing);
    void Search();
    void SetOwner(QWidget* owner);
    void PlaceOver(QWidget* owner);
    void KeepOnScreen();

    QHelpEngine* m_engine = nullptr;
    THelpBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QLabel* m_indexingLabel = nullptr;
    bool m_indexing = false;
    QPointer<QWidget> m_owner;
};
