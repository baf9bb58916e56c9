/*
 * Fills a read-only two-column grid with labels and live facts on the program, the open inventory,
 * the system and memory. Text is not stored in the grid: it asks through a callback, and the
 * cell's row number is turned into an enum value that selects the label or the computed value.
 * Setup sizes the grid first and then marks it as needing display, so the later layout step can
 * fit columns and rows. Errors raised while computing a value stop at the callback, which gives an
 * empty cell instead.
 */
#include "shell/InfoPage.h"

#include <sqlite3.h>

#include <QVBoxLayout>

#include "controls/DataGrid.h"
#include "platform/Platform.h"
#include "shell/AppIdentity.h"
#include "shell/CommandTags.h"
#include "shell/CommonDialogs.h"
#include "shell/GridPreferences.h"
#include "storage/InventoryDatabase.h"

namespace {

// The order here is the order on screen: data row 1 shows value 0, row 5 shows irItems (4). A new
// entry therefore moves the rows below it, and irCount must stay last because it gives the number
// of data rows, now 16.
enum TInfoRow {
    irVersion,
    irBlank1,
    irFile,
    irBlank2,
    irItems,
    irImages,
    irDocuments,
    irTotal,
    irBlank3,
    irSystem,
    irKernel,
    irCPU,
    irSQLite,
    irBlank4,
    irTotalMemory,
    irAvailableMemory,
    irCount
};

// "1,234 (12.50 KB)": the count with the user's separators, then the size.
QString CountAndSize(qint64 count, quint64 bytes) {
    return GroupingLocale().toString(count) + QStringLiteral(" (") + ByteSizeText(bytes) +
           QStringLiteral(")");
}

QString ProgramVersion() {
    const QString file = qiv::ProgramFile();
    // The version is read from the program file itself; the built-in constant serves only when
    // that gives nothing.
    QString version = platform::VersionValue(file, QStringLiteral("FileVersion"));
    if (version.isEmpty())
        version = qiv::FileVersion;
    return version + platform::ExeBitnessText(file);
}

QString SystemText() {
    QString os = platform::OSNameText();
    if (os.isEmpty())
        os = platform::SystemVersionText();
    return os +
           (platform::Is64BitSystem() ? QStringLiteral(" [64 Bit]") : QStringLiteral(" [32 Bit]"));
}

QString CPUText() {
    const QString model = platform::CPUModelText();
    const int mhz = platform::CPUSpeedMHz();
    // A speed of zero or less counts as unknown, so the model stands alone, and the text is empty
    // if that is missing too. With a model "X" and 3200 the result is "X, 3,200 MHz" where the
    // locale groups with commas.
    if (mhz <= 0)
        return model;
    const QString clock = GroupingLocale().toString(mhz) + QStringLiteral(" MHz");
    return model.isEmpty() ? clock : model + QStringLiteral(", ") + clock;
}

}  // namespace

TInfoPage::TInfoPage(QWidget* owner, const TPageParams& params) : TCommandPage(owner, params) {
    setObjectName(QStringLiteral("PgAppInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid1 = new TDataGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    layout->addWidget(Grid1);
    // Set before FormCreate runs, so the text source is in place before the grid gets its rows and
    // is laid out.
    Grid1->OnGetTextData = [this](TDataGrid*, int col, int row, QString& text, bool) {
        Grid1GetTextData(col, row, text);
    };
    FormCreate();
}

TInfoPage::~TInfoPage() = default;

int TInfoPage::InfoRowCount() {
    return irCount;
}

void TInfoPage::FormCreate() {
    Grid1->SetFixedCols(0);
    Grid1->SetColCount(2);
    Grid1->SetFixedRows(1);
    // One fixed heading row plus the data rows, 17 in all; CellText subtracts the same one.
    Grid1->SetRowCount(1 + irCount);
    Grid1->SetOption(goEditing, false);
    NoUnsavedChanges = true;
    // Must be set before RefreshDisplay below; UpdateFormDisplay clears it once the layout is
    // done.
    NeedsDisplay = true;
    UpdateForm();
    RefreshDisplay();
}

QWidget* TInfoPage::MainControl() {
    return Grid1;
}

QString TInfoPage::CellText(int col, int row) {
    // Row 0 is the heading and becomes -1, which the range check turns into an empty text. The
    // check also keeps the cast to TInfoRow within the enum.
    const int info = row - 1;
    if (info < 0 || info >= irCount || col < 0 || col > 1)
        return QString();
    const bool label = col == 0;
    TSQLite3Database* db = MainDB();
    switch (TInfoRow(info)) {
        case irVersion:
            return label ? QStringLiteral("QiV Version:") : ProgramVersion();
        case irFile:
            return label ? QStringLiteral("Current Inventory File:") : CurrentInventoryFile();
        case irItems:
            return label ? QStringLiteral("Items in Inventory (Inventory File Size):")
                         : CountAndSize(CountItems(db), FileSize(CurrentInventoryFile()));
        case irImages:
            return label ? QStringLiteral("Images in Inventory (Total Size of Image Files):")
                         : CountAndSize(CountImages(db), FolderSize(CurrentImagesFolder()));
        case irDocuments:
            return label ? QStringLiteral("Documents in Inventory (Total Size of Document Files):")
                         : CountAndSize(CountDocuments(db), FolderSize(CurrentDocsFolder()));
        case irTotal:
            // Adds the inventory file and both folders directly, without a database count, so it
            // matches the sizes in the three rows above as long as the files do not change between
            // paints.
            return label ? QStringLiteral("Total Size of Inventory & Associated files:")
                         : ByteSizeText(FileSize(CurrentInventoryFile()) +
                                        FolderSize(CurrentImagesFolder()) +
                                        FolderSize(CurrentDocsFolder()));
        case irSystem:
            return label ? platform::SystemVersionLabel() : SystemText();
        case irKernel:
            return label ? QStringLiteral("Kernel Version:") : platform::KernelVersionText();
        case irCPU:
            return label ? QStringLiteral("CPU:") : CPUText();
        case irSQLite:
            return label ? QStringLiteral("SQLite Version:")
                         : QString::fromLatin1(sqlite3_libversion()) +
                               platform::ExeBitnessText(platform::SQLiteLibraryFile());
        case irTotalMemory:
            return label ? QStringLiteral("Total (Accessible) Physical Memory:")
                         : TotalMemoryText();
        case irAvailableMemory:
            return label ? QStringLiteral("Available Physical Memory:") : AvailableMemoryText();
        // Blank rows fall through to the empty text. They are listed instead of a default, so a
        // compiler that checks enum switches can report a new row that has no case.
        case irBlank1:
        case irBlank2:
        case irBlank3:
        case irBlank4:
        case irCount:
            break;
    }
    return QString();
}

void TInfoPage::Grid1GetTextData(int col, int row, QString& text) {
    try {
        text = CellText(col, row);
    } catch (const std::exception&) {
        // A count that cannot be read (the file went away) shows nothing rather than stop
        // the painting.
        text.clear();
    }
}

void TInfoPage::UpdateFormDisplay() {
    ApplyGridPreferences(Grid1);
    Grid1->AutoSizeCol(0);
    Grid1->AutoSizeCol(1);
    Grid1->AutoSizeRows();
    // Column 0 of row 1, the first cell below the heading.
    Grid1->FocusCell(0, 1);
    Grid1->InvalidateGrid();
    NeedsDisplay = false;
}

void TInfoPage::UpdateMenu() {
    ShowCommand(commandtag::RowEdit, false);
}

void TInfoPage::resizeEvent(QResizeEvent* event) {
    TCommandPage::resizeEvent(event);
    RefreshDisplay();
}
