#include "reports/ReportList.h"

#include <cstdio>
#include <cstring>

#include "reports/ReportCatalogue.h"

bool IsListReportsCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--list-reports") == 0)
            return true;
    return false;
}

QString ReportListText() {
    QString text;
    for (const TReport& report : ReportCatalogue())
        text += report.Name() + QLatin1Char('\t') + report.Title() + QLatin1Char('\n');
    return text;
}

int RunListReports() {
    const QByteArray text = ReportListText().toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
