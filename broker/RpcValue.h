#pragma once
// The typed values a remote procedure call is made with (CallRpc and
// SetParam): value k becomes parameter k of the call, converted by its type.
//
//   integral numbers          decimal text
//   bool                      "1" / "0"
//   char                      that character; '\0' gives the empty text
//   floating-point            general decimal text, up to 15 significant
//                             digits with the system's decimal separator;
//                             a magnitude below 1e-13 is sent as "0"
//   std::string, string_view, text; a non-empty text that begins with the
//   QString                   byte 1 loses it and becomes a reference
//   const char*, char arrays  null-terminated text, sent as it is
//   QStringList,              a list: entry "1" the first line, "2" the
//   std::vector<std::string>  second, ...
//   pointer to a QObject      "other object": the empty literal
//   nullptr, a null pointer   drops every parameter set so far for the call
//   any other non-null        fails with "Pointer type must be nil."
//   pointer
//   anything else             fails with "Unable to pass parameter type to
//                             Broker."
// QString texts are sent in Windows-1252.
#include <QObject>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "broker/TParams.h"

class RpcValue {
public:
    enum class Type {
        Integer,
        Boolean,
        Character,
        Float,
        Text,
        NullTerminated,
        LineList,
        Object,
        NullPointer,
        Pointer,
        Unsupported
    };

    RpcValue(std::nullptr_t) : m_type(Type::NullPointer) {}
    RpcValue(const char *text) : m_type(text ? Type::NullTerminated : Type::NullPointer), m_text(text ? text : "") {}
    RpcValue(char *text) : RpcValue(static_cast<const char *>(text)) {}
    RpcValue(const QString &text);
    RpcValue(const QStringList &lines);

    template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, RpcValue>) RpcValue(const T &value)
    {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, bool>) {
            m_type = Type::Boolean;
            m_text = value ? "1" : "0";
        } else if constexpr (std::is_same_v<V, char>) {
            m_type = Type::Character;
            if (value != '\0')
                m_text.assign(1, value);
        } else if constexpr (std::is_integral_v<V>) {
            m_type = Type::Integer;
            if constexpr (std::is_signed_v<V>)
                m_text = std::to_string(static_cast<long long>(value));
            else
                m_text = std::to_string(static_cast<unsigned long long>(value));
        } else if constexpr (std::is_floating_point_v<V>) {
            m_type = Type::Float;
            m_text = FloatText(static_cast<long double>(value));
        } else if constexpr (std::is_convertible_v<const V &, std::string_view> && !std::is_pointer_v<V> &&
                             !std::is_array_v<V>) {
            m_type = Type::Text;
            m_text = std::string(std::string_view(value));
        } else if constexpr (std::is_array_v<V> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<V>>, char>) {
            m_type = Type::NullTerminated;
            m_text = std::string(value);
        } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
            m_type = Type::LineList;
            m_lines = value;
        } else if constexpr (std::is_pointer_v<V>) {
            using P = std::remove_cv_t<std::remove_pointer_t<V>>;
            if constexpr (std::is_base_of_v<QObject, P>)
                m_type = Type::Object;
            else
                m_type = value == nullptr ? Type::NullPointer : Type::Pointer;
        } else {
            m_type = Type::Unsupported;
        }
    }

    Type type() const { return m_type; }
    const std::string &text() const { return m_text; }
    const std::vector<std::string> &lines() const { return m_lines; }

    // The general decimal text of a number as the parameter table says.
    static std::string FloatText(long double value);

private:
    Type m_type = Type::Unsupported;
    std::string m_text;
    std::vector<std::string> m_lines;
};

using RpcValues = std::vector<RpcValue>;

// The plain exception of a value that cannot be passed (not EBrokerError).
class ERpcParamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets params[k] from values[k] for every k as the table above says (each
// parameter's kind is first set to literal). Throws ERpcParamError for a
// non-null pointer or an unsupported value; the parameters set before it stay.
void ApplyRpcValues(TParams &params, const RpcValues &values);

// Param[index] becomes a list whose entries "1".."n" are the lines in order.
void SetListLines(TParams &params, const std::vector<std::string> &lines, int index);
