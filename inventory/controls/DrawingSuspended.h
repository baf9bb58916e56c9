#pragma once
// Suspends painting of a widget for a scope, as long work rebuilds what it shows.
#include <QWidget>

class TDrawingSuspended final {
public:
    explicit TDrawingSuspended(QWidget* w) : m_w(w), m_was(w->updatesEnabled()) {
        w->setUpdatesEnabled(false);
    }
    ~TDrawingSuspended() { m_w->setUpdatesEnabled(m_was); }

private:
    QWidget* m_w;
    bool m_was;
};
