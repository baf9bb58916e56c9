#include "reports/ReportPageStore.h"

#include <QDataStream>
#include <QIODevice>

int TReportPageStore::FontIndex(const QFont& font) {
    const QString key = font.key();
    auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    m_fonts << font;
    m_fontIndex.insert(key, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

void TReportPageStore::Add(const TReportPage& page) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(page.Elements.size());
        for (const TReportElement& e : page.Elements) {
            out << quint8(e.Type) << e.Rect << e.Value << qint32(e.Flags) << e.PenWidth
                << e.ImageKey << e.Origin << e.AtOrigin;
            out << qint32(e.Type == TReportElement::Text ? FontIndex(e.Font) : -1);
        }
    }
    // The fastest level: pages are stored while the report is laid out.
    m_pages.push_back(qCompress(bytes, 1));
    m_pages.back().squeeze();
    m_bytes += m_pages.back().capacity();
}

TReportPage TReportPageStore::Page(int index) const {
    TReportPage page;
    if (index < 0 || index >= Count())
        return page;
    const QByteArray bytes = qUncompress(m_pages[size_t(index)]);
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    page.Elements.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TReportElement e;
        quint8 type = 0;
        qint32 flags = 0;
        qint32 font = -1;
        in >> type >> e.Rect >> e.Value >> flags >> e.PenWidth >> e.ImageKey >> e.Origin >>
            e.AtOrigin >> font;
        e.Type = TReportElement::Kind(type);
        e.Flags = flags;
        if (font >= 0 && font < m_fonts.size())
            e.Font = m_fonts[font];
        page.Elements.push_back(std::move(e));
    }
    return page;
}
