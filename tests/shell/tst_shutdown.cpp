// A shutdown request (SIGTERM, SIGINT) that arrives while a page's handler waits in a box: the
// box is answered, the handler finishes, and only then does the page go with the window.
#include <QMessageBox>
#include <QtTest>

#include "common/TestHelpers.h"
#include "shell/CommandPage.h"
#include "shell/MainWindow.h"
#include "shell/PageRegistry.h"
#include "shell/Startup.h"

namespace {

QStringList g_events;

// A page whose save asks a real question, as the items page does before a reload.
class TAskingPage final : public TCommandPage {
public:
    using TCommandPage::TCommandPage;
    void SaveData() override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Verify"),
                        QStringLiteral("Save the changes?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        g_events << QStringLiteral("asking");
        box.exec();
        g_events << QStringLiteral("handler done");
    }
    void ReleaseChild() override {
        g_events << QStringLiteral("page released");
        TCommandPage::ReleaseChild();
    }
};

}  // namespace

class TestShutdown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shutdownWaitsForTheOpenBox() {
        TQivTestEnv env;
        RegisterPage(qivtab::Items, [](QWidget* owner, const TPageParams& params) {
            return new TAskingPage(owner, params);
        });
        TMainWindow w;
        RegisterFirstInstanceWindow(&w);
        w.show();
        env.Dialogs.FileAnswers << env.Path(QStringLiteral("Quit.db3"));
        w.actFileNewDB->trigger();
        QTimer::singleShot(50, [] { RequestShutdown(); });
        // Should the request leave the box open, the test answers it itself and the order shows.
        QTimer::singleShot(2000, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        w.ActiveChildForm()->FormDataSave();  // returns once the box was answered
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(g_events, (QStringList{"asking", "handler done", "page released"}));
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
