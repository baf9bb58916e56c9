// The help window on the real help collection: the built books open in Qt Help with contents,
// index and full-text search, context numbers open their pages, and F1 in a modal dialog brings
// up a help window that takes input while the dialog is open.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWindow>
#include <QtTest>

#include "common/TestHelpers.h"
#include "items/ItemPages.h"
#include "items/ItemsFilterDialog.h"
#include "reftables/CodeTablePages.h"
#include "reftables/CodeTablesDialog.h"
#include "shell/AppIdentity.h"
#include "shell/Help.h"
#include "shell/HelpBrowser.h"
#include "shell/HelpCollection.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/PageDialog.h"
#include "shell/PreferencesDialog.h"
#include "shell/ShellDialogs.h"

namespace {

QString InstalledCollection() {
    return qiv::HelpFolder() + QStringLiteral("qiv.qhc");
}

// "book/page.html" of a page the help window shows, "" for none.
QString ShownPage() {
    const QUrl url = qivhelp::HelpBrowser()->source();
    if (url.scheme() != QLatin1String("qthelp"))
        return QString();
    return url.path().section(QLatin1Char('/'), -2);
}

bool IndexReady() {
    return qivhelp::HelpWindow()->Engine() && !qivhelp::HelpWindow()->Indexing();
}

// The pages a full-text search finds, as "book/page.html".
QStringList SearchPages(const QString& words) {
    QHelpSearchEngine* search = qivhelp::HelpWindow()->Engine()->searchEngine();
    QSignalSpy done(search, &QHelpSearchEngine::searchingFinished);
    search->search(words);
    if (!done.wait(10000))
        return {QStringLiteral("(no answer)")};
    QStringList pages;
    for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
        pages << r.url().path().section(QLatin1Char('/'), -2);
    return pages;
}

QLineEdit* SearchField(THelpWindow* help) {
    return help->findChild<QHelpSearchQueryWidget*>(QStringLiteral("HelpSearchQuery"))
        ->findChild<QLineEdit*>();
}

// Types text into the help window as the window system would deliver it: a window blocked by a
// modal dialog gets none of it.
void TypeIntoWindow(QWidget* window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// The first control of a dialog page that takes the keyboard focus.
QWidget* FocusableIn(QWidget* page) {
    if (!page)
        return nullptr;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(page) && !qobject_cast<QMenu*>(w))
            return w;
    return page;
}

bool FrameOnScreen(QWidget* window, QWidget* asker) {
    return asker->screen()->availableGeometry().contains(window->frameGeometry());
}

}  // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The working copy of the collection goes to a test cache, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        RegisterItemPages();
        RegisterItemsFilter();
        RegisterRefTablePages();
        RegisterShellDialogs();
        QVERIFY2(QFileInfo(InstalledCollection()).isFile(), qPrintable(InstalledCollection()));
        QVERIFY(QFileInfo(qiv::HelpFolder() + QStringLiteral("qiv.qch")).isFile());
    }

    void theBuiltCollectionOpensWithItsContents() {
        THelpWindow* help = qivhelp::HelpWindow();
        QHelpEngine* engine = help->Engine();
        QVERIFY(engine);
        QVERIFY(engine->registeredDocumentations().contains(QStringLiteral("example.qivara.qiv")));
        // The engine works on a copy it may write, never on the installed file.
        QVERIFY(QFileInfo(engine->collectionFile()).isWritable());
        QVERIFY(QFileInfo(engine->collectionFile()).absoluteFilePath() !=
                QFileInfo(InstalledCollection()).absoluteFilePath());
        // The three books, each with its pages below it.
        QHelpContentModel* contents = engine->contentModel();
        QTRY_COMPARE_WITH_TIMEOUT(contents->rowCount(), 3, 10000);
        QStringList books;
        for (int i = 0; i < 3; ++i) {
            const QModelIndex book = contents->index(i, 0);
            books << contents->data(book, Qt::DisplayRole).toString();
            QVERIFY2(contents->rowCount(book) > 0, qPrintable(books.last()));
        }
        QCOMPARE(books,
                 (QStringList{QStringLiteral("QIV Help"), QStringLiteral("QIV Getting Started"),
                              QStringLiteral("QIV Reference Guide")}));
        // A page of the collection, read through the engine, has its text and its style sheet.
        const QByteArray page = engine->fileData(
            QUrl(QStringLiteral("qthelp://example.qivara.qiv/help/qivrefg/estimates.html")));
        QVERIFY(page.contains("972.00"));
        QVERIFY(!engine->fileData(QUrl(QStringLiteral("qthelp://example.qivara.qiv/help/help.css")))
                     .isEmpty());
    }

    void theIndexHasTheKeywords_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("page");
        QTest::newRow("estimate") << "estimate"
                                  << "qivrefg/estimates.html";
        QTest::newRow("loss") << "-10"
                              << "qivrefg/editing-fields.html";
        QTest::newRow("dates") << "YYYY-MM-DD"
                               << "qivrefg/editing-fields.html";
        QTest::newRow("not set") << "!_NS"
                                 << "qivrefg/tools-reference-tables.html";
        QTest::newRow("insurer") << "insurer"
                                 << "qivrefg/insurance-reports.html";
        QTest::newRow("schedule") << "Insurance Schedule by Owner"
                                  << "qivrefg/insurance-reports.html";
        QTest::newRow("find box") << "Ctrl+F"
                                  << "qivrefg/find-box.html";
        QTest::newRow("item label") << "QIV-ITEM"
                                    << "qivrefg/find-box.html";
        QTest::newRow("csv") << "CSV import"
                             << "qivgsg/import-and-drop.html";
        QTest::newRow("drop") << "drag and drop"
                              << "qivgsg/import-and-drop.html";
        QTest::newRow("locked") << "database is locked"
                                << "qivrefg/troubleshooting.html";
        QTest::newRow("network") << "network share"
                                 << "qivrefg/troubleshooting.html";
        QTest::newRow("not an inventory") << "not a QIV inventory"
                                          << "qivrefg/troubleshooting.html";
        QTest::newRow("disk") << "disk full"
                              << "qivrefg/troubleshooting.html";
    }
    void theIndexHasTheKeywords() {
        QFETCH(QString, keyword);
        QFETCH(QString, page);
        QHelpEngine* engine = qivhelp::HelpWindow()->Engine();
        QVERIFY(engine);
        const QList<QHelpLink> links = engine->documentsForKeyword(keyword);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().url.path().section(QLatin1Char('/'), -2), page);
        // The keyword's page is there to be shown.
        QVERIFY(!engine->fileData(engine->findFile(links.first().url)).isEmpty());
    }

    void fullTextSearchFindsThePages_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("page");
        QTest::newRow("a word of the find box page") << "bedroom"
                                                     << "qivrefg/find-box.html";
        QTest::newRow("a word of troubleshooting") << "rollback"
                                                   << "qivrefg/troubleshooting.html";
        QTest::newRow("the worked example") << "sofa"
                                            << "qivrefg/estimates.html";
        QTest::newRow("getting started") << "spreadsheet"
                                         << "qivgsg/import-and-drop.html";
    }
    void fullTextSearchFindsThePages() {
        QFETCH(QString, words);
        QFETCH(QString, page);
        QVERIFY(qivhelp::HelpWindow()->Engine());
        // The index is built on the engine's thread while the window stays responsive.
        QTRY_VERIFY_WITH_TIMEOUT(IndexReady(), 30000);
        QVERIFY(!qivhelp::HelpWindow()
                     ->findChild<QLabel*>(QStringLiteral("lblHelpIndexing"))
                     ->isVisibleTo(qivhelp::HelpWindow()));
        const QStringList found = SearchPages(words);
        QVERIFY2(found.contains(page), qPrintable(found.join(QLatin1Char(' '))));
    }

    void contextNumbersOpenTheirPages_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::newRow("main window") << 10005 << "qivgsg/main-window.html";
        QTest::newRow("getting started, no topic") << 10500 << "qivgsg/index.html";
        QTest::newRow("items list") << 32345 << "qivrefg/items-list.html";
        QTest::newRow("find box") << 32346 << "qivrefg/find-box.html";
        QTest::newRow("escalation rates") << 32337 << "qivrefg/escalation-rates.html";
        QTest::newRow("reference tables") << 32335 << "qivrefg/tools-reference-tables.html";
        QTest::newRow("import items") << 32137 << "qivrefg/file-import-items.html";
        QTest::newRow("no context") << 0 << "qivrefg/index.html";
        QTest::newRow("unknown number") << 99999 << "qivrefg/index.html";
    }
    void contextNumbersOpenTheirPages() {
        QFETCH(int, context);
        QFETCH(QString, page);
        QTextBrowser* browser = qivhelp::HelpBrowser();
        browser->setSource(QUrl());
        QVERIFY(qivhelp::ShowContext(context));
        QCOMPARE(ShownPage(), page);
        // The page came through the engine: its text is shown.
        QVERIFY(browser->toPlainText().size() > 100);
        QVERIFY(qivhelp::HelpWindow()->isVisible());
        qivhelp::HelpWindow()->hide();
    }

    void theFindBoxHasItsTopic() {
        QCOMPARE(qivhelp::NamedContexts().value(QStringLiteral("edtFind")), 32346);
    }

    void backAndForwardWalkThePagesSeen() {
        THelpWindow* help = qivhelp::HelpWindow();
        QVERIFY(qivhelp::ShowContext(32345));
        QVERIFY(qivhelp::ShowContext(32346));
        auto* back = help->findChild<QAbstractButton*>(QStringLiteral("btnHelpBack"));
        auto* forward = help->findChild<QAbstractButton*>(QStringLiteral("btnHelpForward"));
        QVERIFY(back && forward);
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("qivrefg/items-list.html"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(ShownPage(), QStringLiteral("qivrefg/find-box.html"));
        // The contents point at the page shown.
        auto* contents = help->findChild<QHelpContentWidget*>(QStringLiteral("HelpContents"));
        QVERIFY(contents);
        QCOMPARE(contents->currentIndex().data().toString(), QStringLiteral("The find box"));
        // A link between the books keeps the collection's address of the page.
        help->Browser()->setSource(QUrl(QStringLiteral("../qivgsg/index.html")));
        QCOMPARE(ShownPage(), QStringLiteral("qivgsg/index.html"));
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Getting Started")));
        help->hide();
    }

    void f1InAModalDialogShowsHelpAboveIt_data() {
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("page");
        QTest::newRow("reference tables") << "reference tables"
                                          << "PgRefTbl"
                                          << "qivrefg/tools-reference-tables.html";
        QTest::newRow("preferences") << "preferences"
                                     << "PgPrefGen"
                                     << "qivrefg/options-preferences.html";
        QTest::newRow("items filter") << "items filter"
                                      << "PgFltrItems2"
                                      << "qivrefg/items-filter.html";
    }
    void f1InAModalDialogShowsHelpAboveIt() {
        QFETCH(QString, dialogName);
        QFETCH(QString, focus);
        QFETCH(QString, page);
        TQivTestEnv env;
        TMainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        env.Dialogs.FileAnswers << env.Path(QStringLiteral("Modal.db3"));
        w.actFileNewDB->trigger();
        QVERIFY(!w.CurrentInventory().isEmpty());
        THelpWindow* help = qivhelp::HelpWindow();
        help->hide();

        // Without a parent, as the program makes them.
        std::unique_ptr<TPageDialog> made;
        if (dialogName == QLatin1String("reference tables"))
            made = std::make_unique<TCodeTablesDialog>();
        else if (dialogName == QLatin1String("preferences"))
            made = std::make_unique<TPreferencesDialog>();
        else
            made = std::make_unique<TItemsFilterDialog>();
        TPageDialog& dialog = *made;
        // The callback only records what it sees and closes the dialog; the checks follow.
        struct TSeen {
            bool modal = false, visible = false, owned = false, transient = false, onScreen = false;
            bool indexed = false;
            QString typed;
            QString pageShown;
        } seen;
        QTimer::singleShot(0, &dialog, [&] {
            seen.modal = QApplication::activeModalWidget() == &dialog;
            QWidget* target = FocusableIn(dialog.findChild<QWidget*>(focus));
            if (target) {
                target->setFocus();
                QTest::keyClick(target, Qt::Key_F1);
            }
            seen.visible = help->isVisible();
            seen.owned = help->Owner() == &dialog;
            seen.transient = help->windowHandle() &&
                             help->windowHandle()->transientParent() == dialog.windowHandle();
            seen.onScreen = QTest::qWaitFor([&] { return FrameOnScreen(help, &dialog); }, 1000);
            seen.onScreen = FrameOnScreen(help, &dialog);
            seen.pageShown = ShownPage();
            seen.indexed = QTest::qWaitFor([] { return IndexReady(); }, 30000);
            help->findChild<QTabWidget*>(QStringLiteral("tabsHelp"))->setCurrentIndex(2);
            QLineEdit* field = SearchField(help);
            field->clear();
            field->setFocus();
            TypeIntoWindow(help, QStringLiteral("bedroom"));
            seen.typed = field->text();
            dialog.reject();
        });
        (void)dialog.Execute();

        QVERIFY(seen.modal);
        QVERIFY(seen.visible);
        QCOMPARE(seen.pageShown, page);
        QVERIFY(seen.indexed);
        // Not blocked by the dialog: what is typed into the help window reaches it.
        QCOMPARE(seen.typed, QStringLiteral("bedroom"));
        QVERIFY(seen.owned);
        QVERIFY(seen.transient);
        QVERIFY(seen.onScreen);

        // Once the dialog is gone the help window belongs to the main window and still works.
        QTRY_COMPARE(help->Owner(), static_cast<QWidget*>(&w));
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowHandle()->transientParent(), w.windowHandle());
        auto* tabs = help->findChild<QTabWidget*>(QStringLiteral("tabsHelp"));
        tabs->setCurrentIndex(1);
        auto* filter = help->findChild<QLineEdit*>(QStringLiteral("edtHelpIndex"));
        filter->clear();
        filter->setFocus();
        TypeIntoWindow(help, QStringLiteral("insurer"));
        QCOMPARE(filter->text(), QStringLiteral("insurer"));
        QTest::keyClick(help->windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(ShownPage(), QStringLiteral("qivrefg/insurance-reports.html"));
        help->hide();
    }

    void theWindowStaysOnASmallScreen() {
        // A window asked for by a window at the screen's edge is moved and shrunk to fit.
        TQivTestEnv env;
        QWidget asker;
        const QRect area = asker.screen()->availableGeometry();
        asker.setGeometry(area.right() - 100, area.bottom() - 80, 90, 70);
        asker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&asker));
        THelpWindow* help = qivhelp::HelpWindow();
        help->hide();
        help->resize(area.width() + 400, area.height() + 300);
        help->ShowOver(&asker);
        QVERIFY(help->isVisible());
        QVERIFY2(FrameOnScreen(help, &asker), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(help->frameGeometry().x())
                                                             .arg(help->frameGeometry().y())
                                                             .arg(help->frameGeometry().width())
                                                             .arg(help->frameGeometry().height())));
        QCOMPARE(help->Owner(), &asker);
        help->hide();
    }

    void theWorkingCopyIsRemadeForANewBuildOfTheBooks() {
        // An installed collection in a folder that cannot be written.
        QTemporaryDir installed;
        const QString qhc = installed.filePath(QStringLiteral("qiv.qhc"));
        QVERIFY(QFile::copy(InstalledCollection(), qhc));
        QVERIFY(QFile::copy(qiv::HelpFolder() + QStringLiteral("qiv.qch"),
                            installed.filePath(QStringLiteral("qiv.qch"))));
        QFile::setPermissions(qhc, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        QFile::setPermissions(installed.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        const QString copy = qivhelp::WorkingCollection(qhc);
        QVERIFY(!copy.isEmpty());
        QVERIFY(copy.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QVERIFY(QFileInfo(copy).isWritable());
        QCOMPARE(qivhelp::WorkingCollection(qhc), copy);  // kept while the books stay the same
        {
            // The copy still finds the books it registers, from its own folder.
            QHelpEngineCore engine(copy);
            engine.setReadOnly(false);  // as the help window opens it
            engine.setUsesFilterEngine(true);
            QVERIFY(engine.setupData());
            const QString qch = engine.documentationFileName(QStringLiteral("example.qivara.qiv"));
            QVERIFY2(QFileInfo(qch).isFile(), qPrintable(qch));
            QVERIFY(!engine
                         .fileData(QUrl(
                             QStringLiteral("qthelp://example.qivara.qiv/help/qivrefg/index.html")))
                         .isEmpty());
        }

        // A copy whose books are the same is kept, with its search index.
        const QString index = QFileInfo(copy).absolutePath() + QStringLiteral("/.qiv");
        QVERIFY(QDir().mkpath(index));
        WriteTextFile(index + QStringLiteral("/fts"), "index");
        QCOMPARE(qivhelp::WorkingCollection(qhc), copy);
        QVERIFY(QFileInfo::exists(index + QStringLiteral("/fts")));

        // A new build of the books replaces a damaged copy and drops the old index.
        WriteTextFile(copy, "not a collection");
        QFile::setPermissions(installed.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        QFile::setPermissions(qhc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            QFile f(qhc);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(1),
                                  QFileDevice::FileModificationTime));
        }
        QCOMPARE(qivhelp::WorkingCollection(qhc), copy);
        QVERIFY(!QFileInfo::exists(index + QStringLiteral("/fts")));
        {
            QHelpEngineCore engine(copy);
            QVERIFY(engine.setupData());
            QVERIFY(
                engine.registeredDocumentations().contains(QStringLiteral("example.qivara.qiv")));
        }
        // Asked for afresh (a copy that would not open), it is made again even for the same books.
        WriteTextFile(copy, "not a collection");
        QCOMPARE(qivhelp::WorkingCollection(qhc, true), copy);
        {
            QHelpEngineCore engine(copy);
            QVERIFY(engine.setupData());
        }
        // The copy of another installed collection (the build tree's) was not touched.
        QVERIFY(QFileInfo(qivhelp::HelpWindow()->Engine()->collectionFile()).isFile());
        QVERIFY(qivhelp::HelpWindow()->Engine()->collectionFile() != copy);
        QDir(QFileInfo(copy).absolutePath()).removeRecursively();

        // No installed collection: none to work on, and the window says so instead of failing.
        QVERIFY(
            qivhelp::WorkingCollection(installed.filePath(QStringLiteral("none.qhc"))).isEmpty());
        THelpWindow bare{QString()};
        QVERIFY(!bare.Engine());
        bare.ShowPage(
            QUrl::fromLocalFile(qiv::HelpFolder() + QStringLiteral("qivrefg/index.html")));
        QVERIFY(bare.Browser()->toPlainText().contains(QStringLiteral("Reference Guide")));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
