/*
 * Turns a help context number, or the object that has the focus, into a page of a help book and
 * shows it in a single shared window. F1 reaches an application-wide event filter, which finds a
 * number through ContextOf and passes it to ShowContext; BookFor then picks the book and PageFor
 * looks up the page in that book's map. Missing books and topics fall back to a contents page. The
 * window is made on first use and lives until the application quits, while InstallHelpHandler has
 * to be called once the QApplication exists.
 */
#include "shell/Help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextStream>
#include <QUrl>

#include "shell/AppIdentity.h"
#include "shell/CommandTags.h"
#include "shell/HelpBrowser.h"
#include "shell/HelpCollection.h"
#include "shell/HelpWindow.h"

namespace qivhelp {

namespace {

// Becomes null by itself when the window is deleted, which is how HelpWindow() knows it has to
// make a new one.
QPointer<THelpWindow> g_window;

// Keeps the trailing slash, so callers append a file name directly. The help folder must itself
// end in a separator.
QString BookFolder(const QString& book) {
    return qiv::HelpFolder() + book + QLatin1Char('/');
}

bool BookExists(const QString& book) {
    return QFileInfo::exists(BookFolder(book) + QStringLiteral("index.html"));
}

// Checks the file before asking for the window, so a missing page does not open an empty one. The
// null asker lets the window choose the active window or modal dialog to stand over.
bool ShowPage(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    THelpWindow* window = HelpWindow();
    window->ShowPage(window->UrlOf(path), nullptr);
    return true;
}

class THelpKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application filter sees the events of every object, window handles included. Passing
        // over what is not a widget leaves the key to the widget it is delivered to next, and
        // makes the cast to QWidget below valid.
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 || !watched->isWidgetType())
            return false;
        // In the help window itself F1 has nothing more to tell.
        if (g_window && static_cast<QWidget*>(watched)->window() == g_window)
            return true;
        // The first receiver answers; the event goes no further.
        int context = 0;
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->activeAction())
            context = ContextOf(menu->activeAction());
        // Climbs from the widget to its parents and stops at the first number found. For
        // chkRtnMoves on the grid preferences page, with no number on it or its panel, the climb
        // ends at PgPrefGrd with 32210. A menu command without a number falls back to the menu and
        // its parents.
        for (QObject* o = watched; o && context == 0; o = o->parent()) context = ContextOf(o);
        ShowContext(context);
        return true;
    }
};

}  // namespace

// Built on the first call and kept, so the reference stays valid. Keys are object names and must
// match the setObjectName calls exactly; several names may share one number.
const QHash<QString, int>& NamedContexts() {
    // Reference-guide topics of the commands and forms that have no number of their own are
    // 30000 + the command's tag (the Row Edit and Set Items Filter numbers open the details and
    // filter dialogs).
    static const QHash<QString, int> contexts = {
        // File menu and its commands.
        {QStringLiteral("actFileNewDB"), 32141},
        {QStringLiteral("actFileOpenDB"), 32142},
        {QStringLiteral("actFileCloseDB"), 32133},
        {QStringLiteral("actFileCloseAllTabs"), 32130},
        {QStringLiteral("actFileCloseCurrentTab"), 32131},
        {QStringLiteral("actFileExit"), 32136},
        {QStringLiteral("actFileImportItems"), 32137},
        // Options, Info and Tools.
        {QStringLiteral("actOptFontDefault"), 32196},
        {QStringLiteral("actOptFontChoose"), 32195},
        {QStringLiteral("actOptFontSystem"), 32198},
        {QStringLiteral("actOptPref"), 32209},
        {QStringLiteral("actInfo"), 32176},
        {QStringLiteral("actToolsSynchronizeCategories"), 32273},
        {QStringLiteral("actToolsDBConvert"), 32268},
        // Row and table commands, in the main window and in the pages' popup menus.
        {QStringLiteral("actRowAdd"), 32221},
        {QStringLiteral("actRowDelete"), 32221},
        {QStringLiteral("actRowDuplicate"), 32221},
        {QStringLiteral("actRowEdit"), 32221},
        {QStringLiteral("actSetTblFilter"), 32221},
        {QStringLiteral("actTblRefresh"), 32221},
        {QStringLiteral("actTblSave"), 32221},
        {QStringLiteral("PopupMenu1"), 32221},
        // Pages.
        {QStringLiteral("PgItems"), 32345},
        {QStringLiteral("edtFind"), 32346},
        {QStringLiteral("PgValues"), 32360},
        {QStringLiteral("PgImages"), 32365},
        {QStringLiteral("PgDocuments"), 32355},
        {QStringLiteral("PgReports"), 32325},
        {QStringLiteral("RLPreview"), 32326},
        {QStringLiteral("PgAppInfo"), 32176},
        // Dialogs and their pages.
        {QStringLiteral("appAbout"), 31160},
        {QStringLiteral("DlgDetails"), 32224},
        {QStringLiteral("PgDetails"), 32224},
        {QStringLiteral("DlgFltrItems"), 32236},
        {QStringLiteral("PgFltrItems2"), 32236},
        {QStringLiteral("DlgPrefs"), 32209},
        {QStringLiteral("PgPrefGen"), 32209},
        {QStringLiteral("PgPrefGrd"), 32210},
        {QStringLiteral("DlgRefTbls"), 32335},
        {QStringLiteral("PgRefTbl"), 32336},
        {QStringLiteral("PgRates"), 32337},
        {QStringLiteral("DlgImportRefs"), 32340},
        {QStringLiteral("PgImportRefs"), 32340},
        {QStringLiteral("DlgImprtItms"), 32137},
        {QStringLiteral("DlgDBCopy"), 32390},
        {QStringLiteral("PgDBCopy"), 32390},
        {QStringLiteral("DlgDBConvert"), 32268},
        {QStringLiteral("PgDBConvert"), 32268},
        // The date and notes pop-ups of the edit fields.
        {QStringLiteral("korEditBtnDlgcalLite"), 32380},
        {QStringLiteral("korEditBtnDlgMemo"), 32380},
    };
    return contexts;
}

// Zero means no context, so an object whose own number is 0 is looked up by name, and an unnamed
// or unlisted one gives 0.
int ContextOf(const QObject* object) {
    if (!object)
        return 0;
    if (const int own = HelpContextOf(object))
        return own;
    return NamedContexts().value(object->objectName(), 0);
}

QString BookFor(int context) {
    // Both ends belong to the range: 10000 and 11000 give qivgsg, 11001 gives qivrefg.
    const QString book = (context >= 10000 && context <= 11000) ? QStringLiteral("qivgsg")
                                                                : QStringLiteral("qivrefg");
    return BookExists(book) ? book : QStringLiteral("qiv");
}

// Reads the map from the top and returns the first usable match. A matching line whose page is
// missing or refused does not end the search, so a later line with the same number can still
// answer.
QString PageFor(const QString& bookFolder, int context) {
    QFile map(bookFolder + QStringLiteral("context.map"));
    if (map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&map);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int eq = line.indexOf(QLatin1Char('='));
            // For "32210=grid.html" eq is 5, so the number is the first five characters and the
            // page starts at the seventh. Lines with no equals sign, or with nothing before it,
            // are skipped.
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
    // The general book is the fallback and opens at its contents; its map is not consulted for the
    // number.
    if (book == QStringLiteral("qiv"))
        return ShowContents(book);
    return ShowPage(PageFor(BookFolder(book), context));
}

bool ShowContents(const QString& book) {
    if (ShowPage(BookFolder(book) + QStringLiteral("index.html")))
        return true;
    return ShowPage(BookFolder(QStringLiteral("qiv")) + QStringLiteral("index.html"));
}

// Does not return null, but the window may have no engine; it then shows the book files directly.
THelpWindow* HelpWindow() {
    if (!g_window) {
        const QString installed = qiv::HelpFolder() + QStringLiteral("qiv.qhc");
        g_window = new THelpWindow(WorkingCollection(installed));
        // With no installed collection there is nothing to copy again, so the window without an
        // engine is kept.
        if (!g_window->Engine() && QFileInfo::exists(installed)) {
            // A working copy that does not open (damaged, cut off) is made again once.
            delete g_window;
            g_window = new THelpWindow(WorkingCollection(installed, true));
        }
        // The window has no parent to delete it, and widgets must be gone before the QApplication
        // is. Deleting through a pointer that is already null does nothing.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete g_window; });
    }
    return g_window;
}

QTextBrowser* HelpBrowser() {
    return HelpWindow()->Browser();
}

// Closing just hides the window, since it is not set to delete itself, so its page and history are
// there at the next call. Nothing is created when no window exists.
void CloseHelpWindow() {
    if (g_window)
        g_window->close();
}

void InstallHelpHandler() {
    // Later calls find the filter and do nothing; the application owns it as its parent.
    static THelpKeyFilter* filter = nullptr;
    if (!filter) {
        filter = new THelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace qivhelp
