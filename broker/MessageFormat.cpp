// Request bytes of both wire protocols.
#include "broker/MessageFormat.h"

#include <array>
#include <stdexcept>

#include "broker/EBrokerError.h"

namespace {

const std::string kGenerationPrefix = "In generation of message to server, call to ";

// Length limit of a byte-counted pack.
void checkByteLength(const char *primitive, const std::string &text)
{
    if (text.size() > 255)
        throw std::length_error(kGenerationPrefix + primitive + " with Length of string of " +
                                std::to_string(text.size()) + " chars which exceeds max of 255 chars");
}

// Decimal length zero-padded to width digits, then the text.
std::string decimalPack(const char *primitive, const std::string &text, int width)
{
    const std::string length = std::to_string(text.size());
    if (width < 0 || length.size() > static_cast<std::size_t>(width))
        throw std::length_error(kGenerationPrefix + primitive + " where Length of string of " +
                                std::to_string(length.size()) + " chars exceeds number of chars for output length (" +
                                std::to_string(width) + ")");
    std::string out(static_cast<std::size_t>(width) - length.size(), '0');
    out.reserve(width + text.size());
    out += length;
    out += text;
    return out;
}

// Empty entry values travel as the byte 1, and the list keeps that value.
void markEmptyEntries(TMult &mult)
{
    for (int i = 0; i < mult.Count(); ++i) {
        std::string &value = mult.ValueRefAt(i);
        if (value.empty())
            value = "\x01";
    }
}

// "[ZPQ]" and the five header characters of a message type.
std::string singleHeader(char type, char what)
{
    std::string header = SingleConnectionPrefix;
    header += '1';
    header += type;
    header += static_cast<char>('0' + CountWidth);
    header += '0';
    header += what;
    return header;
}

std::string fiveDigits(std::size_t n)
{
    std::string digits = std::to_string(n);
    if (digits.size() > 5)
        throw std::length_error(kGenerationPrefix + "FixedPack where Length of string of " +
                                std::to_string(digits.size()) + " chars exceeds number of chars for output length (5)");
    return std::string(5 - digits.size(), '0') + digits;
}

} // namespace

std::string SPack(const std::string &text)
{
    checkByteLength("SPack", text);
    std::string out(1, static_cast<char>(static_cast<unsigned char>(text.size())));
    out += text;
    return out;
}

std::string LPack(const std::string &text, int width)
{
    return decimalPack("LPack", text, width);
}

std::string FixedPack(const std::string &text, int width)
{
    return decimalPack("FixedPack", text, width);
}

std::string VersionPack(const std::string &text)
{
    const std::string sent = text.empty() ? std::string("0") : text;
    checkByteLength("VersionPack", sent);
    std::string out = "|";
    out += static_cast<char>(static_cast<unsigned char>(sent.size()));
    out += sent;
    return out;
}

std::string BuildRequest(const std::string &name, const std::string &version, TParams &params,
                         Compatibility compatibility)
{
    std::string section = "5";
    for (int i = 0; i < params.Count(); ++i) {
        TParamRecord &param = params[i];
        switch (param.Kind) {
        case ParamKind::Undefined:
            continue;
        case ParamKind::Global:
        case ParamKind::Empty:
        case ParamKind::Stream:
            if (compatibility == Compatibility::BackwardCompatible) {
                const std::string message = std::string("Use of ") + ParamKindName(param.Kind) +
                                            " parameter type requires setting the TRelvane "
                                            "IsBackwardsCompatible property to FALSE";
                throw EBrokerError(message, "BuildRequest", 0, BrokerErrorName(0));
            }
            break;
        default:
            break;
        }

        const char code = static_cast<char>('0' + static_cast<int>(param.Kind));
        section += code;
        switch (param.Kind) {
        case ParamKind::Literal:
        case ParamKind::Reference:
        case ParamKind::Stream:
            section += LPack(param.Value, CountWidth);
            break;
        case ParamKind::List:
        case ParamKind::Global: {
            markEmptyEntries(param.Mult);
            const auto &entries = param.Mult.Entries();
            if (entries.empty())
                section += "000";
            for (std::size_t e = 0; e < entries.size(); ++e) {
                if (e > 0)
                    section += 't';
                section += LPack(entries[e].first, CountWidth);
                section += LPack(entries[e].second, CountWidth);
            }
            break;
        }
        case ParamKind::Empty:
        case ParamKind::Undefined:
            break;
        }
        section += 'f';
    }
    if (section.size() == 1)
        section += "4f";

    std::string message = singleHeader('1', '2');
    message += SPack(version);
    message += SPack(name);
    message += section;
    message += EndOfMessage;
    return message;
}

std::string BuildCallbackRequest(const std::string &name, const std::string &version, TParams &params)
{
    std::string paramText;
    std::string listBlocks;
    bool hasList = false;
    for (int i = 0; i < params.Count(); ++i) {
        TParamRecord &param = params[i];
        switch (param.Kind) {
        case ParamKind::Literal:
            paramText += FixedPack("0" + param.Value, 3);
            break;
        case ParamKind::Reference:
            paramText += FixedPack("1" + param.Value, 3);
            break;
        case ParamKind::List: {
            paramText += FixedPack("2.x", 3);
            param.Value = ".x";
            hasList = true;
            markEmptyEntries(param.Mult);
            for (const auto &[subscript, value] : param.Mult.Entries()) {
                listBlocks += FixedPack(subscript, 3);
                listBlocks += FixedPack(value, 3);
            }
            listBlocks += "000";
            break;
        }
        case ParamKind::Global:
        case ParamKind::Empty:
        case ParamKind::Stream:
        case ParamKind::Undefined:
            break; // the callback protocol carries none of these
        }
    }

    const std::string call = FixedPack((hasList ? "1" : "0") + name + "^" + FixedPack(paramText, 5), 5);
    const std::string body = FixedPack(FixedPack("ZPQ;;;;", 3) + call, 5);
    const std::string versionField = VersionPack(version);

    std::string message = CallbackPrefix;
    message += fiveDigits(versionField.size() + body.size() + listBlocks.size());
    message += versionField;
    message += body;
    message += listBlocks;
    return message;
}

std::string SingleConnectionConnectRequest(const std::string &localAddress, const std::string &localHostName)
{
    std::string message = singleHeader('0', '4');
    message += SPack("TCPConnect");
    message += "5";
    message += "0" + LPack(localAddress, CountWidth) + "f";
    message += "0" + LPack("0", CountWidth) + "f";
    message += "0" + LPack(localHostName, CountWidth) + "f";
    message += EndOfMessage;
    return message;
}

std::string SingleConnectionFarewell()
{
    return singleHeader('0', '4') + SPack("#BYE#") + EndOfMessage;
}

std::string CallbackConnectRequest(const std::string &localAddress, int listeningPort, const std::string &localHostName)
{
    const std::string versionField = VersionPack("1.108");
    const std::string body =
        FixedPack("TCPconnect^" + localAddress + "^" + std::to_string(listeningPort) + "^" + localHostName + "^", 5);
    return CallbackPrefix + fiveDigits(versionField.size() + body.size()) + versionField + body;
}

std::string CallbackFarewell()
{
    return CallbackPrefix + FixedPack(FixedPack("#BYE#", 5), 5);
}

std::string Translate(const std::string &text, const std::string &fromRow, const std::string &toRow)
{
    // Map of every byte: itself, unless it occurs in fromRow at a position
    // that toRow also has (first occurrence wins).
    std::array<unsigned char, 256> map{};
    std::array<bool, 256> seen{};
    for (int b = 0; b < 256; ++b)
        map[b] = static_cast<unsigned char>(b);
    for (std::size_t p = 0; p < fromRow.size(); ++p) {
        const auto c = static_cast<unsigned char>(fromRow[p]);
        if (seen[c])
            continue;
        seen[c] = true;
        if (p < toRow.size())
            map[c] = static_cast<unsigned char>(toRow[p]);
    }
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    return out;
}
