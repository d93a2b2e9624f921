// Salted, iterated SHA-256 hashes of codes.
#include "sim/SimSecrets.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace sim {
namespace {

// Enough rounds to slow down guessing from a stolen store, few enough that a
// sign-on over a handful of demo users stays in the milliseconds.
constexpr int HashRounds = 2000;

std::string hex(const QByteArray &bytes)
{
    return bytes.toHex().toStdString();
}

} // namespace

std::string NormalizeCode(std::string_view code)
{
    std::string out(code);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string HashCodeWithSalt(std::string_view code, std::string_view salt)
{
    const std::string normal = NormalizeCode(code);
    QByteArray digest = QByteArray(salt.data(), static_cast<qsizetype>(salt.size())) +
                        QByteArray(normal.data(), static_cast<qsizetype>(normal.size()));
    for (int i = 0; i < HashRounds; ++i)
        digest = QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
    return hex(digest);
}

CodeHash HashCode(std::string_view code)
{
    CodeHash h;
    h.salt = RandomToken(16);
    h.hash = HashCodeWithSalt(code, h.salt);
    return h;
}

bool CodeMatches(std::string_view code, std::string_view salt, std::string_view hash)
{
    if (salt.empty() || hash.empty())
        return false;
    const std::string computed = HashCodeWithSalt(code, salt);
    if (computed.size() != hash.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < computed.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return diff == 0;
}

std::string RandomToken(int bytes)
{
    QByteArray raw(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return hex(raw);
}

} // namespace sim
