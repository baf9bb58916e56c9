#pragma once
// The window's numbered messages: one custom event type carrying (message, word, long), posted
// to the window so that each step runs from the event loop, in order.
#include <QEvent>

namespace uplmsg {
constexpr int WM_APP = 0x8000;
constexpr int UM_START = WM_APP + 800;
constexpr int UM_CHECK_UPDATES = WM_APP + 801;
constexpr int UM_DOWNLOAD = WM_APP + 802;
constexpr int UM_INSTALL = WM_APP + 803;
constexpr int UM_WORK_BEGIN = WM_APP + 805;
constexpr int UM_WORK = WM_APP + 806;
constexpr int UM_WORK_END = WM_APP + 807;

// Transfer direction carried in the word of the progress messages.
constexpr int WorkReceive = 0;
constexpr int WorkSend = 1;
}  // namespace uplmsg

class QObject;

class TUplatchMessage final : public QEvent {
public:
    // The long is 64-bit so that sizes of installers over 2 GB travel whole.
    TUplatchMessage(int msg, int wParam = 0, qint64 lParam = 0);
    static QEvent::Type EventType();

    int Msg;
    int WParam;
    qint64 LParam;
};

void PostUplatchMessage(QObject* receiver, int msg, int wParam = 0, qint64 lParam = 0);
