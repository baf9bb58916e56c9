#include "reports/ReportCsv.h"

#include <sqlite3.h>

#include <QSaveFile>
#include <memory>

#include "storage/SQLite3Database.h"

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool WriteWorkTableCsv(TSQLite3Database* db, const QString& table, const QString& fileName,
                       QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString name = table;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    std::unique_ptr<TSQLite3Statement> s(
        db->Prepare(QStringLiteral("SELECT * FROM \"") + name + QStringLiteral("\";")));
    const int count = s->ColumnCount();
    QStringList fields;
    for (int c = 0; c < count; ++c)
        fields << CsvField(QString::fromUtf8(sqlite3_column_name(s->Handle(), c)));
    file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    while (s->Step() == SQLITE_ROW) {
        fields.clear();
        for (int c = 0; c < count; ++c) {
            const int type = sqlite3_column_type(s->Handle(), c);
            if (type == SQLITE_NULL || type == SQLITE_BLOB)
                fields << QString();
            else if (type == SQLITE_FLOAT)
                fields << QString::number(s->ColumnDouble(c), 'g', 15);
            else
                fields << CsvField(s->ColumnText(c));
        }
        file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
