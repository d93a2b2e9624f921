/*
 * Turns typed call arguments into the parameters of a remote procedure call. A value is reduced to
 * text or lines when it is constructed, so ApplyRpcValues only has to look at the type tag and
 * copy the result into the parameter at the same index. FloatText does the number formatting for
 * the header's constructor template, and SetListLines fills a list parameter directly, without a
 * value object.
 */
#include "broker/RpcValue.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

#include "common/Win1252.h"

RpcValue::RpcValue(const QString &text) : m_type(Type::Text), m_text(UnicodeToWin1252(text)) {}

RpcValue::RpcValue(const QStringList &lines) : m_type(Type::LineList)
{
    m_lines.reserve(lines.size());
    for (const QString &line : lines)
        m_lines.push_back(UnicodeToWin1252(line));
}

std::string RpcValue::FloatText(long double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (std::fabs(value) < 1e-13L)
        return "0";
    char buffer[64];
    // With 15 significant digits, %Lg turns to exponent form from 1e15 on: 1e14 prints as
    // "100000000000000", while 1e15 prints as "1e+15" and is rewritten below to "1E15".
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    std::string text(buffer);
    // "1.5e+20" -> "1.5E20", "1e-07" -> "1E-7": the exponent as the rest of
    // the program writes numbers, without "+" and leading zeros.
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = false;
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            negative = exponent[0] == '-';
            exponent.erase(0, 1);
        }
        // Stops at the last digit, so the exponent never becomes empty: "07" becomes "7".
        while (exponent.size() > 1 && exponent[0] == '0')
            exponent.erase(0, 1);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    const QString point = QLocale::system().decimalPoint();
    if (point != QStringLiteral(".")) {
        if (const auto dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, UnicodeToWin1252(point));
    }
    return text;
}

void ApplyRpcValues(TParams &params, const RpcValues &values)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        const RpcValue &v = values[k];
        const int index = static_cast<int>(k);
        switch (v.type()) {
        case RpcValue::Type::NullPointer:
            // Indexes don't shift after a clear: for {"a", nullptr, "b"}, "a" is dropped and "b"
            // still goes to index 2.
            params.Clear();
            continue;
        case RpcValue::Type::Pointer:
            throw ERpcParamError("Pointer type must be nil.");
        case RpcValue::Type::Unsupported:
            throw ERpcParamError("Unable to pass parameter type to Broker.");
        default:
            break;
        }
        // Taken only after the first switch, so a null pointer or a refused value doesn't touch an
        // entry at its own index.
        TParamRecord &param = params[index];
        param.Kind = ParamKind::Literal;
        switch (v.type()) {
        case RpcValue::Type::Text:
            // Only Text gets this treatment; NullTerminated text lands in the default branch and
            // keeps a leading byte 1.
            if (!v.text().empty() && v.text()[0] == '\x01') {
                param.Value = v.text().substr(1);
                param.Kind = ParamKind::Reference;
            } else {
                param.Value = v.text();
            }
            break;
        case RpcValue::Type::LineList:
            param.Value.clear();
            // Entries are set by key, so those of a longer earlier list would otherwise remain
            // behind the new ones.
            param.Mult.Clear();
            param.Kind = ParamKind::List;
            for (std::size_t i = 0; i < v.lines().size(); ++i)
                param.Mult.Set(std::to_string(i + 1), v.lines()[i]);
            break;
        case RpcValue::Type::Object:
            param.Value.clear();
            break;
        default:
            param.Value = v.text();
            break;
        }
    }
}

void SetListLines(TParams &params, const std::vector<std::string> &lines, int index)
{
    TParamRecord &param = params[index];
    param.Value.clear();
    param.Mult.Clear();
    param.Kind = ParamKind::List;
    for (std::size_t i = 0; i < lines.size(); ++i)
        param.Mult.Set(std::to_string(i + 1), lines[i]);
}
