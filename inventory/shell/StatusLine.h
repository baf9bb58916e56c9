#pragma once
// The main window's status line: a caption on the left, a note about the open inventory beside
// it (hidden while empty) and, in the right quarter, a panel with two progress bars, each half
// the panel's height.
#include <QFrame>

class QLabel;
class QProgressBar;

class TStatusLine final : public QFrame {
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* parent = nullptr);

    QWidget* PBPnl() const { return m_pbPnl; }
    QProgressBar* PB1() const { return m_pb1; }
    QProgressBar* PB2() const { return m_pb2; }

    QString Caption() const;
    void SetCaption(const QString& caption);
    // Stays while the pages rewrite the caption.
    QString Note() const;
    void SetNote(const QString& note);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    QLabel* m_caption;
    QLabel* m_note;
    QWidget* m_pbPnl;
    QProgressBar* m_pb1;
    QProgressBar* m_pb2;
};
