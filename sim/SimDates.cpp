// Date conversions of the stand-in server.
#include "sim/SimDates.h"

#include "common/ShortDate.h"

#include <QLocale>
#include <QTime>

#include <atomic>
#include <cstdint>

namespace sim {

WallClock LocalWallClock()
{
    // The UTC minute in the upper half, the offset in seconds in the lower
    // half: one atomic word, so that a reader never pairs a minute with
    // another minute's offset. Zones change their offset on whole minutes.
    static std::atomic<std::uint64_t> cached{0};
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const auto minute = static_cast<std::uint32_t>(ms / 60000);
    std::uint64_t word = cached.load(std::memory_order_relaxed);
    if (static_cast<std::uint32_t>(word >> 32) != minute) {
        const auto offset = static_cast<std::int32_t>(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc());
        word = (std::uint64_t{minute} << 32) | static_cast<std::uint32_t>(offset);
        cached.store(word, std::memory_order_relaxed);
    }
    const qint64 offsetMs = qint64{static_cast<std::int32_t>(word & 0xffffffffu)} * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + offsetMs, Qt::UTC);
    return {local.date(), local.time()};
}

QDate DateSettings::today() const
{
    return fixedToday ? *fixedToday : LocalWallClock().date;
}

QDateTime DateSettings::now() const
{
    return QDateTime(today(), LocalWallClock().time);
}

std::string ShortDate(const QDate &date, const DateSettings &settings)
{
    if (!date.isValid())
        return {};
    return QLocale::c().toString(date, settings.shortDateFormat).toStdString();
}

std::optional<QDate> ParseShortDate(std::string_view text, const DateSettings &settings)
{
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    // A time may follow after "@" or a blank.
    const qsizetype at = s.indexOf(QLatin1Char('@'));
    if (at >= 0)
        s.truncate(at);
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        s.truncate(blank);
    const QDate d = ParseDateInFormat(s, settings.shortDateFormat, settings.today());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::string ServerDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int value = (date.year() - 1700) * 10000 + date.month() * 100 + date.day();
    return std::to_string(value);
}

std::string ServerDateTime(const QDateTime &when)
{
    return ServerDateTime(when.date(), when.time());
}

std::string ServerDateTime(const QDate &date, const QTime &t)
{
    std::string text = ServerDate(date);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.hour(), t.minute(), t.second());
    std::string time = buf;
    while (!time.empty() && time.back() == '0')
        time.pop_back();
    if (!time.empty())
        text += "." + time;
    return text;
}

std::optional<QDateTime> ParseServerDateTime(std::string_view text)
{
    if (text.size() < 7)
        return std::nullopt;
    for (std::size_t i = 0; i < 7; ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const int value = std::stoi(std::string(text.substr(0, 7)));
    const QDate date(value / 10000 + 1700, value / 100 % 100, value % 100);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (text.size() > 7) {
        if (text[7] != '.' || text.size() < 9 || text.size() > 14)
            return std::nullopt;
        std::string digits(text.substr(8));
        for (char c : digits)
            if (c < '0' || c > '9')
                return std::nullopt;
        digits.resize(6, '0');
        time = QTime(std::stoi(digits.substr(0, 2)), std::stoi(digits.substr(2, 2)), std::stoi(digits.substr(4, 2)));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

std::string IsoDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string();
}

std::optional<QDate> ParseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const QDate d = QDate::fromString(QString::fromLatin1(text.data(), 10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::string StoreDateOrText(std::string_view text, const DateSettings &settings)
{
    if (auto d = ParseShortDate(text, settings))
        return IsoDate(*d);
    return std::string(text);
}

std::string RenderDateOrText(std::string_view stored, const DateSettings &settings)
{
    if (auto d = ParseIsoDate(stored))
        return ShortDate(*d, settings);
    return std::string(stored);
}

long DayNumber(const QDate &date)
{
    return static_cast<long>(QDate(1899, 12, 30).daysTo(date));
}

} // namespace sim
