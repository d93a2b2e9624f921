// PNG pictures read through the compiled-in reader: the same pixels, size and
// text as the built-in decoder gives, and no image plugin loaded but JPEG's.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "app/AppResources.h"
#include "app/PngPictures.h"

namespace {

// A 3 x 2 RGBA picture with a "Title: Tandeo" text chunk.
const QByteArray kPicture = QByteArray::fromRawData(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x06\x00"
    "\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x0c\x74\x45\x58\x74\x54\x69\x74\x6c\x65\x00\x54\x61\x6e\x64\x65\x6f\xdb"
    "\x78\x96\x3c\x00\x00\x00\x1c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x0c\x19\xfe\x03\xc9\xff\xff\x1b"
    "\x18\x80\x2c\x2e\x11\xb9\xff\x00\x9d\xa1\x0b\xb2\x97\xa2\x55\x06\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82",
    109);

class PngPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseBuiltInPngReader();
        ASSERT_TRUE(dir.isValid());
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(PngPictures, FileGivesItsPixelsSizeAndText)
{
    const QString path = write("dot.png", kPicture);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(3, 2));
    EXPECT_EQ(reader.text("Title"), QStringLiteral("Tandeo"));
    QImage image;
    ASSERT_TRUE(reader.read(&image)) << qPrintable(reader.errorString());
    ASSERT_EQ(image.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255)},
                                 {qRgba(255, 255, 255, 128), qRgba(0, 0, 0, 255), qRgba(10, 20, 30, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), expected[y][x]) << x << "," << y;

    QImageReader scaled(path);
    scaled.setScaledSize(QSize(6, 4));
    EXPECT_EQ(scaled.read().size(), QSize(6, 4));
    EXPECT_EQ(QPixmap(path).size(), QSize(3, 2));
}

TEST_F(PngPictures, FileThatIsNoPngReadsAsNothing)
{
    const QString path = write("bad.png", QByteArray("GIF89a, not a PNG picture at all"));
    QImageReader reader(path);
    EXPECT_TRUE(reader.read().isNull());
    EXPECT_TRUE(QImage(path).isNull());
}

// The image plugin files this process has loaded.
QSet<QString> loadedImagePlugins()
{
    QSet<QString> names;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no /proc/self/maps>")};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0)
            names.insert(QString::fromLatin1(line.mid(at + 14)));
    }
    return names;
}

// In a fresh process of its own (the test re-runs alone), so that no earlier
// test's pictures have loaded plugins already.
TEST_F(PngPictures, PngAndSplashPicturesLoadNoImagePluginButJpegs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = write("dot.png", kPicture);
    EXPECT_EXIT(
        {
            InitAppResources();
            const bool read = !QImage(path).isNull() && !QPixmap(QStringLiteral(":/images/splash.jpg")).isNull();
            const QSet<QString> loaded = loadedImagePlugins();
            for (const QString &name : loaded)
                std::fprintf(stderr, "loaded %s\n", qPrintable(name));
            std::exit(read && loaded == QSet<QString>{QStringLiteral("libqjpeg.so")} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
