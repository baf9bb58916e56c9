/*
 * Builds and shows a small fixed-size dialog with an icon, a read-only text and one button. The
 * constructor creates the widgets and then calls FormCreate, which fills them from the
 * application's icon and CommentsText. The button and a click outside the box both end in
 * OKButtonClick, which closes it and so lets the modal call in RunAboutBox return.
 */
#include "shell/AboutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include "controls/StoredColors.h"
#include "shell/AppIdentity.h"
#include "shell/Settings.h"
#include "shell/TabbedPageHost.h"

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent ? parent : MainForm()) {
    setObjectName(QStringLiteral("appAbout"));
    setWindowTitle(QStringLiteral("About QIV"));
    // System menu only: no minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The box does not grow with its text; a long contact block scrolls inside the memo.
    setFixedSize(384, 403);
    QPalette face = palette();
    face.setColor(QPalette::Window, kors::ToQColor(kors::clBtnFace));
    // Base is the memo's background, so giving it the button face colour makes the text look like
    // part of the dialog.
    face.setColor(QPalette::Base, kors::ToQColor(kors::clBtnFace));
    setPalette(face);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    appIcon = new QLabel(this);
    appIcon->setObjectName(QStringLiteral("appIcon"));
    appIcon->setAlignment(Qt::AlignCenter);
    appIcon->setFixedHeight(32);
    CommentsMemo = new QTextEdit(this);
    CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
    CommentsMemo->setReadOnly(true);
    CommentsMemo->setFrameShape(QFrame::NoFrame);
    CommentsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CommentsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CommentsMemo->setPalette(face);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    layout->addWidget(appIcon);
    layout->addWidget(CommentsMemo, 1);
    layout->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // Must stay last, as it writes to the icon label and the memo created above.
    FormCreate();
}

TAboutDialog::~TAboutDialog() = default;

QString TAboutDialog::CommentsText() {
    return qiv::ProductName + QChar(0x2122) + QLatin1Char('\n') + QLatin1Char('\n') +
           QStringLiteral("Version") + QStringLiteral(":") + QStringLiteral(" ") +
           qiv::FileVersion + QLatin1Char('\n') + QLatin1Char('\n') + QivPrefs.AppContactBlock;
}

void TAboutDialog::FormCreate() {
    QIcon icon = QApplication::windowIcon();
    // Without an application icon the style's drive icon is shown, so the label is not left blank.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    appIcon->setPixmap(icon.pixmap(32, 32));
    CommentsMemo->setPlainText(CommentsMemo->toPlainText() + CommentsText());
    // The option belongs to the whole document, so it also centres the text set just before.
    QTextOption centred = CommentsMemo->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    CommentsMemo->document()->setDefaultTextOption(centred);
}

void TAboutDialog::OKButtonClick() {
    close();
}

// The visibility test ignores a deactivation that reaches a box already hidden. The event still
// goes on to QDialog afterwards.
bool TAboutDialog::event(QEvent* event) {
    // Clicking elsewhere closes the box, as its OK button does.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        OKButtonClick();
    return QDialog::event(event);
}

void RunAboutBox() {
    TAboutDialog box;
    // The fixed size makes the box's rectangle final before it is shown. Its centre is (191, 201),
    // so a main window centred at (800, 500) puts the corner at (609, 299).
    if (QWidget* main = MainForm())
        box.move(main->geometry().center() - box.rect().center());
    box.exec();
}
