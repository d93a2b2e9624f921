#pragma once
// Parameters of a remote procedure call: an ordered list of records, each with
// a kind, a text value and, for list-like kinds, subscript/value entries.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Kinds of a call parameter; the numeric values are the codes sent on the wire.
enum class ParamKind : int {
    Literal = 0,
    Reference = 1,
    List = 2,
    Global = 3,
    Empty = 4,
    Stream = 5,
    Undefined = 6,
};

// "literal", "reference", "list", "global", "empty", "stream" or "undefined".
const char *ParamKindName(ParamKind kind);

class TParamRecord;

// Subscript/value entries in insertion order. Subscripts are compared without
// regard to letter case (Windows-1252 letters); values are texts of bytes.
//
// Reading a subscript that is not there throws std::out_of_range whose message
// is the list's owner path + "[" + subscript + "]" CR LF "is undefined". The
// owner path is the list's name ("Mult" unless renamed; "TMult_instance" when
// the name is empty) for a free-standing list, and for a parameter's list
// broker name + ".Param[" + index + "]." + name (see TParams::setOwnerName).
class TMult {
public:
    static constexpr int MaxCount = 65535;

    explicit TMult(std::string name = "Mult");
    // Copying copies the entries and the name; the copy stands free (no owner).
    TMult(const TMult &other);
    // Assigning copies the entries only; name and owner stay.
    TMult &operator=(const TMult &other);

    // Write or read one entry by subscript: m["1"] = "a"; std::string v = m["1"];
    class Entry {
    public:
        Entry &operator=(const std::string &value);
        Entry &operator=(const char *value) { return *this = std::string(value); }
        operator std::string() const; // throws the "is undefined" error when absent
        std::string str() const;
        friend bool operator==(const Entry &e, std::string_view v) { return e.str() == v; }

    private:
        friend class TMult;
        Entry(TMult &mult, std::string_view subscript) : m_mult(mult), m_subscript(subscript) {}
        TMult &m_mult;
        std::string m_subscript;
    };
    Entry operator[](std::string_view subscript) { return Entry(*this, subscript); }
    // Read-only access; throws the "is undefined" error when absent.
    const std::string &operator[](std::string_view subscript) const { return Value(subscript); }

    // Adds the entry at the end when the subscript is new, else replaces its
    // value (the stored subscript keeps its first spelling). Throws
    // std::length_error beyond MaxCount entries.
    void Set(std::string_view subscript, std::string value);
    const std::string &Value(std::string_view subscript) const; // throws when absent

    int Count() const { return static_cast<int>(m_entries.size()); }
    std::string First() const;                      // "" when empty
    std::string Last() const;                       // "" when empty
    std::string Subscript(int position) const;      // "" when out of range
    std::string ValueAt(int position) const;        // "" when out of range
    int Position(std::string_view subscript) const; // -1 when absent

    // The neighbour of subscript in entry order. With an empty subscript: the
    // first when direction >= 1, else the last. With a known subscript: the next
    // when direction > 0, the previous when direction < 0; "" past either end,
    // for direction 0, and for an unknown subscript.
    std::string Order(std::string_view subscript, int direction) const;

    void Assign(const TMult &other);
    // Line k is stored under the subscript k in decimal, counting from "0".
    void Assign(const std::vector<std::string> &lines);
    void Clear();

    // Entries in order: (subscript, value). Values may be replaced in place
    // (the message builders do so) but subscripts must not be changed.
    const std::vector<std::pair<std::string, std::string>> &Entries() const { return m_entries; }
    std::string &ValueRefAt(int position) { return m_entries.at(position).second; }

    const std::string &Name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Owner path used in the "is undefined" message.
    std::string NamePath() const;

private:
    friend class TParamRecord;
    static std::string foldCase(std::string_view text);
    [[noreturn]] void throwUndefined(std::string_view subscript) const;

    std::string m_name;
    const TParamRecord *m_owner = nullptr;
    std::vector<std::pair<std::string, std::string>> m_entries;
    std::unordered_map<std::string, std::size_t> m_index; // folded subscript -> position
};

class TParams;

// One call parameter. Created by TParams; not copyable (its Mult knows it).
class TParamRecord {
public:
    TParamRecord(const TParamRecord &) = delete;
    TParamRecord &operator=(const TParamRecord &) = delete;

    std::string Value;
    ParamKind Kind = ParamKind::Undefined;
    TMult Mult{"Mult"};

    // Copies value, kind and entries.
    void Assign(const TParamRecord &other);

    int Index() const { return m_index; }
    // Broker name + ".Param[" + index + "]." (the prefix of Mult's owner path).
    std::string NamePathPrefix() const;

private:
    friend class TParams;
    TParamRecord(const TParams *owner, int index);
    const TParams *m_owner = nullptr;
    int m_index = 0;
};

// The ordered parameters of a call, possibly with empty slots.
class TParams {
public:
    static constexpr int MaxCount = 65535;

    TParams() = default;
    // Copying is Assign: the copy has a record at every index of the source.
    // The owner name is not copied. (Moving copies too: records know their list.)
    TParams(const TParams &other);
    TParams &operator=(const TParams &other);

    // Creates what is missing: grows the list with empty slots up to index and
    // gives an empty slot at index a new record of kind Undefined. Throws
    // std::out_of_range for an index below 0 or at or above MaxCount.
    TParamRecord &operator[](int index);
    // The record at index, or nullptr for an empty slot or an index out of range.
    const TParamRecord *At(int index) const;

    int Count() const { return static_cast<int>(m_slots.size()); }
    void Clear();
    void Assign(const TParams &other);

    // Name of the broker that owns these parameters, for the "is undefined"
    // message; empty means an unnamed broker ("TRelvane_instance").
    void setOwnerName(std::string name) { m_ownerName = std::move(name); }
    const std::string &ownerName() const { return m_ownerName; }

private:
    std::vector<std::unique_ptr<TParamRecord>> m_slots;
    std::string m_ownerName;
};
