#pragma once
// Pictures decoded ahead of the painting on a pool of threads: a writer that paints a report
// front to back hands in the pages it will paint next, and takes each picture when it paints
// it, decoded meanwhile on another core. What a picture needs from the database is read when
// the page is handed in, on the caller's thread; only the decoding runs elsewhere.
#include <QImage>
#include <QThreadPool>
#include <deque>
#include <future>
#include <optional>
#include <unordered_map>

class TReportDocument;
struct TReportPage;

class TPicturesAhead {
public:
    // Decodes with as many threads as the machine has cores, or threads when given.
    explicit TPicturesAhead(const TReportDocument& document, int threads = 0);
    ~TPicturesAhead();
    TPicturesAhead(const TPicturesAhead&) = delete;
    TPicturesAhead& operator=(const TPicturesAhead&) = delete;

    // Whether the document can have its pictures decoded ahead.
    static bool Works(const TReportDocument& document);
    // Starts decoding the page's pictures.
    void Ahead(const TReportPage& page);
    // The picture of key handed in before (waited for when still being decoded), taken out;
    // nothing when it was not handed in.
    std::optional<QImage> Take(qint64 key);
    // Pictures handed in and not taken yet.
    int Waiting() const { return m_waiting; }

private:
    const TReportDocument& m_document;
    QThreadPool m_pool;
    std::unordered_map<qint64, std::deque<std::shared_future<QImage>>> m_pending;
    int m_waiting = 0;
};
