// At 200 % (QT_SCALE_FACTOR=2): the main window's stored bounds stay in 96-dpi units and come
// back on the screen even when they were saved off it or larger than it now is, and the program
// icon and the toolbar icons have images of their own at the doubled size, so they are drawn
// sharp rather than scaled up.
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "PageFolders.h"
#include "common/CalendarWeeks.h"
#include "common/TestHelpers.h"
#include "controls/EditButton.h"
#include "controls/ShortDate.h"
#include "controls/WindowOnScreen.h"
#include "shell/AppIdentity.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/SplashScreen.h"
#include "storage/InventoryDatabase.h"

// A new inventory to open with tab images shown and every start tab, the Info tab included.
QString InventoryWithTabImages(TQivTestEnv& env) {
    RegisterQivParts();
    QivPrefs.TabImagesShow = true;
    QivPrefs.TabOpenOnStartInfo = true;
    const QString file = env.Path(QStringLiteral("Home.db3"));
    if (!CreateInventory(file))
        return QString();
    CloseConnection(MainDB());
    return file;
}

class TestHiDpi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // The calendar popup of a date field, opened as the user opens it: its weekday header and
    // all six weeks whole on the grab at 200 %.
    void calendarShowsSixWeeks() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new TEditButton(&window);
        layout->addWidget(edit);
        edit->SetDlgKind(bdkCalLite);
        edit->setFont(qiv::DefaultFont());
        edit->setText(DateToShortText(QDate(2026, 8, 1)));  // a month of six weeks
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString cut = QStringLiteral("never shown");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!popup)
                return;
            poll.stop();
            cut = CalendarRowCut(popup);
            popup->reject();
        });
        poll.start(10);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // Written at 200 % and read back at 200 %: the file holds the logical size, as a 96-dpi
    // screen would.
    void boundsStayIn96DpiUnits() {
        TQivTestEnv env;
        {
            QWidget window;
            window.setGeometry(40, 30, 1000, 700);
            SettingsSaveMainForm(&window, qiv::CurrentFont(), {});
            CloseSharedIni();
        }
        const TIniFile ini(env.SettingsFile());
        const QString section = QStringLiteral("1");
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Width"), 0), 1000);
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Height"), 0), 700);
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Left"), 0), 40);

        QWidget again;
        QFont font;
        QStringList mru;
        SettingsReadMainForm(&again, font, mru);
        QCOMPARE(again.size(), QSize(1000, 700));
        CloseSharedIni();
    }

    // Placing a frame on screens side by side (left 0..999, right 1000..2279, lower).
    void framesArePlacedOnTheScreens_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        QTest::newRow("partly out, mostly in, stays")
            << QRect(700, 100, 400, 300) << QRect(700, 100, 400, 300);
        QTest::newRow("title bar above the top moves down")
            << QRect(100, -20, 400, 300) << QRect(100, 0, 400, 300);
        QTest::newRow("far right: onto the nearest (right) screen")
            << QRect(5000, 300, 400, 300) << QRect(1880, 300, 400, 300);
        QTest::newRow("above and left: onto the left screen")
            << QRect(-3000, -2000, 400, 300) << QRect(0, 0, 400, 300);
        QTest::newRow("below the shorter left screen")
            << QRect(100, 900, 400, 300) << QRect(100, 440, 400, 300);
        QTest::newRow("larger than its screen shrinks to it")
            << QRect(50, 50, 1600, 1200) << QRect(0, 0, 1000, 740);
        QTest::newRow("off and larger")
            << QRect(9000, 9000, 3000, 3000) << QRect(1000, 0, 1280, 1024);
    }

    void framesArePlacedOnTheScreens() {
        QFETCH(QRect, frame);
        QFETCH(QRect, placed);
        const QList<QRect> areas{QRect(0, 0, 1000, 740), QRect(1000, 0, 1280, 1024)};
        QCOMPARE(FitOnScreens(frame, areas, areas[0]), placed);
    }

    // Bounds written by a run on a larger screen (or at 100 %) and read at 200 %: the main
    // window comes up on the screen with its title bar reachable, no larger than the screen.
    void savedBoundsComeBackOnScreen_data() {
        QTest::addColumn<QRect>("saved");
        QTest::newRow("off to the right") << QRect(3000, 200, 300, 200);
        QTest::newRow("off above and left") << QRect(-2500, -1800, 300, 200);
        QTest::newRow("larger than the screen") << QRect(0, 0, 4000, 3000);
        QTest::newRow("saved at 100 % on a large screen") << QRect(600, 400, 1000, 700);
    }

    void savedBoundsComeBackOnScreen() {
        QFETCH(QRect, saved);
        TQivTestEnv env;
        const QString section = QStringLiteral("1");
        SharedIni().WriteInteger(section, QStringLiteral("Left"), saved.left());
        SharedIni().WriteInteger(section, QStringLiteral("Top"), saved.top());
        SharedIni().WriteInteger(section, QStringLiteral("Width"), saved.width());
        SharedIni().WriteInteger(section, QStringLiteral("Height"), saved.height());
        TMainWindow main;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect bounds = main.geometry();
        QVERIFY2(screen.contains(bounds), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                         .arg(bounds.x())
                                                         .arg(bounds.y())
                                                         .arg(bounds.width())
                                                         .arg(bounds.height())
                                                         .arg(screen.width())
                                                         .arg(screen.height())));
        // Room is left above for the title bar the window manager adds.
        QVERIFY(bounds.top() > screen.top());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(screen.intersects(main.frameGeometry()));
    }

    // A window the user put partly beside the screen, and a maximized one, are left alone.
    void boundsOnTheScreenAndMaximizedStay() {
        TQivTestEnv env;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect partly(screen.width() - 150, 60, 200, 120);
        QWidget window;
        window.setGeometry(partly);
        KeepWindowOnScreen(&window);
        QCOMPARE(window.geometry(), partly);

        QWidget maximized;
        maximized.setGeometry(QRect(5000, 5000, 200, 120));
        maximized.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&maximized));
        KeepWindowOnScreen(&maximized);
        QVERIFY(maximized.isMaximized());
    }

    // The toolbar actions and every tab show the program's SVG drawings: scalable (no fixed
    // sizes), and a 32-pixel icon at 200 % is the drawing rendered at 64 pixels, not a small
    // picture scaled up.
    void toolbarAndTabIconsAreScalableDrawings() {
        TQivTestEnv env;
        const QString file = InventoryWithTabImages(env);
        QVERIFY(!file.isEmpty());
        TMainWindow main;
        QVERIFY(main.OpenInventoryFile(file));

        const auto drawing = [](const QString& name) {
            QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QSvgRenderer renderer(QStringLiteral(":/qiv/icons/%1.svg").arg(name));
            QPainter painter(&image);
            renderer.render(&painter);
            return image;
        };
        const auto check = [&](const QString& what, const QIcon& icon, const QString& name) {
            QVERIFY2(!icon.isNull(), qPrintable(what));
            QVERIFY2(icon.availableSizes().isEmpty(), qPrintable(what));
            const QPixmap pixmap = icon.pixmap(QSize(32, 32), 2.0);
            QCOMPARE(pixmap.size(), QSize(64, 64));
            QVERIFY2(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                         drawing(name),
                     qPrintable(what + QStringLiteral(" is not ") + name));
        };
        const QList<QPair<QAction*, const char*>> actions{
            {main.actFileNewDB, "file-new"},         {main.actFileOpenDB, "file-open"},
            {main.actHelpContents, "help-contents"}, {main.actRowAdd, "row-add"},
            {main.actRowDelete, "row-delete"},       {main.actRowDuplicate, "row-duplicate"},
            {main.actRowEdit, "row-edit"},           {main.actSetTblFilter, "items-filter"},
            {main.actTblRefresh, "table-refresh"},   {main.actTblSave, "table-save"},
        };
        for (const auto& [action, name] : actions)
            check(action->objectName(), action->icon(), QLatin1String(name));

        const QStringList tabIcons{"tab-items",     "tab-values",  "tab-images",
                                   "tab-documents", "tab-reports", "tab-info"};
        QCOMPARE(main.PageControl1->count(), tabIcons.size());
        for (int i = 0; i < tabIcons.size(); ++i)
            check(main.PageControl1->tabText(i), main.PageControl1->tabIcon(i), tabIcons[i]);

        // Without tab images the tabs show none.
        main.CloseInventory();
        QivPrefs.TabImagesShow = false;
        QVERIFY(main.OpenInventoryFile(file));
        QVERIFY(main.PageControl1->count() > 0);
        for (int i = 0; i < main.PageControl1->count(); ++i)
            QVERIFY(main.PageControl1->tabIcon(i).isNull());
    }

    // Every open puts up the tabs anew; their drawings are made once for the window and come
    // back on later opens still the program's scalable drawings.
    void tabIconsAreDrawnOnceForTheWindow() {
        TQivTestEnv env;
        const QString file = InventoryWithTabImages(env);
        QVERIFY(!file.isEmpty());
        TMainWindow main;
        QVERIFY(main.OpenInventoryFile(file));
        QList<qint64> firstIcons;
        for (int i = 0; i < main.PageControl1->count(); ++i)
            firstIcons << main.PageControl1->tabIcon(i).cacheKey();
        QCOMPARE(firstIcons.size(), 6);

        main.CloseInventory();
        QCOMPARE(main.PageControl1->count(), 0);
        QVERIFY(main.OpenInventoryFile(file));
        QCOMPARE(main.PageControl1->count(), firstIcons.size());
        for (int i = 0; i < firstIcons.size(); ++i) {
            const QIcon icon = main.PageControl1->tabIcon(i);
            QVERIFY2(icon.cacheKey() == firstIcons[i], qPrintable(main.PageControl1->tabText(i)));
            QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
        }
    }

    void iconsHaveDoubleSizeImages() {
        TQivTestEnv env;
        TMainWindow main;
        struct TIcon {
            QString Name;
            QIcon Icon;
            QSize Logical;
        };
        QList<TIcon> icons{{QStringLiteral("window"), main.windowIcon(), QSize(32, 32)}};
        for (QAction* action : main.findChildren<QAction*>())
            if (!action->icon().isNull())
                icons.append({action->objectName(), action->icon(), QSize(16, 16)});
        QVERIFY(icons.size() > 8);
        icons.append(
            {QStringLiteral("splash"), QIcon(TSplashScreen::SplashPicture()), QSize(256, 256)});
        // The program's own artwork, not a style's stand-in.
        QCOMPARE(main.windowIcon().pixmap(QSize(48, 48)).toImage(),
                 qiv::AppIcon().pixmap(QSize(48, 48)).toImage());
        for (const TIcon& icon : icons) {
            const QPixmap pixmap = icon.Icon.pixmap(icon.Logical);
            QVERIFY2(
                pixmap.size() == icon.Logical * 2,
                qPrintable(icon.Name +
                           QStringLiteral(": %1x%2").arg(pixmap.width()).arg(pixmap.height())));
        }
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
