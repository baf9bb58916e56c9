#pragma once
// Running File > Import Items from CSV... in a test: the file given to the open dialog, the
// import dialog's preview read and then acted on through its widgets.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>

#include "ItemsTestKit.h"
#include "items/ImportItemsDialog.h"

namespace importtest {

using namespace itemstest;

inline void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct TSeen {
    bool Ran = false;
    QStringList Headers;
    QList<QStringList> Rows;
    QString Summary;
    QString Problems;
    bool ImportEnabled = false;
};

// Runs File > Import Items from CSV... on file; act gets the dialog after its preview was read.
inline TSeen RunImport(TItemsWindow& w, const QString& file,
                       const std::function<void(TImportItemsDialog*)>& act) {
    TSeen seen;
    w.Env.Dialogs.FileAnswers << file;
    TModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<TImportItemsDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen.Ran = true;
        auto* grid = Child<QTableWidget>(dialog, "grdPreview");
        for (int c = 0; c < grid->columnCount(); ++c)
            seen.Headers << grid->horizontalHeaderItem(c)->text();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c)
                row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            seen.Rows << row;
        }
        seen.Summary = Child<QLabel>(dialog, "lblSummary")->text();
        seen.Problems = Child<QPlainTextEdit>(dialog, "mmoProblems")->toPlainText();
        seen.ImportEnabled = Child<QPushButton>(dialog, "btnImport")->isEnabled();
        act(dialog);
        if (dialog->isVisible())
            Child<QPushButton>(dialog, "btnCancel")->click();
    });
    w.Main->findChild<QAction*>(QStringLiteral("actFileImportItems"))->trigger();
    return seen;
}

inline void ClickImport(TImportItemsDialog* dialog) {
    Child<QPushButton>(dialog, "btnImport")->click();
}

inline QString Fixture(const char* name) {
    return QStringLiteral(QIV_FIXTURES_DIR "/import/") + QLatin1String(name);
}

}  // namespace importtest
