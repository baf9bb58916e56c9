#pragma once
// The splash window shown while the main window is being created.
#include <QPixmap>
#include <QWidget>

class QLabel;

class TSplashScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TSplashScreen(QWidget* parent = nullptr);

    // Shows the window centred on the primary screen and paints it at once, before the event
    // loop runs.
    void ShowNow();

    QLabel* Image1;
    QLabel* Label1;  // "Initializing..."
    QLabel* Label2;
    QLabel* Label3;

    // The 256 x 256 application picture, drawn in code.
    static QPixmap SplashPicture();
};
