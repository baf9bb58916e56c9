/*
 * Turns a command line into one PDF or CSV file made from an inventory database. RunExportReport
 * sets up the application object and storage, then ExportReport parses the arguments, finds the
 * report and checks the output path and the inventory before a writer is called. Only after those
 * checks are the stored settings read, the filters built and the work data prepared, in that
 * order, because each step relies on what the one before it left behind. A failure returns a
 * non-zero code and leaves its reason in a string, which RunExportReport prints.
 */
#include "reports/ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "reports/ReportCatalogue.h"
#include "reports/ReportCsv.h"
#include "reports/ReportData.h"
#include "reports/ReportFilter.h"
#include "reports/ReportLayout.h"
#include "shell/AppIdentity.h"
#include "shell/IniFile.h"
#include "storage/InventoryDatabase.h"
#include "storage/OutputClash.h"
#include "storage/OutputTarget.h"

namespace {

const char* const Usage =
    "Usage: QIV --export-report NAME --output FILE [--format pdf|csv] [--force] INVENTORY.db3\n"
    "  NAME    a report's component name (for example frmReport030A) or its exact title\n"
    "  FILE    the PDF (or, with --format csv, the CSV) file to write; a QIV inventory is\n"
    "          never replaced, another SQLite database only with --force\n";

// The export reads the parameters of the first instance.
const QString ExportInstanceSection = QStringLiteral("1");

struct TExportArgs {
    QString Report;
    QString Output;
    QString Format = QStringLiteral("pdf");
    QString Inventory;
    bool Force = false;  // another program's database may be replaced
};

// Starts at index 1 because the first entry is the program itself. Options and the inventory may
// come in any order, and a repeated option replaces the earlier value. When the result is false,
// out may be partly filled and only error counts.
bool ParseArguments(const QStringList& args, TExportArgs& out, QString& error) {
    bool formatGiven = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the argument after the option and moves i onto it, so that the loop does not read
        // the value again as an option or as the inventory. An empty argument counts as a missing
        // value.
        auto value = [&](QString& target) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                error = a + QStringLiteral(" needs a value.");
                return false;
            }
            target = args.at(++i);
            return true;
        };
        if (a == QLatin1String("--export-report")) {
            if (!value(out.Report))
                return false;
        } else if (a == QLatin1String("--output")) {
            if (!value(out.Output))
                return false;
        } else if (a == QLatin1String("--format")) {
            if (!value(out.Format))
                return false;
            // Lower case lets "PDF" and "Csv" pass the exact comparisons further down.
            out.Format = out.Format.toLower();
            formatGiven = true;
        } else if (a == QLatin1String("--force")) {
            out.Force = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("Unknown option: ") + a;
            return false;
        } else if (out.Inventory.isEmpty()) {
            out.Inventory = a;
        } else {
            error = QStringLiteral("Only one inventory file can be given.");
            return false;
        }
    }
    if (out.Report.isEmpty() || out.Output.isEmpty() || out.Inventory.isEmpty()) {
        error = QStringLiteral("NAME, --output FILE and the inventory file are required.");
        return false;
    }
    // The file name decides only when --format is absent: "list.CSV" alone gives a CSV, while
    // "list.csv" with --format pdf stays a PDF.
    if (!formatGiven && out.Output.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        out.Format = QStringLiteral("csv");
    if (out.Format != QLatin1String("pdf") && out.Format != QLatin1String("csv")) {
        error = QStringLiteral("--format must be pdf or csv.");
        return false;
    }
    return true;
}

}  // namespace

// Works on the raw argv, so it can be called before an application object exists. It looks for the
// option at any position, not just the first.
bool IsExportReportCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-report") == 0)
            return true;
    return false;
}

// Returns 2 for a problem with the command line or the report name, with the usage text added, and
// 1 for whatever fails later. On success errors is left as it was.
int ExportReport(const QStringList& arguments, QString& errors) {
    TExportArgs args;
    QString error;
    if (!ParseArguments(arguments, args, error)) {
        errors = error + QLatin1Char('\n') + QString::fromLatin1(Usage);
        return 2;
    }
    TReport* report = FindReport(args.Report);
    if (report == nullptr) {
        errors = QStringLiteral("No report is named \"") + args.Report + QStringLiteral("\".\n") +
                 QString::fromLatin1(Usage);
        return 2;
    }
    // The absolute path serves the clash check, the open and the messages alike.
    const QString inventory = QFileInfo(args.Inventory).absoluteFilePath();
    const QString clash = OutputClash(args.Output, inventory, qiv::SettingsFile());
    if (!clash.isEmpty()) {
        errors = clash + QStringLiteral(" Nothing was written.");
        return 1;
    }
    // Another inventory, even one open in a running QIV, is never replaced by a report; another
    // program's database only when the user says so.
    const TOutputTarget target = InspectOutputTarget(args.Output);
    const QString refusal = OutputTargetRefusal(args.Output, target);
    if (!refusal.isEmpty()) {
        errors = refusal + QStringLiteral(" Nothing was written.");
        return 1;
    }
    // A refusal has already returned above, so --force cannot override one; it matters only for a
    // target of the Database kind.
    if (target.Kind == TOutputTargetKind::Database && !args.Force) {
        errors = QDir::toNativeSeparators(args.Output) +
                 QStringLiteral(
                     " is an SQLite database; give --force to replace it with the "
                     "report. Nothing was written.");
        return 1;
    }
    // Stays empty when the inventory is usable; otherwise it holds the end of the error sentence,
    // a plain full stop or a colon with the reason. The tests run from cheap to specific: the
    // version is read only from an existing file that was recognised as an inventory.
    QString why;
    try {
        if (!QFileInfo(inventory).isFile() || !IsInventoryFile(inventory) ||
            ReadInventoryVersion(inventory) != InventoryDBVersion)
            why = QStringLiteral(".");
    } catch (const std::exception& e) {
        // A damaged or locked file: say so instead of ending the program.
        why = QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    if (!why.isEmpty()) {
        errors = inventory + QStringLiteral(" is not a QIV inventory file of version ") +
                 InventoryDBVersion + why;
        return 1;
    }
    {
        // The block ends the settings object's life before the database is opened. The settings go
        // into the report itself, where the filter step finds them in Params.
        const TIniFile ini(qiv::SettingsFile());
        report->ReadSettings(ini, ExportInstanceSection);
    }
    TSQLite3Database db;
    try {
        // Read only: the work tables are temp tables, everything else stays untouched.
        db.OpenReadOnly(inventory);
        // The lists come first because the filters take their IDs and codes from them, and the
        // filters must stand in Params before the data is prepared.
        LoadReferenceLists(&db);
        BuildFiltersFromLists(report->Params);
        if (args.Format == QLatin1String("csv")) {
            PrepareReportData(&db, *report, TReportUse::Rows);
            if (!WriteWorkTableCsv(&db, WorkTableName(0), args.Output, &error)) {
                errors = args.Output + QStringLiteral(": ") + error;
                return 1;
            }
        } else {
            PrepareReportData(&db, *report);
            if (!WriteReportPdf(&db, *report, args.Output, &error)) {
                errors = args.Output + QStringLiteral(": ") + error;
                return 1;
            }
        }
    } catch (const std::exception& e) {
        // The writers report failure by returning false with a text in error; what the database
        // steps throw ends here, so both ways lead to result 1.
        errors = QString::fromUtf8(e.what());
        return 1;
    }
    return 0;
}

// The platform variable has to be set before the QGuiApplication is constructed, which reads it; a
// value the user has set is kept. The database is a local of ExportReport, so it is destroyed
// before ShutdownStorage runs.
int RunExportReport(int argc, char** argv) {
    // No window is ever shown: the offscreen platform works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(qiv::ProductName);
    qiv::InitAppPaths();
    InitStorage();
    QString errors;
    const int result = ExportReport(QGuiApplication::arguments(), errors);
    ShutdownStorage();
    if (result != 0)
        std::fprintf(stderr, "%s\n", errors.trimmed().toLocal8Bit().constData());
    return result;
}
