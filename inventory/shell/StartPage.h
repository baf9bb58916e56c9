#pragma once
// What the main window shows while no inventory is open: plain buttons for the first steps
// (a new inventory, opening one, the recent files, the Getting Started book).
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class TStartPage final : public QWidget {
    Q_OBJECT

public:
    explicit TStartPage(QWidget* parent = nullptr);

    QPushButton* btnStartNewDB;
    QPushButton* btnStartOpenDB;
    QPushButton* btnStartGettingStarted;
    QLabel* lblStartRecent;

    // One button per file, most recent first ("btnStartRecent1", ...); the caption hidden when
    // there are none.
    void SetRecentFiles(const QStringList& files);
    QList<QPushButton*> RecentButtons() const { return m_recent; }

Q_SIGNALS:
    void NewInventory();
    void OpenInventory();
    void OpenRecent(const QString& file);
    void GettingStarted();

private:
    QVBoxLayout* m_recentLayout;
    QList<QPushButton*> m_recent;
    QStringList m_files;
    bool m_filled = false;
};
