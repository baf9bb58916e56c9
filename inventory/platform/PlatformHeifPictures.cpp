// HEIC/HEIF pictures (what many phones take by default) read through libheif, as a picture
// format of Qt's own readers: thumbnails, the clipboard copy and the schedules' pictures all read
// them as they read JPEG. Registered as a plugin built into the program, so nothing is looked up
// in the system's plugin folders.
#define QT_STATICPLUGIN
#include <libheif/heif.h>

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QPluginLoader>
#include <QSize>
#include <QVariant>
#include <memory>

#include "platform/Platform.h"

namespace {

// Enough of the file's start for libheif to tell its type ("ftyp" box and brands).
constexpr qint64 kHeaderBytes = 64;
// A picture file is read whole into memory for libheif: a phone photo is a few MB; more than
// this is no photo.
constexpr qint64 kLargestFile = 256 * 1024 * 1024;

struct TContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct THandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct TImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct TOptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

bool IsHeif(QIODevice* device) {
    if (!device)
        return false;
    const QByteArray head = device->peek(kHeaderBytes);
    if (head.size() < 12)
        return false;
    const heif_filetype_result type =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    return type == heif_filetype_yes_supported;
}

class THeifHandler final : public QImageIOHandler {
public:
    bool canRead() const override {
        if (!IsHeif(device()))
            return false;
        setFormat("heic");
        return true;
    }

    bool read(QImage* image) override {
        if (!Load())
            return false;
        std::unique_ptr<heif_decoding_options, TOptionsFree> options(heif_decoding_options_alloc());
        heif_image* raw = nullptr;
        // The container's rotation and mirroring are applied (libheif's default): the picture
        // comes out upright, as the phone showed it.
        const heif_chroma chroma =
            m_alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
        if (heif_decode_image(m_handle.get(), &raw, heif_colorspace_RGB, chroma, options.get())
                .code != heif_error_Ok)
            return false;
        const std::unique_ptr<heif_image, TImageFree> decoded(raw);
        const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
        int stride = 0;
        const uint8_t* pixels =
            heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
        if (!pixels || width <= 0 || height <= 0)
            return false;
        QImage result;
        // Held to the reader's allocation limit like every other format.
        if (!allocateImage(QSize(width, height),
                           m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, &result))
            return false;
        const int rowBytes = width * (m_alpha ? 4 : 3);
        for (int y = 0; y < height; ++y)
            memcpy(result.scanLine(y), pixels + qsizetype(y) * stride, size_t(rowBytes));
        *image = result;
        return true;
    }

    bool supportsOption(ImageOption option) const override { return option == Size; }

    QVariant option(ImageOption option) const override {
        if (option != Size || !const_cast<THeifHandler*>(this)->Load())
            return QVariant();
        return QSize(heif_image_handle_get_width(m_handle.get()),
                     heif_image_handle_get_height(m_handle.get()));
    }

private:
    // The file's primary picture, read once.
    bool Load() {
        if (m_handle)
            return true;
        if (m_failed || !device() || !IsHeif(device())) {
            m_failed = true;
            return false;
        }
        m_failed = true;
        if (device()->size() > kLargestFile)
            return false;
        m_data = device()->readAll();
        if (m_data.isEmpty())
            return false;
        m_context.reset(heif_context_alloc());
        if (!m_context || heif_context_read_from_memory_without_copy(
                              m_context.get(), m_data.constData(), size_t(m_data.size()), nullptr)
                                  .code != heif_error_Ok)
            return false;
        heif_image_handle* handle = nullptr;
        if (heif_context_get_primary_image_handle(m_context.get(), &handle).code != heif_error_Ok)
            return false;
        m_handle.reset(handle);
        m_alpha = heif_image_handle_has_alpha_channel(m_handle.get()) != 0;
        m_failed = false;
        return true;
    }

    QByteArray m_data;
    std::unique_ptr<heif_context, TContextFree> m_context;
    std::unique_ptr<heif_image_handle, THandleFree> m_handle;
    bool m_alpha = false;
    bool m_failed = false;
};

}  // namespace

class THeifPicturePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE
                          "PlatformHeifPictures.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        if (format == "heic" || format == "heif")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen())
            return {};
        return IsHeif(device) ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new THeifHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("heic") : format);
        return handler;
    }
};

// Written by moc (the .moc file below) for a plugin built into the program.
const QStaticPlugin qt_static_plugin_THeifPicturePlugin();

namespace platform {

void RegisterHeifPictureFormat() {
    static const bool registered = [] {
        heif_init(nullptr);
        qRegisterStaticPluginFunction(qt_static_plugin_THeifPicturePlugin());
        return true;
    }();
    (void)registered;
}

}  // namespace platform

#include "PlatformHeifPictures.moc"
