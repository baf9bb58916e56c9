// A Qt without the svg icon engine plugin (a packager who left it out): the toolbar and tab
// icons are still there, drawn from their SVG files by the program itself, at 100 % and 200 %.
#include <QAction>
#include <QApplication>
#include <QtTest>

#include "common/TestHelpers.h"
#include "shell/MainWindow.h"

class TestIconFallback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconsAreDrawnWithoutTheIconEngine() {
        // No plugin can be found: QIcon alone cannot read an SVG file now.
        QVERIFY(QIcon(QStringLiteral(":/qiv/icons/row-add.svg")).pixmap(QSize(16, 16)).isNull());
        TQivTestEnv env;
        TMainWindow main;
        for (QAction* action :
             {main.actFileNewDB, main.actFileOpenDB, main.actHelpContents, main.actRowAdd,
              main.actRowDelete, main.actRowDuplicate, main.actRowEdit, main.actSetTblFilter,
              main.actTblRefresh, main.actTblSave}) {
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = action->icon()
                                         .pixmap(QSize(16, 16), ratio)
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32);
                QCOMPARE(image.size(), QSize(16, 16) * ratio);
                // Something is drawn: not every pixel is transparent.
                int drawn = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
                QVERIFY2(drawn > image.width(), qPrintable(action->objectName()));
            }
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Plugins already loaded (the platform) stay; none is found from here on.
    QCoreApplication::setLibraryPaths({});
    TestIconFallback test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconfallback.moc"
