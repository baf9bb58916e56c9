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
            // Every field by name: a field added to the element stops this from compiling
            // until it is stored too (a lost field once stretched every fitted picture).
            const auto& [type, rect, value, font, flags, penWidth, imageKey, fitImage, origin,
                         atOrigin] = e;
            out << quint8(type) << rect << value << qint32(flags) << penWidth << imageKey
                << fitImage << origin << atOrigin;
            out << qint32(type == TReportElement::Text ? FontIndex(font) : -1);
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
        auto& [type, rect, value, font, flags, penWidth, imageKey, fitImage, origin, atOrigin] = e;
        quint8 storedType = 0;
        qint32 storedFlags = 0;
        qint32 fontIndex = -1;
        in >> storedType >> rect >> value >> storedFlags >> penWidth >> imageKey >> fitImage >>
            origin >> atOrigin >> fontIndex;
        type = TReportElement::Kind(storedType);
        flags = storedFlags;
        if (fontIndex >= 0 && fontIndex < m_fonts.size())
            font = m_fonts[fontIndex];
        page.Elements.push_back(std::move(e));
    }
    return page;
}
