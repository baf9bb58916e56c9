/*
 * Decides whether the update checker has an address by reading its configuration as name=value
 * lines. The whole file is read on each call, so a changed file counts at once.
 */
#include "shell/UpdateAddress.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "shell/AppIdentity.h"

namespace {

// The value of the first line named name (any case); empty when there is none.
QString ConfigValue(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        // Splits at the first '=' only, so "a=b=c" gives the name a and the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = line.left(eq).trimmed();
        // A byte order mark before the first name would otherwise make the comparison fail.
        if (key.startsWith(QChar(0xFEFF)))
            key = key.mid(1).trimmed();
        // The search ends here even when the value is empty, so a later line of the same name is
        // not consulted.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

}  // namespace

QString UpdateCheckerConfigFile() {
    // Only the last suffix is replaced: "a.b.exe" leads to "a.b.dat".
    const QFileInfo program(qiv::UplatchProgram());
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
           QStringLiteral(".dat");
}

bool UpdateAddressSet(const QString& configFile) {
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "\r\n" stands first so that the pair counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(lineBreak);
    return !ConfigValue(lines, QStringLiteral("UplatchInfoURLPath")).isEmpty() &&
           !ConfigValue(lines, QStringLiteral("UplatchInfoURLName")).isEmpty();
}
