// Reading PNG pictures with the library's own decoder, without asking every
// installed image plugin first.
// The plugin below is compiled into the program, not loaded from a folder.
#define QT_STATICPLUGIN
#include "app/PngPictures.h"

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include <memory>

namespace {

// Set while a handler of ours works through the library's own reader: the
// plugin then declines "png", so that reader falls through to its built-in
// decoder instead of coming back to us.
thread_local int g_delegating = 0;

class Delegating {
public:
    Delegating() { ++g_delegating; }
    ~Delegating() { --g_delegating; }
    Delegating(const Delegating &) = delete;
    Delegating &operator=(const Delegating &) = delete;
};

bool startsWithPngSignature(QIODevice *device)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    return device && device->peek(8) == QByteArray::fromRawData(signature, 8);
}

// One picture read by the built-in decoder behind a reader of its own, on
// the same device. Each option the caller sets or asks is passed on where the
// reader has a public counterpart; the others are declined, so the caller
// does them itself as it would for any handler without them.
class BuiltInPngHandler final : public QImageIOHandler {
public:
    bool canRead() const override
    {
        if (!startsWithPngSignature(device()))
            return false;
        setFormat("png");
        return true;
    }

    bool read(QImage *image) override
    {
        Delegating delegating;
        return reader()->read(image);
    }

    bool supportsOption(ImageOption option) const override
    {
        if (!passedOn(option))
            return false;
        Delegating delegating;
        return reader()->supportsOption(option);
    }

    QVariant option(ImageOption option) const override
    {
        Delegating delegating;
        QImageReader *inner = reader();
        switch (option) {
        case Size:
            return inner->size();
        case ImageFormat:
            return int(inner->imageFormat());
        case Description: {
            QStringList pairs;
            for (const QString &key : inner->textKeys())
                pairs << key + QStringLiteral(": ") + inner->text(key).simplified();
            return pairs.join(QStringLiteral("\n\n"));
        }
        case Quality:
            return inner->quality();
        case ScaledSize:
            return inner->scaledSize();
        case ClipRect:
            return inner->clipRect();
        case ScaledClipRect:
            return inner->scaledClipRect();
        case BackgroundColor:
            return inner->backgroundColor();
        default:
            return {};
        }
    }

    void setOption(ImageOption option, const QVariant &value) override
    {
        QImageReader *inner = reader();
        switch (option) {
        case Quality:
            inner->setQuality(value.toInt());
            break;
        case ScaledSize:
            inner->setScaledSize(value.toSize());
            break;
        case ClipRect:
            inner->setClipRect(value.toRect());
            break;
        case ScaledClipRect:
            inner->setScaledClipRect(value.toRect());
            break;
        case BackgroundColor:
            inner->setBackgroundColor(value.value<QColor>());
            break;
        default:
            break;
        }
    }

private:
    static bool passedOn(ImageOption option)
    {
        switch (option) {
        case Size:
        case ImageFormat:
        case Description:
        case Quality:
        case ScaledSize:
        case ClipRect:
        case ScaledClipRect:
        case BackgroundColor:
            return true;
        default:
            return false;
        }
    }

    // The library's reader on this handler's device, made on first use. It
    // is told the format and not to guess, so it asks only the plugin keyed
    // "png" (ours, declining while delegating) and then its own decoder.
    QImageReader *reader() const
    {
        if (!m_reader || m_reader->device() != device()) {
            m_reader = std::make_unique<QImageReader>(device(), QByteArrayLiteral("png"));
            m_reader->setAutoDetectImageFormat(false);
            m_reader->setAutoTransform(false);
        }
        return m_reader.get();
    }

    mutable std::unique_ptr<QImageReader> m_reader;
};

} // namespace

class TandeoPngPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PngPictures.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &format) const override
    {
        if (g_delegating > 0 || format != "png")
            return {};
        return CanRead;
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new BuiltInPngHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// Made by the plugin's generated code at the end of this file.
const QStaticPlugin qt_static_plugin_TandeoPngPlugin();

void UseBuiltInPngReader()
{
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_TandeoPngPlugin());
        return true;
    }();
    (void)registered;
}

#include "PngPictures.moc"
