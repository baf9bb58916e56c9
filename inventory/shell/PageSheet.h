#pragma once
// A tab sheet that knows the page it hosts.
#include <QPointer>
#include <QWidget>

class QTabWidget;
class TPage;

class TPageSheet final : public QWidget {
    Q_OBJECT

public:
    TPageSheet(QTabWidget* pageControl, int tag);
    ~TPageSheet() override;

    TPage* ChildForm() const { return m_child; }
    void SetChildForm(TPage* child);
    int Tag() const;
    QTabWidget* PageControl() const { return m_pageControl; }
    int TabIndex() const;
    void SetTabEnabled(bool enabled);
    void SetTabVisible(bool visible);
    // Lets the page save what it must while it is whole; safe to call more than once. A failure
    // is shown, not passed on: the page goes whatever happens (also from destructors).
    void ReleaseChild();
    // True while the page is saving (a message it shows may let a nested close run meanwhile).
    bool Releasing() const { return m_releasing; }

private:
    QPointer<QTabWidget> m_pageControl;
    QPointer<TPage> m_child;
    bool m_released = false;
    bool m_releasing = false;
};
