/*
 * Queues a decoding task per picture element and keeps its future under the picture's key until
 * Take collects it. Ahead and Take share the pending map without a lock, so both belong on one
 * thread.
 */
#include "reports/PicturesAhead.h"

#include <QThread>
#include <memory>

#include "reports/ReportEngine.h"

TPicturesAhead::TPicturesAhead(const TReportDocument& document, int threads)
    : m_document(document) {
    m_pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
}

TPicturesAhead::~TPicturesAhead() {
    // Nothing decoded for pages that are never painted outlives the writer.
    m_pool.clear();
    // Running tasks are waited for; the queued ones were dropped just before.
    m_pool.waitForDone();
}

bool TPicturesAhead::Works(const TReportDocument& document) {
    return bool(document.ImageJob);
}

void TPicturesAhead::Ahead(const TReportPage& page) {
    if (!m_document.ImageJob)
        return;
    for (const TReportElement& e : page.Elements) {
        if (e.Type != TReportElement::Image || e.ImageKey < 0)
            continue;
        std::function<QImage()> job = m_document.ImageJob(e.ImageKey);
        // Shared because a packaged_task cannot be copied, while the pool's function may need to
        // be.
        auto task = std::make_shared<std::packaged_task<QImage()>>([job = std::move(job)] {
            // A picture that cannot be read prints as an empty picture.
            try {
                return job ? job() : QImage();
            } catch (...) {
                return QImage();
            }
        });
        // A key used twice gets two entries, and each Take removes one.
        m_pending[e.ImageKey].push_back(task->get_future().share());
        ++m_waiting;
        m_pool.start([task] { (*task)(); });
    }
}

std::optional<QImage> TPicturesAhead::Take(qint64 key) {
    const auto it = m_pending.find(key);
    if (it == m_pending.end() || it->second.empty())
        return std::nullopt;
    // Moved out first, since erasing the entry destroys its queue.
    std::shared_future<QImage> picture = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty())
        m_pending.erase(it);
    --m_waiting;
    return picture.get();
}
