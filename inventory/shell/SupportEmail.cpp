/*
 * Composes a support message as one mailto string. The figures are gathered from the open
 * inventory, its folders and the machine at the moment of the call, then formatted line by line.
 * Text is encoded piece by piece while the line breaks are added already encoded, so the two must
 * stay separate.
 */
#include "shell/SupportEmail.h"

#include <sqlite3.h>

#include <QLocale>
#include <QUrl>

#include "platform/Platform.h"
#include "shell/CommonDialogs.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "storage/InventoryDatabase.h"

namespace {

QString Encoded(const QString& text) {
    // Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing; "a & b"
    // becomes "a%20%26%20b".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

QString GetEmailBodyC() {
    // Already encoded, so it is added outside Encoded, which would turn each % into %25 and show
    // the break as text.
    const QString br = QStringLiteral("%0D%0A");
    const QLocale locale = GroupingLocale();
    const QString file = CurrentInventoryFile();
    // The three sizes are kept as byte counts because the total further down adds them before
    // formatting; the formatted texts could not be summed.
    const quint64 fileSize = FileSize(file);
    const quint64 imagesSize = FolderSize(CurrentImagesFolder());
    const quint64 docsSize = FolderSize(CurrentDocsFolder());
    auto count = [&](qint64 n) { return locale.toString(n); };

    QString body;
    body += br + br + Encoded(QStringLiteral("QiV Version: ") + qiv::FileVersion) + br;
    body += br + Encoded(QStringLiteral("Current Inventory File: ") + file) + br;
    body += Encoded(QStringLiteral("Items in Inventory (Inventory File Size): ") +
                    count(CountItems(MainDB())) + QStringLiteral(" (") + ByteSizeText(fileSize) +
                    QStringLiteral(")")) +
            br;
    body += Encoded(QStringLiteral("Images in Inventory (Total Size of Image Files): ") +
                    count(CountImages(MainDB())) + QStringLiteral(" (") + ByteSizeText(imagesSize) +
                    QStringLiteral(")")) +
            br;
    body += Encoded(QStringLiteral("Documents in Inventory (Total Size of Document Files): ") +
                    count(CountDocuments(MainDB())) + QStringLiteral(" (") +
                    ByteSizeText(docsSize) + QStringLiteral(")")) +
            br;
    body += Encoded(QStringLiteral("Total Size of Inventory and Associated files: ") +
                    ByteSizeText(fileSize + imagesSize + docsSize)) +
            br + br;
    body +=
        Encoded(platform::SystemVersionLabel() + QLatin1Char(' ') + platform::SystemVersionText()) +
        br;
    body +=
        Encoded(QStringLiteral("SQLite Version: ") + QString::fromLatin1(sqlite3_libversion())) +
        br + br;
    body +=
        Encoded(QStringLiteral("Total (Accessible) Physical Memory: ") + TotalMemoryText()) + br;
    body += Encoded(QStringLiteral("Available Physical Memory: ") + AvailableMemoryText()) + br;
    // Megahertz to gigahertz with three decimals: 3400 gives 3.400, written with the locale's own
    // decimal separator.
    body += Encoded(QStringLiteral("CPU Speed: ") +
                    locale.toString(platform::CPUSpeedMHz() / 1000.0, 'f', 3) +
                    QStringLiteral(" GHz")) +
            br + br + br;
    return body;
}

QString SupportMailtoAddress() {
    // The body goes in as it stands, since a second encoding would damage its line breaks and
    // escapes.
    return QStringLiteral("mailto:") + QivPrefs.AppSupportEmail +
           QStringLiteral("?subject=QiV Support: &body=") + GetEmailBodyC();
}
