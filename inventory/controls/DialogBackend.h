#pragma once
// Every message box, file, font and colour dialog of the program goes through one replaceable
// backend: production shows real Qt dialogs, tests install one that answers and records.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Modal results, numbered as the platform numbers them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

struct TMessageRequest {
    QString Caption;
    QString Text;
    TMsgDlgType Type = mtInformation;
    QList<int> Buttons;          // modal results, in the order shown
    QList<QString> ButtonTexts;  // captions of those buttons (the standard ones where empty)
    int DefaultResult = mrOk;    // the button that Enter answers
    QFont Font;                  // the main window's font unless the caller gave one
};

struct TFileRequest {
    enum TKind { Open, Save, OpenPicture, SavePicture, SelectFolder };
    TKind Kind = Open;
    QString Title;
    QString Filter;         // "Description|mask;mask|Description|mask"
    QString InitialDir;     // empty: the current folder
    QString FileName;       // name part offered at the start
    QString DefaultExt;     // without the dot
    bool Multiple = false;  // Open and OpenPicture: several files may be chosen at once
};

class TDialogBackend {
public:
    virtual ~TDialogBackend() = default;
    virtual int MessageBox(const TMessageRequest& request) = 0;
    // True with the chosen path when the user confirmed.
    virtual bool FileDialog(const TFileRequest& request, QString& chosen) = 0;
    // Several files at once (request.Multiple); true with at least one. A backend that answers
    // with one text gives the files one a line.
    virtual bool FilesDialog(const TFileRequest& request, QStringList& chosen);
    virtual bool FontDialog(const QString& title, QFont& font) = 0;
    virtual bool ColorDialog(int32_t& colour) = 0;
};

// The backend in use; the Qt one unless a test installed another.
TDialogBackend& DialogBackend();
// Installs a backend (not owned); nullptr restores the Qt dialogs.
void SetDialogBackend(TDialogBackend* backend);

// The window that dialogs centre on and stay above: the main window once it exists.
QWidget* DialogParentWindow();
void SetDialogParentWindow(QWidget* window);

// "Database file (*.db3)|*.db3|All files(*.*)|*.*" in Qt's form, one entry per pair.
QStringList QtNameFilters(const QString& filter);

// The real dialogs.
class TQtDialogBackend final : public TDialogBackend {
public:
    int MessageBox(const TMessageRequest& request) override;
    bool FileDialog(const TFileRequest& request, QString& chosen) override;
    bool FilesDialog(const TFileRequest& request, QStringList& chosen) override;
    bool FontDialog(const QString& title, QFont& font) override;
    bool ColorDialog(int32_t& colour) override;
};
