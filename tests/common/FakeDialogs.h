#pragma once
// A dialog backend for tests: answers message boxes and file dialogs from queues and records
// every request, so a test can read the texts the program showed.
#include <QQueue>
#include <functional>

#include "controls/DialogBackend.h"

class FakeDialogs final : public TDialogBackend {
public:
    FakeDialogs() { SetDialogBackend(this); }
    ~FakeDialogs() override { SetDialogBackend(nullptr); }

    // Answers given in order; an empty queue answers the request's default button
    // (message boxes) or Cancel (file, font and colour dialogs).
    QQueue<int> MessageAnswers;
    QQueue<QString> FileAnswers;  // an empty string answers Cancel
    QQueue<QFont> FontAnswers;
    QQueue<int32_t> ColorAnswers;
    // Runs while a message box is "shown" (before its answer is returned).
    std::function<void(const TMessageRequest&)> OnMessage;

    QList<TMessageRequest> Messages;
    QList<TFileRequest> FileRequests;

    int MessageBox(const TMessageRequest& request) override;
    bool FileDialog(const TFileRequest& request, QString& chosen) override;
    bool FontDialog(const QString& title, QFont& font) override;
    bool ColorDialog(int32_t& colour) override;

    // Texts of the recorded message boxes, oldest first.
    QStringList MessageTexts() const;
    void Clear();
};
