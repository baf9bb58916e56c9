/*
 * Turns numbered messages, which arrive as Qt events, into calls of the page's own methods and
 * changes of its flags. Events of the page message type go from event() to QivMessage(), and the
 * rest go on to TPage. The free functions at the end work the other way, from a page to the main
 * window, either posted or delivered directly.
 */
#include "shell/MessagePage.h"

#include <QCoreApplication>

#include "shell/PageHostBase.h"
#include "shell/TabbedPageHost.h"
#include "shell/PageMessages.h"

bool TMessagePage::event(QEvent* event) {
    if (event->type() == TPageMessage::EventType()) {
        // The type test makes this cast valid. The event counts as handled even if QivMessage()
        // has no case for its number.
        QivMessage(*static_cast<TPageMessage*>(event));
        return true;
    }
    return TPage::event(event);
}

void TMessagePage::QivMessage(TPageMessage& m) {
    switch (m.Msg) {
        case qivmsg::EnableControls:
            this->EnableControls();
            m.Result = 1;
            break;
        case qivmsg::FormPrint:
            this->FormPrint();
            m.Result = 1;
            break;
        case qivmsg::FormPrintPreview:
            this->FormPrintPreview();
            // This call also runs pending events, so other handlers may run before Result is set.
            PostToMainWindow(qivmsg::UpdateMenu);
            m.Result = 1;
            break;
        case qivmsg::FormDataCpyToClpbrd:
            this->FormDataCpyToClpbrd();
            m.Result = 1;
            break;
        case qivmsg::FormDataSave:
            // Result stays as the sender set it, here and in the save-as case. If the save throws,
            // the menu update is skipped.
            this->FormDataSave();
            PostToMainWindow(qivmsg::UpdateMenu);
            break;
        case qivmsg::FormDataSaveAs:
            this->FormDataSaveAs();
            PostToMainWindow(qivmsg::UpdateMenu);
            break;
        case qivmsg::NeedsInitialize:
            NeedsInitialize = m.LParam != 0;
            m.Result = 1;
            break;
        case qivmsg::NeedsContents:
            NeedsContents = m.LParam != 0;
            m.Result = 1;
            break;
        case qivmsg::NeedsRecalc:
            NeedsRecalc = m.LParam != 0;
            break;
        case qivmsg::NeedsDisplay:
            NeedsDisplay = m.LParam != 0;
            break;
        case qivmsg::TabSetEnable:
            // A page without a sheet ignores the request but still answers 1.
            if (TPageSheet* sheet = Sheet())
                sheet->SetTabEnabled(m.LParam != 0);
            m.Result = 1;
            break;
        case qivmsg::TabSetVisible:
            if (TPageSheet* sheet = Sheet())
                sheet->SetTabVisible(m.LParam != 0);
            m.Result = 1;
            break;
        case qivmsg::UpdateMenu:
            this->UpdateMenu();
            m.Result = 1;
            break;
        default:
            break;
    }
}

void PostToMainWindow(int msg, quintptr wParam, qintptr lParam) {
    if (QWidget* main = MainForm()) {
        PostQivMessage(main, msg, wParam, lParam);
        // Other events are handled before this returns, so callers must expect state to have
        // changed.
        QCoreApplication::processEvents();
    }
}

// A command's state is data the main window takes at once. Delivered directly, not posted and
// then waited for: waiting ran every other pending event too, which repainted the whole window
// and redid its layout in the middle of each list load.
void EnableCommand(int tag, bool enabled) {
    SendQivMessage(MainForm(), qivmsg::EnableByTag, static_cast<quintptr>(tag), enabled ? 1 : 0);
}

void ShowCommand(int tag, bool visible) {
    SendQivMessage(MainForm(), qivmsg::ShowByTag, static_cast<quintptr>(tag), visible ? 1 : 0);
}
