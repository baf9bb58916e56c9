// The download without any window, against a real server on 127.0.0.1: what a server may not
// do to it. It takes no more than the declared size, however the server announces it; a drip
// of bytes does not hold it open; a known size has a deadline. And the probe says what the
// server answered.
#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "TestHttpServer.h"
#include "UplatchDownload.h"
#include "UplatchProbe.h"

namespace {

// The results are copied out here because the download object is gone by the time a test looks at
// them. The defaults stand for a run that never finished: Kind is Other, so it cannot pass for a
// success.
struct TOutcome {
    TTransferFailure::TKind Kind = TTransferFailure::Other;
    qint64 Received = 0;
    QByteArray Digest;
    bool HasFile = false;
    QStringList LeftInFolder;
};

// Runs one download to its end in a fresh folder, with the event loop turning inside wait. The
// path comes with its leading slash, as the route is registered, and loses it here because BaseUrl
// already ends in one.
TOutcome Download(TTestHttpServer& server, const QString& path, qint64 maxBytes,
                  const TTransferSettings& settings = {}) {
    QTemporaryDir folder;
    QNetworkAccessManager http;
    PrepareHttpClient(&http);
    TOutcome outcome;
    {
        // The inner block destroys the download before the folder is listed, so a partial file
        // that outlives its owner shows up in LeftInFolder.
        TFileDownload download(&http, server.BaseUrl() + path.mid(1), folder.path(), settings,
                               maxBytes, nullptr);
        QSignalSpy finished(&download, &TFileDownload::Finished);
        download.Start();
        // wait counts only signals that arrive while it runs, so Finished has to come from the
        // event loop and not from within Start. After two minutes the default outcome goes back,
        // and the comparison of Kind fails.
        if (!finished.wait(120000))
            return outcome;
        outcome.Kind = download.Failure().Kind;
        outcome.Received = download.BytesReceived();
        outcome.Digest = download.Digest();
        outcome.HasFile = download.TakeFile() != nullptr;
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot is also found.
    outcome.LeftInFolder = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    return outcome;
}

}  // namespace

// Each test sets up its own server, so the connection and byte counts it reads are not mixed with
// those of another test.
class TestUplatchTransfer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void completeDownloadIsHashed() {
        TTestHttpServer server;
        QVERIFY(server.Start());
        // The body is 307203 bytes: nine chunks of 32 KiB and a rest of 12291, so the digest has
        // to be right over many pieces, including a short last one.
        const QByteArray body = QByteArray(300 * 1024, 'q') + "end";
        TTestRoute route;
        route.Body = body;
        route.ChunkSize = 32 * 1024;
        route.IntervalMs = 1;
        server.SetRoute(QStringLiteral("/setup.sh"), route);
        // The limit equals the body size exactly, which shows that the bound is inclusive.
        const TOutcome got = Download(server, QStringLiteral("/setup.sh"), body.size());
        QCOMPARE(got.Kind, TTransferFailure::None);
        QVERIFY(got.HasFile);
        QCOMPARE(got.Received, body.size());
        QCOMPARE(got.Digest, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    }

    // The declared size is the bound: an endless answer is cut just past it, announced or not.
    void noMoreThanTheDeclaredSize_data() {
        QTest::addColumn<bool>("sendLength");
        // Without a length, only counting the bytes as they arrive can reveal that the answer is
        // too long.
        QTest::newRow("endless, no length") << false;
        QTest::newRow("length above the size") << true;
    }
    void noMoreThanTheDeclaredSize() {
        QFETCH(bool, sendLength);
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute endless;
        // The LL suffix keeps the product in 64 bits; 4 GiB does not fit in an int.
        endless.GeneratedSize = 4LL * 1024 * 1024 * 1024;
        endless.SendLength = sendLength;
        endless.ChunkSize = 256 * 1024;
        endless.IntervalMs = 1;
        server.SetRoute(QStringLiteral("/setup.sh"), endless);
        // One chunk of 256 KiB is already four times this size, so the bound is crossed at the
        // very start of the body.
        constexpr qint64 declared = 64 * 1024;
        const TOutcome got = Download(server, QStringLiteral("/setup.sh"), declared);
        QCOMPARE(got.Kind, TTransferFailure::TooLarge);
        QVERIFY(!got.HasFile);
        // One byte over is allowed, since it takes that byte to prove that the body is longer than
        // declared.
        QVERIFY(got.Received <= declared + 1);
        QCOMPARE(got.LeftInFolder, QStringList());
        // The server learns of the closed connection through the event loop, so the count is
        // polled and not read once.
        QTRY_COMPARE(server.OpenConnections(), 0);
        // The server may have sent far more than the client took, as socket buffers lie between
        // them. The bound is therefore loose, yet only 1/64 of the 4 GiB on offer.
        QVERIFY2(server.BodyBytesSent() < 64 * 1024 * 1024,
                 qPrintable(QString::number(server.BodyBytesSent())));
    }

    // A byte now and then resets any idle timer; the window rule still ends it.
    void dripIsStopped() {
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute drip;
        drip.GeneratedSize = 100000;
        drip.ChunkSize = 1;
        drip.IntervalMs = 40;
        server.SetRoute(QStringLiteral("/setup.sh"), drip);
        TTransferSettings settings;
        settings.StallTimeoutMs = 600000;  // the network layer's idle time-out never fires
        // At one byte every 40 ms, a window of 400 ms sees about 10 bytes, far below the 256 asked
        // for. The whole body would take over an hour.
        settings.StallWindowMs = 400;
        settings.StallMinBytes = 256;
        const TOutcome got = Download(server, QStringLiteral("/setup.sh"), 100000, settings);
        QCOMPARE(got.Kind, TTransferFailure::Stalled);
        QVERIFY(!got.HasFile);
        QCOMPARE(got.LeftInFolder, QStringList());
        QTRY_COMPARE(server.OpenConnections(), 0);
    }

    // Fast enough for the window rule, but far too slow for its size.
    void deadlineScalesWithTheSize() {
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute slow;
        // At 512 bytes every 10 ms this body needs more than 200 seconds, so the deadline is sure
        // to come first.
        slow.GeneratedSize = 10 * 1024 * 1024;
        slow.ChunkSize = 512;
        slow.IntervalMs = 10;
        server.SetRoute(QStringLiteral("/setup.sh"), slow);
        TTransferSettings settings;
        // A single byte satisfies the window rule, so the failure cannot be Stalled.
        settings.StallMinBytes = 1;
        settings.DeadlineBaseMs = 300;
        // At 1 GiB per second, 10 MiB would take about 10 ms, so the deadline stays close to its
        // base of 300 ms.
        settings.DeadlineMinBytesPerSecond = 1024 * 1024 * 1024;
        const TOutcome got =
            Download(server, QStringLiteral("/setup.sh"), slow.GeneratedSize, settings);
        QCOMPARE(got.Kind, TTransferFailure::Deadline);
        QVERIFY(got.Received < slow.GeneratedSize);
        QCOMPARE(got.LeftInFolder, QStringList());
        QCOMPARE(settings.DeadlineMs(0), qint64(300));
        // For the defaults only the order is checked, not the values, so they can be tuned without
        // touching this test.
        TTransferSettings defaults;
        QVERIFY(defaults.DeadlineMs(100LL * 1024 * 1024) > defaults.DeadlineMs(1024 * 1024));
    }

    void probeTellsWhatHappened_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("kind");
        // The kind travels as an int, which a test column takes without the enum being registered
        // as a meta type.
        QTest::newRow("200") << 200 << QByteArray() << int(TTransferFailure::None);
        QTest::newRow("404") << 404 << QByteArray() << int(TTransferFailure::HttpStatus);
        QTest::newRow("500") << 500 << QByteArray() << int(TTransferFailure::HttpStatus);
        // The probe has to report the redirect with its target, not follow it.
        QTest::newRow("redirect") << 301 << QByteArray("https://elsewhere.example/")
                                  << int(TTransferFailure::Redirect);
    }
    void probeTellsWhatHappened() {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(int, kind);
        TTestHttpServer server;
        QVERIFY(server.Start());
        TTestRoute route;
        route.Status = status;
        route.Location = location;
        server.SetRoute(QStringLiteral("/u.ini"), route);
        QNetworkAccessManager http;
        PrepareHttpClient(&http);
        TConnectivityProbe probe(&http, server.BaseUrl() + QStringLiteral("u.ini"), {}, nullptr);
        QSignalSpy finished(&probe, &TConnectivityProbe::Finished);
        probe.Start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(int(probe.Failure().Kind), kind);
        // Status and Location are compared only for the kind of failure they belong to; for 200
        // the kind alone counts.
        if (kind == int(TTransferFailure::HttpStatus))
            QCOMPARE(probe.Failure().Status, status);
        if (kind == int(TTransferFailure::Redirect))
            QCOMPARE(probe.Failure().Location, QString::fromLatin1(location));
    }
};

// The guiless main gives the tests an event loop for the network without needing a display.
QTEST_GUILESS_MAIN(TestUplatchTransfer)
#include "tst_uplatch_transfer.moc"
