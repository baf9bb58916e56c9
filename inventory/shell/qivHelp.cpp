/*
 * Turns F1 into a help page. An application-wide filter finds the context number of the widget in
 * focus, the number selects a book, and the book's context.map selects the page. Each step falls
 * back to something more general: a book's index page, then the "qiv" book. One browser window,
 * created on first use, shows all pages.
 */
#include "shell/qivHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>

#include "shell/qivApp.h"
#include "shell/qivMessages.h"

namespace qivhelp {

namespace {

// Turns null when the window is deleted, which makes HelpBrowser create a new one.
QPointer<QTextBrowser> g_browser;

QString BookFolder(const QString& book) {
    return qiv::HelpFolder() + book + QLatin1Char('/');
}

bool BookExists(const QString& book) {
    return QFileInfo::exists(BookFolder(book) + QStringLiteral("index.html"));
}

bool ShowPage(const QString& path) {
    // Tested before HelpBrowser is called, so a missing page neither creates nor raises a window.
    if (!QFileInfo::exists(path))
        return false;
    QTextBrowser* browser = HelpBrowser();
    browser->setSearchPaths({QFileInfo(path).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(path));
    browser->show();
    browser->raise();
    browser->activateWindow();
    return true;
}

class THelpKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested first because the cast is valid only for key events. Qt delivers a
        // key to the native window object before the widget; that one is passed over, as it is no
        // widget.
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 || !watched->isWidgetType())
            return false;
        // The first receiver answers; the event goes no further.
        int context = 0;
        // Climbs from the widget to its parents until one has a non-zero context; if none has, 0
        // is used.
        for (QObject* o = watched; o && context == 0; o = o->parent()) context = HelpContextOf(o);
        ShowContext(context);
        // Returned even if no page could be shown; otherwise the key would travel on to the parent
        // widgets and be answered again.
        return true;
    }
};

}  // namespace

QString BookFor(int context) {
    // Both ends belong to the first book: 10000 and 11000 give qivgsg, 9999 and 11001 give
    // qivrefg.
    const QString book = (context >= 10000 && context <= 11000) ? QStringLiteral("qivgsg")
                                                                : QStringLiteral("qivrefg");
    return BookExists(book) ? book : QStringLiteral("qiv");
}

// Reads lines such as "120 = items.html", skipping blanks and those starting with '#'. A matching
// line whose page is missing or leads out of the book is passed over and the search goes on, so a
// later line for the same number can still answer. The index page returned at the end is not
// checked here; ShowPage does that.
QString PageFor(const QString& bookFolder, int context) {
    QFile map(bookFolder + QStringLiteral("context.map"));
    if (map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&map);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed().toInt() == context) {
                const QString page = line.mid(eq + 1).trimmed();
                // Pages stay inside their book.
                if (!page.contains(QStringLiteral("..")) && !QDir::isAbsolutePath(page) &&
                    QFileInfo::exists(bookFolder + page))
                    return bookFolder + page;
            }
        }
    }
    return bookFolder + QStringLiteral("index.html");
}

bool ShowContext(int context) {
    const QString book = BookFor(context);
    // The fallback book is opened at its contents, without looking for a context map.
    if (book == QStringLiteral("qiv"))
        return ShowContents(book);
    return ShowPage(PageFor(BookFolder(book), context));
}

bool ShowContents(const QString& book) {
    if (ShowPage(BookFolder(book) + QStringLiteral("index.html")))
        return true;
    return ShowPage(BookFolder(QStringLiteral("qiv")) + QStringLiteral("index.html"));
}

QTextBrowser* HelpBrowser() {
    if (!g_browser) {
        g_browser = new QTextBrowser;
        g_browser->setObjectName(QStringLiteral("HelpWindow"));
        // Closing only hides the window, so its size and page are there when help is opened again.
        g_browser->setAttribute(Qt::WA_DeleteOnClose, false);
        g_browser->setWindowTitle(QStringLiteral("QIV Help"));
        g_browser->setOpenExternalLinks(true);
        g_browser->resize(760, 600);
        // The browser has no parent to delete it, so it is deleted here while the application
        // object still exists.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete g_browser; });
    }
    return g_browser;
}

void CloseHelpWindow() {
    if (g_browser)
        g_browser->close();
}

void InstallHelpHandler() {
    static THelpKeyFilter* filter = nullptr;
    // Repeated calls install nothing more; a second filter is not needed, and qApp owns the one
    // there is.
    if (!filter) {
        filter = new THelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace qivhelp
