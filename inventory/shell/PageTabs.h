#pragma once
// The page control of a host: pages live in its tab sheets and are created, found, updated,
// validated, filled and freed here, for the main window and the dialogs alike.
#include <QPointer>
#include <QTabWidget>
#include <functional>

#include "shell/Page.h"
#include "shell/PageSheet.h"

using TPageFactory = std::function<TPage*(QWidget* owner)>;

class TPageTabs final : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageTabs(QWidget* parent);
    ~TPageTabs() override;

    // Creates a page in a new tab sheet named "Sheet%d" (counting for the whole run). A page
    // whose creation throws leaves an empty tab and gives nullptr.
    TPage* CreatePage(const TPageFactory& factory, int tag, const QString& caption);
    template <class TPageClass, class... TArgs>
    TPage* CreatePage(int tag, const QString& caption, TArgs&&... args) {
        return CreatePage([&](QWidget* owner) { return new TPageClass(owner, args...); }, tag,
                          caption);
    }

    TPage* ActivePage() const;
    QList<TPage*> Pages() const;
    int IndexOfTag(int tag) const;

    // Every page validates its data, in tab order; the first that refuses stops the rest.
    bool ValidateAll() const;
    void TransferToPages() const;
    void TransferFromPages() const;
    // Each tab follows its page's enabled state.
    void EnableTabs();
    void UpdateAll() const;
    // The active page's command states; none while it is going away.
    void UpdateActiveMenu() const;

    // ---- Closing the host ----------------------------------------------------------------
    // Hands the value of every open cell editor to its page; false when a page refused one (the
    // editor stays open with it, and the user was told why).
    bool CommitOpenEditors() const;
    // Saves every page with unsaved changes when the preferences save on close; true when
    // nothing is left unsaved (or the preferences drop what is). A page whose save fails keeps
    // its marks, and its save has said what was not written.
    bool SaveBeforeClose() const;
    // Whether the host may close as far as saving goes: SaveBeforeClose, and a save that fails
    // keeps the host open with its rows marked (the user can make room and save). When the
    // close before failed too, the user is asked "Quit without saving?": Yes lets the host
    // close and its pages go without saving again.
    bool SavedForClose();

    // Frees the sheet at index once its page has saved; false when it stays (its page is saving).
    bool FreeSheet(int index);
    void CloseAll();
    // Closes the current tab; the tab that takes its place is entered like any tab that
    // becomes active.
    void CloseCurrent();
    // Lets every page save while the host is still whole.
    void ReleaseAll();

    // Records the active page as the one a later tab change leaves (after tabs were added
    // without change notifications).
    void SyncActivePage() { m_lastActive = ActivePage(); }

Q_SIGNALS:
    // Before the active tab changes (the page being left; a failure is shown, the change
    // goes on) and after it changed.
    void PageLeaving(TPage* leaving);
    void PageEntered();

private:
    void ActiveTabChanged();

    QPointer<TPage> m_lastActive;
    bool m_saveFailedAtClose = false;
};

// Repaints every record grid of every window (records were read anew).
void RepaintAllGrids();

// Makes every control below `control` follow its parent's font again.
void SetParentFontAll(QWidget* control, bool useParentFont);
