#pragma once
// Numbered messages that pages, hosts and the main window post to each other, and the tag
// that actions, menu items and buttons carry so commands can be found by number.
#include <QEvent>
#include <QString>

class QObject;

namespace qivmsg {
// Understood by every page.
constexpr int EnableControls = 2120;
constexpr int FormPrint = 2145;
constexpr int FormPrintPreview = 2146;
constexpr int FormDataCpyToClpbrd = 2147;
constexpr int FormDataSave = 2149;
constexpr int FormDataSaveAs = 2150;
constexpr int NeedsInitialize = 2231;
constexpr int NeedsContents = 2232;
constexpr int NeedsRecalc = 2233;
constexpr int NeedsDisplay = 2234;
constexpr int TabSetEnable = 2252;
constexpr int TabSetVisible = 2253;
constexpr int UpdateMenu = 2294;
// Row and table commands the main window's actions post to the active page.
constexpr int RowAdd = 2221;
constexpr int RowDelete = 2222;
constexpr int RowDuplicate = 2223;
constexpr int RowEdit = 2224;
constexpr int SetFilter = 2236;
constexpr int Refresh = 2254;
constexpr int Save = 2255;
// Understood by every host.
constexpr int EnableTabs = 2122;
constexpr int ExecuteByTag = 2187;
constexpr int EnableByTag = 2188;
constexpr int ShowByTag = 2189;
constexpr int ProgressPosition = 2212;
constexpr int ProgressMax = 2213;
constexpr int ProgressMin = 2214;
constexpr int ProgressVisible = 2215;
constexpr int StatusProgressPanel = 2237;
constexpr int StatusCaption = 2240;
constexpr int StatusVisible = 2241;
constexpr int UpdateActiveChild = 2284;
constexpr int UpdateCaption = 2293;
// Understood by dialog hosts.
constexpr int CancelEnable = 2060;
constexpr int OkEnable = 2061;
constexpr int ResetEnable = 2062;
// Understood by the main window.
constexpr int CloseCurrentTab = 2131;
}  // namespace qivmsg

// A posted message: number, two parameters and, for the caption message, its text.
class TPageMessage final : public QEvent {
public:
    TPageMessage(int msg, quintptr wParam, qintptr lParam, const QString& text = QString());
    static QEvent::Type EventType();

    int Msg;
    quintptr WParam;
    qintptr LParam;
    QString Text;
    qintptr Result = 0;  // 1 when handled ("done")
};

// Queues the message for the target's event loop.
void PostQivMessage(QObject* target, int msg, quintptr wParam = 0, qintptr lParam = 0,
                    const QString& text = QString());
// Delivers at once and returns the message's result.
qintptr SendQivMessage(QObject* target, int msg, quintptr wParam = 0, qintptr lParam = 0,
                       const QString& text = QString());

// Tag and help context kept on actions, menu items, buttons, sheets and pages.
int TagOf(const QObject* object);
void SetTag(QObject* object, int tag);
int HelpContextOf(const QObject* object);
void SetHelpContext(QObject* object, int context);
