#pragma once
// The one notice that the code tables changed (codes renamed, added, deleted or imported): the
// dialog or import that changed them announces it once the reference lists are reloaded, and
// every open page that shows codes takes the new texts without a reload of its rows.
#include <QObject>

class TCodesChangedNotice : public QObject {
    Q_OBJECT

public:
    static TCodesChangedNotice& Instance();
    // Tells every connected page; called after LoadReferenceLists.
    static void Announce();

Q_SIGNALS:
    void CodesChanged();

private:
    TCodesChangedNotice() = default;
};
