#pragma once
// Finished report pages kept compressed, for the preview: a page is a few kilobytes here
// against tens as elements, so that tens of thousands of pages fit in memory and any of them
// can be painted again when it scrolls into view.
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <vector>

#include "reports/ReportEngine.h"

class TReportPageStore {
public:
    void Add(const TReportPage& page);
    int Count() const { return int(m_pages.size()); }
    TReportPage Page(int index) const;
    // The memory the stored pages take.
    qint64 Bytes() const { return m_bytes; }

private:
    int FontIndex(const QFont& font);
    std::vector<QByteArray> m_pages;
    // The few fonts of a report, each stored once and named on a page by its number.
    QList<QFont> m_fonts;
    QHash<QString, int> m_fontIndex;
    qint64 m_bytes = 0;
};
