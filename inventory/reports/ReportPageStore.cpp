#include "reports/ReportPageStore.h"

#include <QDataStream>
#include <QIODevice>
#include <QSysInfo>
#include <QTemporaryFile>
#include <stdexcept>

TReportPageStore::TReportPageStore() = default;
TReportPageStore::~TReportPageStore() = default;

bool TReportPageStore::KeepOnDisk() {
    if (m_file)
        return true;
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open())
        return false;
    m_file = std::move(file);
    m_offsets.assign(1, 0);
    return true;
}

int TReportPageStore::FontIndex(const QFont& font) {
    // A report has a handful of fonts: comparing them is far cheaper than spelling out a key.
    for (int i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return i;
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
        // The pages never leave this process: the machine's own byte order saves swapping
        // every number of every element.
        out.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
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
    QByteArray packed = qCompress(bytes, 1);
    if (m_file) {
        if (!m_file->seek(m_offsets.back()) || m_file->write(packed) != packed.size())
            throw std::runtime_error("The report's pages could not be kept in a temporary file: " +
                                     m_file->errorString().toStdString());
        m_offsets.push_back(m_offsets.back() + packed.size());
        return;
    }
    packed.squeeze();
    m_bytes += packed.capacity();
    m_pages.push_back(std::move(packed));
}

TReportPage TReportPageStore::Page(int index) const {
    TReportPage page;
    if (index < 0 || index >= Count())
        return page;
    QByteArray packed;
    if (m_file) {
        const qint64 start = m_offsets[size_t(index)];
        const qint64 size = m_offsets[size_t(index) + 1] - start;
        if (m_file->seek(start))
            packed = m_file->read(size);
    } else {
        packed = m_pages[size_t(index)];
    }
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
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
