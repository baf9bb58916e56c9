// The help books: every link resolves, every page can be reached from the contents, every help
// context number the program uses has its page, and F1 opens the page of where the user is.
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include "common/TestHelpers.h"
#include "items/ItemPages.h"
#include "items/ItemsFilterDialog.h"
#include "reftables/CodeTablePages.h"
#include "reftables/CodeTablesDialog.h"
#include "reports/ReportPages.h"
#include "shell/CommandTags.h"
#include "shell/Help.h"
#include "shell/MainWindow.h"
#include "shell/PageDialog.h"
#include "shell/PageRegistry.h"
#include "shell/PreferencesDialog.h"
#include "shell/ShellDialogs.h"

namespace {

// Folder names below the help root. AllPages and the context map tests go through this list, so
// the files of a book missing from it are not listed for checking and its map is not read.
const QStringList kBooks = {QStringLiteral("qiv"), QStringLiteral("qivgsg"),
                            QStringLiteral("qivrefg")};

// The path is fixed at build time and points into the source tree. It ends in a slash because
// callers append the book or page name directly.
QString HelpSource() {
    return QStringLiteral(QIV_SOURCE_DIR "/help/");
}

// A file that cannot be opened gives an empty string, not an error: Links then finds no targets in
// it, and ReadMap returns an empty map.
QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Every page of the books, as "book/page.html".
QStringList AllPages(const QString& root, const QString& suffix) {
    QStringList pages;
    for (const QString& book : kBooks) {
        QDirIterator it(root + book, {QStringLiteral("*") + suffix}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) pages << QDir(root).relativeFilePath(it.next());
    }
    // The iterator promises no order, so sorting keeps the error lists the same from run to run.
    pages.sort();
    return pages;
}

// The href and src targets of a page.
QStringList Links(const QString& html) {
    // Only values in double quotes are captured, without the quotes: HREF="reports.html#top" gives
    // reports.html#top. Targets come back as written, in page order and with duplicates.
    static const QRegularExpression link(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (auto m = link.globalMatch(html); m.hasNext();) targets << m.next().captured(1);
    return targets;
}

bool HasAnchor(const QString& html, const QString& anchor) {
    // The anchor is escaped so that a dot or bracket in it is matched literally. The whole quoted
    // value must be equal, including its case, so "top" does not match id="top2".
    const QRegularExpression id(
        QStringLiteral("(?:id|name)\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(anchor)));
    return id.match(html).hasMatch();
}

// A book's context map: number -> page; problems with its lines go to errors.
QHash<int, QString> ReadMap(const QString& book, QStringList& errors) {
    QHash<int, QString> map;
    const QStringList lines =
        ReadText(HelpSource() + book + QStringLiteral("/context.map")).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // There is no room for spaces around the equals sign, and no slash is allowed, so a page
        // must lie directly in its book's folder. For example, 32345=items-list.html gives the
        // number 32345 and the page items-list.html.
        static const QRegularExpression entry(QStringLiteral("^(\\d+)=([A-Za-z0-9_.-]+\\.html)$"));
        const auto m = entry.match(line);
        if (!m.hasMatch()) {
            errors << book + QStringLiteral(": bad line: ") + line;
            continue;
        }
        const int number = m.captured(1).toInt();
        // A repeated number is reported, but reading goes on and the later line replaces the
        // earlier one in the map.
        if (map.contains(number))
            errors << book + QStringLiteral(": %1 mapped twice").arg(number);
        map.insert(number, m.captured(2));
        // The entry stays in the map even when its page does not exist, so
        // everyContextOfTheProgramHasItsPage reports the missing page and not also a missing
        // number.
        if (!QFileInfo::exists(HelpSource() + book + QLatin1Char('/') + m.captured(2)))
            errors << book + QStringLiteral(": %1 names a missing page ").arg(number) +
                          m.captured(2);
    }
    return map;
}

// The numbers the program's sources give to controls as literals.
QSet<int> SourceContexts() {
    // The part before the last comma may span lines but not a semicolon, which keeps a match
    // inside one statement. SetHelpContext(page, 32345) yields 32345; a call that passes a named
    // constant yields nothing here, and such numbers have to come from NamedContexts().
    static const QRegularExpression literal(
        QStringLiteral("SetHelpContext\\([^;]*?,\\s*(\\d+)\\)"));
    QSet<int> numbers;
    QDirIterator it(QStringLiteral(QIV_SOURCE_DIR "/inventory"), {QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        for (auto m = literal.globalMatch(ReadText(it.next())); m.hasNext();)
            numbers << m.next().captured(1).toInt();
    return numbers;
}

// Presses F1 on a widget and tells which page of which book the help window shows.
QString F1Page(QWidget* target) {
    QTextBrowser* help = qivhelp::HelpBrowser();
    // Hiding the window and clearing the source removes what an earlier call left behind. Without
    // this, an F1 that opens nothing could still pass on the previous page.
    help->window()->hide();
    help->setSource(QUrl());
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F1);
    // A page of the help collection (qthelp://.../book/page.html).
    const QString file = help->source().path();
    // Keeps the last two parts of the path, so .../qivrefg/reports.html becomes
    // qivrefg/reports.html, the same form that PageOf returns.
    return QFileInfo(file).dir().dirName() + QLatin1Char('/') + QFileInfo(file).fileName();
}

// A control on a page (its popup menu is not one: it takes keys only while it is open).
QWidget* ControlOf(QWidget* page) {
    // The search is recursive, so it also meets the popup menu and the widgets inside it; the
    // second test drops those because their window is the menu. The first widget left is taken,
    // and a page without one gives nullptr.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (!qobject_cast<QMenu*>(w) && !qobject_cast<QMenu*>(w->window()))
            return w;
    return nullptr;
}

// The page a help context number opens, as "book/page.html".
QString PageOf(int context) {
    // This asks the program's own lookup, not ReadMap, but on the books in the source tree.
    // PageFor gets the folder with its trailing slash, and only the file name of its answer is
    // kept.
    const QString book = qivhelp::BookFor(context);
    return book + QLatin1Char('/') +
           QFileInfo(
               qivhelp::PageFor(QDir(HelpSource()).filePath(book) + QLatin1Char('/'), context))
               .fileName();
}

}  // namespace

// The first three tests read the books as plain text; the last two also build the main window.
// Most checks gather their problems in a list and verify it once at the end, so a single run names
// every bad entry instead of stopping at the first.
class TestHelpBooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests, so the pages and dialogs are registered
    // before any TMainWindow is built.
    void initTestCase() {
        RegisterItemPages();
        RegisterItemsFilter();
        RegisterRefTablePages();
        RegisterReportPages();
        RegisterShellDialogs();
    }

    void everyLinkResolves() {
        const QString root = HelpSource();
        QStringList errors;
        for (const QString& page : AllPages(root, QStringLiteral(".html"))) {
            const QString html = ReadText(root + page);
            const QString dir = QFileInfo(root + page).absolutePath() + QLatin1Char('/');
            if (html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
                errors << page + QStringLiteral(": has a script");
            // The contents pages themselves are exempt. The link must be exactly index.html, which
            // means the contents of the same folder; index.html#part or a path into another book
            // does not count.
            if (!page.endsWith(QStringLiteral("/index.html")) &&
                !Links(html).contains(QStringLiteral("index.html")))
                errors << page + QStringLiteral(": no link back to its contents");
            for (const QString& link : Links(html)) {
                // A leading slash or a colon, as in a web or mail address, means the target is not
                // relative to the page. It is reported and not resolved any further.
                if (link.startsWith(QLatin1Char('/')) || link.contains(QLatin1Char(':'))) {
                    errors << page + QStringLiteral(": leaves the books: ") + link;
                    continue;
                }
                // The link is split at the first hash: reports.html#top gives the file
                // reports.html and the anchor top, while #top gives an empty file, which stands
                // for the page itself. Without a hash the anchor is empty and is not looked up.
                const QString file = link.section(QLatin1Char('#'), 0, 0);
                const QString anchor = link.section(QLatin1Char('#'), 1);
                // Cleaning resolves the ".." steps, so ../qivrefg/index.html in a page of qiv
                // becomes a path under qivrefg. A link that climbs out of the help folder then
                // fails the prefix test below even if its file exists.
                const QString target = QDir::cleanPath(file.isEmpty() ? root + page : dir + file);
                if (!target.startsWith(QDir::cleanPath(root)) || !QFileInfo::exists(target))
                    errors << page + QStringLiteral(": broken link ") + link;
                else if (!anchor.isEmpty() && !HasAnchor(ReadText(target), anchor))
                    errors << page + QStringLiteral(": no anchor ") + link;
            }
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void everyPageAndPictureIsReachableFromTheContents() {
        // Walks the links from the general contents, across the books.
        const QString root = QDir::cleanPath(HelpSource()) + QLatin1Char('/');
        // A target is marked as reached when it is queued, not when it is read. Each one is
        // therefore queued once, and the walk ends although pages link back to each other.
        QSet<QString> reached{QStringLiteral("qiv/index.html")};
        QStringList todo{QStringLiteral("qiv/index.html")};
        while (!todo.isEmpty()) {
            const QString page = todo.takeFirst();
            // Pictures count as reached but are not searched for links.
            if (!page.endsWith(QStringLiteral(".html")))
                continue;
            const QDir dir = QFileInfo(root + page).absoluteDir();
            for (const QString& link : Links(ReadText(root + page))) {
                const QString file = link.section(QLatin1Char('#'), 0, 0);
                if (file.isEmpty() || file.contains(QLatin1Char(':')))
                    continue;
                // The path is brought to the form AllPages uses, relative to the root:
                // ../qivrefg/index.html seen from qiv/index.html becomes qivrefg/index.html.
                // Otherwise the lookup in reached would miss it.
                const QString target =
                    QDir(root).relativeFilePath(QDir::cleanPath(dir.filePath(file)));
                if (!reached.contains(target)) {
                    reached << target;
                    todo << target;
                }
            }
        }
        QStringList unreached;
        for (const QString& suffix : {QStringLiteral(".html"), QStringLiteral(".png")})
            for (const QString& page : AllPages(root, suffix))
                if (!reached.contains(page))
                    unreached << page;
        QVERIFY2(unreached.isEmpty(),
                 qPrintable(QStringLiteral("not reachable: ") + unreached.join(QLatin1Char(' '))));
    }

    void contextMapsNameTheirPages() {
        QStringList errors;
        for (const QString& book : kBooks) ReadMap(book, errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void everyContextOfTheProgramHasItsPage() {
        TQivTestEnv env;
        // The numbers come from three places: literals in the sources, objects alive in a new main
        // window, and the named constants. The set folds duplicates together.
        QSet<int> used = SourceContexts();
        {
            TMainWindow w;
            for (QObject* o : w.findChildren<QObject*>()) used << qivhelp::ContextOf(o);
            // findChildren does not include the window itself, so its own number is added
            // separately.
            used << qivhelp::ContextOf(&w);
        }
        for (int context : qivhelp::NamedContexts()) used << context;
        used.remove(0);  // no topic of its own: the reference guide's contents
        // The ones the main window and the import dialog are known to use are among them.
        for (int known : {10005, 31145, 32075, 32340, 32345, 32555, 32565})
            QVERIFY2(used.contains(known), qPrintable(QString::number(known)));

        QStringList errors;
        QHash<QString, QHash<int, QString>> maps;
        for (const QString& book : kBooks) maps.insert(book, ReadMap(book, errors));
        for (int context : used) {
            const QString book = qivhelp::BookFor(context);
            // The general book counts as no answer here: a number in use must belong to one of the
            // other two books and stand in that book's map.
            if (book == QStringLiteral("qiv"))
                errors << QStringLiteral("%1: its book is missing").arg(context);
            else if (!maps.value(book).contains(context))
                errors << QStringLiteral("%1: not in the %2 context map").arg(context).arg(book);
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void f1OpensThePageOfWhereTheUserIs() {
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The file name must be queued before the command is triggered, because trigger() runs the
        // command at once.
        env.Dialogs.FileAnswers << env.Path(QStringLiteral("Help.db3"));
        w.actFileNewDB->trigger();
        QVERIFY(!w.CurrentInventory().isEmpty());

        // On a tab: the page's topic, not the main window's.
        w.actViewItems->trigger();
        QWidget* items = w.PageControl1->currentWidget();
        QVERIFY(items);
        QWidget* grid = items->findChild<QWidget*>(QStringLiteral("Grid1"));
        QVERIFY(grid);
        // The first comparison checks that F1 agrees with the program's lookup; the next one pins
        // that lookup to a literal page, so both cannot be wrong in the same way.
        QCOMPARE(F1Page(grid), PageOf(32345));
        QCOMPARE(PageOf(32345), QStringLiteral("qivrefg/items-list.html"));
        // The tab bar answers for the page in front.
        w.actRpts->trigger();
        QWidget* reports = w.findChild<QWidget*>(QStringLiteral("PgReports"));
        QVERIFY(reports);
        QCOMPARE(F1Page(reports->findChild<QWidget*>(QStringLiteral("lstRpts"))),
                 QStringLiteral("qivrefg/reports.html"));
        QCOMPARE(F1Page(w.PageControl1->tabBar()), QStringLiteral("qivrefg/reports.html"));
        // Nowhere in particular: the main window's topic in the getting-started book.
        w.actFileCloseAllTabs->trigger();
        QCOMPARE(F1Page(w.PageControl1), PageOf(10005));
        QVERIFY(PageOf(10005).startsWith(QStringLiteral("qivgsg/")));

        // In a dialog: the dialog's topic, and a tab of it may have its own.
        struct TCase {
            const char* name;
            std::function<TPageDialog*()> make;
            const char* focus;
            const char* page;
        };
        // The last two cases open the same dialog but start from different pages: PgRefTbl leads
        // to the reference tables topic, PgRates to a topic of its own.
        const QList<TCase> cases = {
            {"preferences", [&w] { return new TPreferencesDialog(&w); }, "PgPrefGen",
             "qivrefg/options-preferences.html"},
            {"items filter", [&w] { return new TItemsFilterDialog(&w); }, "PgFltrItems2",
             "qivrefg/items-filter.html"},
            {"reference tables", [&w] { return new TCodeTablesDialog(&w); }, "PgRefTbl",
             "qivrefg/tools-reference-tables.html"},
            {"escalation rates", [&w] { return new TCodeTablesDialog(&w); }, "PgRates",
             "qivrefg/escalation-rates.html"},
        };
        for (const TCase& c : cases) {
            // The dialog also has the main window as its parent. Deleting it here at the end of
            // each round takes it out of the parent's children, so it is not deleted twice.
            std::unique_ptr<TPageDialog> dialog(c.make());
            dialog->CreateChildForms();  // as showing the dialog does, without its own loop
            dialog->show();
            // The pages exist only after CreateChildForms. findChild ignores visibility, so a page
            // is found even if its tab is not in front.
            QWidget* page = dialog->findChild<QWidget*>(QString::fromLatin1(c.focus));
            QVERIFY2(page, c.name);
            QWidget* target = ControlOf(page);
            QVERIFY2(target, c.name);
            QCOMPARE(F1Page(target), QString::fromLatin1(c.page));
            dialog->close();
        }

        // In a menu: the highlighted command's topic.
        QMenu* file = w.MainMenu1->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        // The menu is not opened; setting the active action gives F1 a highlighted command to
        // answer for, and the key is sent straight to the menu.
        file->setActiveAction(w.actFileOpenDB);
        QTextBrowser* help = qivhelp::HelpBrowser();
        help->setSource(QUrl());
        QTest::keyClick(file, Qt::Key_F1);
        QVERIFY(help->source().path().endsWith(QStringLiteral("qivrefg/file-open.html")));
        help->window()->hide();
    }
};

QTEST_MAIN(TestHelpBooks)
#include "tst_helpbooks.moc"
