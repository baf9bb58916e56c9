/*
 * Holds the single sender through which code-table changes reach connected pages.
 */
#include "shell/CodesChangedNotice.h"

TCodesChangedNotice& TCodesChangedNotice::Instance() {
    static TCodesChangedNotice notice;
    return notice;
}

void TCodesChangedNotice::Announce() {
    Q_EMIT Instance().CodesChanged();
}
