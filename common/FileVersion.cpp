// Reading the version block that the build embeds in every executable.
#include "common/FileVersion.h"

#include <QFile>

#include <cstring>
#include <string_view>

extern "C" {
extern const char TandeoVersionBlock[];
extern const std::size_t TandeoVersionBlockSize;
}

namespace {

// A version block holds a few hundred bytes; anything longer is not one.
constexpr std::size_t MaxBlockSize = 64 * 1024;

// The block's opening marker, taken from the block itself so that the marker
// occurs only once in a program file.
std::string_view marker()
{
    return {TandeoVersionBlock, std::strlen(TandeoVersionBlock) + 1};
}

// The value of key in the block that starts right after the marker, or
// empty. The names are matched without regard to case.
QString valueInBlock(std::string_view block, const QString &key)
{
    QString translation;
    QString wanted;
    std::size_t at = 0;
    for (;;) {
        const std::size_t nameEnd = block.find('\0', at);
        if (nameEnd == std::string_view::npos || nameEnd == at)
            return {}; // truncated, or the empty name that ends the block
        const std::size_t valueEnd = block.find('\0', nameEnd + 1);
        if (valueEnd == std::string_view::npos)
            return {};
        const QString name = QString::fromUtf8(block.substr(at, nameEnd - at));
        const std::string_view value = block.substr(nameEnd + 1, valueEnd - nameEnd - 1);
        if (translation.isEmpty() &&
            name.compare(QLatin1String("\\VarFileInfo\\Translation"), Qt::CaseInsensitive) == 0) {
            translation = QString::fromUtf8(value);
            wanted = QLatin1String("\\StringFileInfo\\") + translation + QLatin1Char('\\') + key;
        } else if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(value);
        }
        at = valueEnd + 1;
    }
}

} // namespace

QString FileVersionValue(const QString &fileName, const QString &key)
{
    if (key.isEmpty())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    const uchar *mapped = file.map(0, size);
    QByteArray read;
    std::string_view contents;
    if (mapped) {
        contents = {reinterpret_cast<const char *>(mapped), static_cast<std::size_t>(size)};
    } else {
        read = file.readAll();
        contents = {read.constData(), static_cast<std::size_t>(read.size())};
    }
    const std::size_t found = contents.find(marker());
    if (found == std::string_view::npos)
        return {};
    const std::size_t start = found + marker().size();
    return valueInBlock(contents.substr(start, MaxBlockSize), key);
}

QString EmbeddedVersionValue(const QString &key)
{
    const std::string_view block(TandeoVersionBlock, TandeoVersionBlockSize);
    return valueInBlock(block.substr(marker().size()), key);
}

QStringList StandardVersionKeys()
{
    return {QStringLiteral("CompanyName"),  QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
            QStringLiteral("InternalName"), QStringLiteral("LegalCopyright"),  QStringLiteral("OriginalFilename"),
            QStringLiteral("ProductName"),  QStringLiteral("ProductVersion"),  QStringLiteral("Comments")};
}
