#pragma once
// Drives a running QIV main window from line commands on stdin, through its own actions, dialogs
// and grid cells, and answers each on stdout: lets another process (a test, a campaign) use a
// real QIV process as a person would, and kill it or race it at any moment.
//
// Commands (words split by single spaces; TEXT is the rest of the line):
//   ready                       "ready FILE" once the Items tab shows the inventory ("ready "
//                               when none opened within 30 s)
//   items GEN FIRST LAST        every item FIRST..LAST edited in the details dialog to version GEN
//   describe ID TEXT            the item's description set in the details dialog
//   notes ID TEXT               the item's notes set in the details dialog
//   answer N...                 the next message boxes answered with these modal results
//   subpages GEN FIRST LAST     for each item: its valuations, images and documents edited in
//                               their tabs to version GEN and saved, then back to the Items tab
//   codes GEN                   every code table and the rates edited in the reference-table
//                               dialog to version GEN, each saved
//   save                        the active tab's Save
//   refresh                     the active tab's Refresh
//   descr ID                    "text TEXT": the description shown for the item in the Items tab
//   typevalue ID TEXT           the Values tab of item ID: TEXT typed into its first valuation's
//                               VALUE cell, key by key, without Enter (the editor stays open)
//   holddetails ID TEXT         the item's details dialog opened and its description set to TEXT;
//                               answers "holding" with the dialog still open
//   inventory                   "inventory FILE<tab>BOXES": the open inventory and the texts of
//                               the message boxes shown since the last answer
//   quit                        closes the main window (as does the end of stdin)
// Every answer but "ready" and "text" is "done", followed by " errors N" and the texts of the
// message boxes shown meanwhile (joined by " | ") when there were any, and " unsaved" when the
// active tab still holds unsaved changes.
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <functional>

#include "common/FakeDialogs.h"

class QWidget;
class TDataGrid;
class TMainWindow;

class TQivDriver final : public QObject {
public:
    explicit TQivDriver(TMainWindow* main);

    // The versioned texts and numbers every edit writes, shared with the campaigns that check
    // them: a row holds version gen when every one of its columns says gen.
    static QString Version(int gen) { return QStringLiteral("v%1").arg(gen); }
    // A valuation of version gen is dated gen days after 6 July 2009 (QIV keeps the day and
    // makes the instant unique itself).
    static double ValuationDay(int gen) { return 40000 + gen; }

private:
    void ReadCommands();
    void Run(const QString& line);
    void Answer(const QString& line);
    QString Done();

    int ItemRow(qint64 id) const;
    TDataGrid* ItemsGrid() const;
    // Opens the item's details dialog and runs edit on its page before OK.
    bool EditItem(qint64 id, const std::function<void(QWidget* page)>& edit);
    void EditItems(int gen, qint64 first, qint64 last);
    void EditSubPages(int gen, qint64 first, qint64 last);
    void EditCodes(int gen);
    void TypeValue(qint64 id, const QString& text);

    TMainWindow* m_main;
    FakeDialogs m_dialogs;
    QSocketNotifier m_input;
    QByteArray m_pending;
    bool m_running = false;
    QStringList m_queue;
};
