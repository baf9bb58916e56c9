// At 200 % (QT_SCALE_FACTOR=2): the main window's stored bounds stay in 96-dpi units, and the
// program icon and the toolbar icons have images of their own at the doubled size, so they are
// drawn sharp rather than scaled up.
#include <QAction>
#include <QApplication>
#include <QtTest>

#include "common/TestHelpers.h"
#include "shell/SplashScreen.h"
#include "shell/IniFile.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "shell/MainWindow.h"

class TestHiDpi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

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
