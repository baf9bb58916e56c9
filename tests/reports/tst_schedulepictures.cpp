// A phone photo on the insurance schedule: the exported schedule of the real program reads an
// item's HEIC copy (the row has no thumbnail to fall back on) and prints it upright in its
// colours; a copy that is no picture prints none.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "common/PhonePictures.h"
#include "common/TestHelpers.h"
#include "items/ItemsTestKit.h"

using namespace itemstest;

namespace {

// The pictures pdfimages finds in the PDF, written as PNG files into folder.
QStringList PdfPictures(const QString& pdf, const QString& folder) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"),
            {QStringLiteral("-png"), pdf, folder + QStringLiteral("/pic")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("pdfimages failed")};
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("pic*.png")}, QDir::Files))
        files << QDir(folder).filePath(name);
    return files;
}

}  // namespace

class TestSchedulePictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aHeicCopyPrintsOnTheSchedule_data() {
        QTest::addColumn<bool>("heic");
        QTest::newRow("a HEIC photo") << true;
        QTest::newRow("no picture named .heic") << false;
    }

    void aHeicCopyPrintsOnTheSchedule() {
        QFETCH(bool, heic);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty(),
                 "pdfimages (poppler-utils) is needed");
        TQivTestEnv env;
        const QString file = MakeInventory(
            env.Path(QStringLiteral("Home.db3")),
            QStringLiteral("INSERT INTO tblITEMS (ID, DESCR) VALUES (1, 'Reading lamp');"
                           "INSERT INTO tblIMAGES (ID, ITEM_ID, DATE, DESCR, ORIG_FILENAME, "
                           "IMG_FILENAME) VALUES (1, 1, 2459000.5, 'front', 'IMG_0042.HEIC', "
                           "'ITM1-IMG1.HEIC');"));
        QVERIFY(!file.isEmpty());
        QVERIFY(QDir().mkpath(env.Path(QStringLiteral("HomeImages"))));
        const QString copy = env.Path(QStringLiteral("HomeImages/ITM1-IMG1.HEIC"));
        if (heic)
            QVERIFY2(WriteHeic(HalvesPicture(400, 200), copy),
                     "heif-enc (libheif-examples) is needed");
        else
            WriteTextFile(copy, "not a picture");
        const QString pdf = env.Path(QStringLiteral("schedule.pdf"));
        const TQivRun run =
            RunQivWithoutDisplay({QStringLiteral("--export-report"), QStringLiteral("frmReport071"),
                                  QStringLiteral("--output"), pdf, file},
                                 env.SettingsFile());
        QVERIFY2(run.Code == 0, run.Err.constData());
        QVERIFY(QDir().mkpath(env.Path(QStringLiteral("pictures"))));
        const QStringList pictures = PdfPictures(pdf, env.Path(QStringLiteral("pictures")));
        if (!heic) {
            QVERIFY2(pictures.isEmpty(), qPrintable(pictures.join(QLatin1Char(' '))));
            return;
        }
        QCOMPARE(pictures.size(), 1);
        const QImage printed(pictures.first());
        // Wider than high, red on the left and blue on the right: upright and unmirrored.
        QVERIFY2(printed.width() > printed.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height())));
        const QRgb left = printed.pixel(printed.width() / 4, printed.height() / 2);
        const QRgb right = printed.pixel(3 * printed.width() / 4, printed.height() / 2);
        QVERIFY(qRed(left) > 180 && qBlue(left) < 80);
        QVERIFY(qBlue(right) > 180 && qRed(right) < 80);
    }
};

QTEST_MAIN(TestSchedulePictures)
#include "tst_schedulepictures.moc"
