#pragma once
// The help books (Help/qiv, Help/qivgsg, Help/qivrefg beside the program), each with an
// index.html and a context.map of "number=page.html" lines, shown in the program's help window
// from the help collection built from them (Help/qiv.qhc with Help/qiv.qch).
#include <QHash>
#include <QString>

class QObject;
class QTextBrowser;
class THelpWindow;

namespace qivhelp {

// The book that serves a help context: the getting-started book for 10000..11000, else the
// reference guide; the general book at its contents when the chosen book is missing.
QString BookFor(int context);
// The page of the book that answers the context (the book's contents when it has no such topic).
QString PageFor(const QString& bookFolder, int context);

// The help context of an object: its own, else the one its form or command is known by
// (the pages, dialogs and menu commands that carry no number of their own), else 0.
int ContextOf(const QObject* object);
// Every help context number known by name: form or command object name -> context.
const QHash<QString, int>& NamedContexts();

// Shows the context's topic; false when no help window could be shown.
bool ShowContext(int context);
// Shows a book ("qiv", "qivgsg", "qivrefg") at its table of contents.
bool ShowContents(const QString& book);

// The help window, created on first use (its engine works on a per-user copy of the collection),
// and its page view.
THelpWindow* HelpWindow();
QTextBrowser* HelpBrowser();
// Closes the help window when one is open (it goes with the main window).
void CloseHelpWindow();

// Routes F1 to the help context of the focused control (or its nearest parent that has one);
// in a menu, to the highlighted command's.
void InstallHelpHandler();

}  // namespace qivhelp
