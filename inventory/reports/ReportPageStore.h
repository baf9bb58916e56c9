#pragma once
// Finished report pages kept compressed, for the preview: a page is a few kilobytes here
// against tens as elements, so that tens of thousands of pages fit in memory and any of them
// can be painted again when it scrolls into view. A store may also keep its pages in a temporary
// file instead (a report written once, front to back), so that memory does not grow with them.
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <memory>
#include <vector>

#include "reports/ReportEngine.h"

class QTemporaryFile;

class TReportPageStore {
public:
    TReportPageStore();
    ~TReportPageStore();
    TReportPageStore(const TReportPageStore&) = delete;
    TReportPageStore& operator=(const TReportPageStore&) = delete;

    // Pages added from now on go to a temporary file (removed with the store); false, and the
    // pages stay in memory, when none can be made.
    bool KeepOnDisk();
    // Throws std::runtime_error when a page cannot be written to the store's file.
    void Add(const TReportPage& page);
    int Count() const { return m_file ? int(m_offsets.size()) - 1 : int(m_pages.size()); }
    TReportPage Page(int index) const;
    // The memory the stored pages take.
    qint64 Bytes() const { return m_bytes; }

private:
    int FontIndex(const QFont& font);
    std::vector<QByteArray> m_pages;
    // On disk: where each page starts in the file (one more entry: the end).
    std::unique_ptr<QTemporaryFile> m_file;
    std::vector<qint64> m_offsets;
    // The few fonts of a report, each stored once and named on a page by its number.
    QList<QFont> m_fonts;
    QHash<QString, int> m_fontIndex;
    qint64 m_bytes = 0;
};
