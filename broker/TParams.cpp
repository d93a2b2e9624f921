// Call parameters: TMult entries, TParamRecord and the TParams list.
#include "broker/TParams.h"

#include <stdexcept>

// Holds a call's parameters as a list of slots, where a filled slot carries a text, a kind and a
// list of subscript/value entries. The entries sit in a vector in insertion order, and a hash map
// beside it leads from the case-folded subscript to the vector position, so both have to change
// together. TParams::operator[] creates records on demand and hands them a pointer back to their
// list. A failed lookup follows these pointers upwards to build the full path for its error
// message.
const char *ParamKindName(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Literal:
        return "literal";
    case ParamKind::Reference:
        return "reference";
    case ParamKind::List:
        return "list";
    case ParamKind::Global:
        return "global";
    case ParamKind::Empty:
        return "empty";
    case ParamKind::Stream:
        return "stream";
    case ParamKind::Undefined:
        return "undefined";
    }
    return "undefined";
}

// ---- TMult ------------------------------------------------------------------

TMult::TMult(std::string name) : m_name(std::move(name)) {}

// m_owner is left out and so starts as nullptr. The copied index stays valid because the entries
// keep their positions.
TMult::TMult(const TMult &other) : m_name(other.m_name), m_entries(other.m_entries), m_index(other.m_index) {}

TMult &TMult::operator=(const TMult &other)
{
    Assign(other);
    return *this;
}

// Windows-1252 letters: ASCII, the accented letters 0xC0-0xDE (not 0xD7, the
// multiplication sign), and the pairs S/s caron, OE/oe, Z/z caron, Y/y diaeresis.
std::string TMult::foldCase(std::string_view text)
{
    std::string folded(text);
    for (char &c : folded) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would miss the tests below.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
            c = static_cast<char>(b + 0x20);
        else if (b == 0x8A || b == 0x8C || b == 0x8E)
            c = static_cast<char>(b + 0x10);
        else if (b == 0x9F)
            c = static_cast<char>(0xFF);
    }
    return folded;
}

std::string TMult::NamePath() const
{
    const std::string name = m_name.empty() ? std::string("TMult_instance") : m_name;
    // The list at index 2 of an unnamed broker gives "TRelvane_instance.Param[2].Mult".
    if (m_owner)
        return m_owner->NamePathPrefix() + name;
    return name;
}

void TMult::throwUndefined(std::string_view subscript) const
{
    throw std::out_of_range(NamePath() + "[" + std::string(subscript) + "]\r\nis undefined");
}

void TMult::Set(std::string_view subscript, std::string value)
{
    std::string key = foldCase(subscript);
    if (auto it = m_index.find(key); it != m_index.end()) {
        m_entries[it->second].second = std::move(value);
        return;
    }
    // Tested only after the lookup, so replacing a value still works in a full list.
    if (Count() >= MaxCount)
        throw std::length_error("List capacity out of bounds (" + std::to_string(MaxCount + 1) + ")");
    // The size before the append is the position the new entry gets, so the index is written
    // first.
    m_index.emplace(std::move(key), m_entries.size());
    m_entries.emplace_back(std::string(subscript), std::move(value));
}

const std::string &TMult::Value(std::string_view subscript) const
{
    const int position = Position(subscript);
    if (position < 0)
        throwUndefined(subscript);
    return m_entries[position].second;
}

std::string TMult::First() const
{
    return m_entries.empty() ? std::string() : m_entries.front().first;
}

std::string TMult::Last() const
{
    return m_entries.empty() ? std::string() : m_entries.back().first;
}

std::string TMult::Subscript(int position) const
{
    if (position < 0 || position >= Count())
        return {};
    return m_entries[position].first;
}

std::string TMult::ValueAt(int position) const
{
    if (position < 0 || position >= Count())
        return {};
    return m_entries[position].second;
}

int TMult::Position(std::string_view subscript) const
{
    const auto it = m_index.find(foldCase(subscript));
    return it == m_index.end() ? -1 : static_cast<int>(it->second);
}

std::string TMult::Order(std::string_view subscript, int direction) const
{
    // The empty subscript starts a walk: with entries A and B, direction 1 gives A, then B, then
    // "", which ends it.
    if (subscript.empty())
        return direction >= 1 ? First() : Last();
    const int position = Position(subscript);
    if (position < 0)
        return {};
    if (direction > 0)
        return Subscript(position + 1); // "" past the end
    if (direction < 0)
        return Subscript(position - 1); // "" before the start
    return {};
}

void TMult::Assign(const TMult &other)
{
    if (&other == this)
        return;
    m_entries = other.m_entries;
    m_index = other.m_index;
}

void TMult::Assign(const std::vector<std::string> &lines)
{
    Clear();
    // Old entries are already gone here, so a list with too many lines throws with the first
    // MaxCount lines stored.
    for (std::size_t k = 0; k < lines.size(); ++k)
        Set(std::to_string(k), lines[k]);
}

void TMult::Clear()
{
    m_entries.clear();
    m_index.clear();
}

// The lookup happens on reading, not when the Entry is made, so a missing subscript throws only
// here.
std::string TMult::Entry::str() const
{
    return m_mult.Value(m_subscript);
}

TMult::Entry::operator std::string() const
{
    return str();
}

TMult::Entry &TMult::Entry::operator=(const std::string &value)
{
    m_mult.Set(m_subscript, value);
    return *this;
}

// ---- TParamRecord -----------------------------------------------------------

TParamRecord::TParamRecord(const TParams *owner, int index) : m_owner(owner), m_index(index)
{
    // The list keeps this address, so a record must not move; TParams therefore holds records
    // through unique_ptr.
    Mult.m_owner = this;
}

void TParamRecord::Assign(const TParamRecord &other)
{
    Value = other.Value;
    Kind = other.Kind;
    Mult.Assign(other.Mult);
}

std::string TParamRecord::NamePathPrefix() const
{
    std::string broker = m_owner ? m_owner->ownerName() : std::string();
    if (broker.empty())
        broker = "TRelvane_instance";
    return broker + ".Param[" + std::to_string(m_index) + "].";
}

// ---- TParams ----------------------------------------------------------------

TParams::TParams(const TParams &other)
{
    Assign(other);
}

TParams &TParams::operator=(const TParams &other)
{
    Assign(other);
    return *this;
}

TParamRecord &TParams::operator[](int index)
{
    if (index < 0 || index >= MaxCount)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    // Index 3 on an empty list gives a Count of 4 with slots 0 to 2 empty. Growing moves the
    // pointers, not the records, so references to records stay valid.
    if (index >= Count())
        m_slots.resize(static_cast<std::size_t>(index) + 1);
    auto &slot = m_slots[index];
    if (!slot)
        slot.reset(new TParamRecord(this, index));
    return *slot;
}

const TParamRecord *TParams::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_slots[index].get();
}

void TParams::Clear()
{
    m_slots.clear();
}

void TParams::Assign(const TParams &other)
{
    // Without this test, Clear would empty the source as well.
    if (&other == this)
        return;
    Clear();
    for (int i = 0; i < other.Count(); ++i) {
        // Creates a record even where the source slot is empty; that one stays Undefined.
        TParamRecord &mine = (*this)[i];
        if (const TParamRecord *theirs = other.At(i))
            mine.Assign(*theirs);
    }
}
