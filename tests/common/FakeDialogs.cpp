/*
 * Answers dialogs from queues filled beforehand and records the message and file requests for
 * later checks. Each call takes the next answer of its own queue. On an empty queue a message box
 * gives its default result, while the other dialogs return false and leave the caller's variable
 * alone.
 */
#include "common/FakeDialogs.h"

int FakeDialogs::MessageBox(const TMessageRequest& request) {
    Messages << request;
    // Called before the answer is taken, so the hook can still queue one for this very message.
    if (OnMessage)
        OnMessage(request);
    return MessageAnswers.isEmpty() ? request.DefaultResult : MessageAnswers.dequeue();
}

bool FakeDialogs::FileDialog(const TFileRequest& request, QString& chosen) {
    FileRequests << request;
    if (FileAnswers.isEmpty())
        return false;
    const QString answer = FileAnswers.dequeue();
    // A queued empty string acts as a cancel and uses up its turn.
    if (answer.isEmpty())
        return false;
    chosen = answer;
    return true;
}

bool FakeDialogs::FontDialog(const QString&, QFont& font) {
    if (FontAnswers.isEmpty())
        return false;
    font = FontAnswers.dequeue();
    return true;
}

bool FakeDialogs::ColorDialog(int32_t& colour) {
    if (ColorAnswers.isEmpty())
        return false;
    colour = ColorAnswers.dequeue();
    return true;
}

QStringList FakeDialogs::MessageTexts() const {
    QStringList texts;
    for (const TMessageRequest& m : Messages) texts << m.Text;
    return texts;
}

// OnMessage is kept, so a hook stays active after clearing.
void FakeDialogs::Clear() {
    MessageAnswers.clear();
    FileAnswers.clear();
    FontAnswers.clear();
    ColorAnswers.clear();
    Messages.clear();
    FileRequests.clear();
}
