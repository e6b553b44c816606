#include "game/TableJson.h"

#include <cstdint>
#include <limits>

namespace table_json {

namespace {

std::string ElementPlace(std::string_view array, size_t index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

} // namespace

std::string Describe(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::boolean: return "a truth value";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a value of another kind";
    }
}

// --- Reading rows

FaultList::FaultList(std::string_view text, std::string_view resourceName) : text(text), resourceName(resourceName) {}

void FaultList::Add(size_t offset, const std::string& message)
{
    if (!lines)
        lines.emplace(text);
    auto [line, column] = lines->LineAndColumn(offset);
    messages.push_back(resourceName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
}

Row::Row(const nlohmann::json& value, std::string_view array, size_t index, const SourceMap& places, FaultList& faults)
    : m_value(value), m_array(array), m_index(index), m_places(places), m_faults(faults)
{
}

void Row::AddFault(std::string_view member, const std::string& what) const
{
    std::string place = ElementPlace(m_array, m_index);
    std::optional<size_t> offset;
    if (!member.empty()) {
        place += "." + std::string(member);
        offset = m_places.Member(m_array, m_index, member);
    }
    if (!offset)
        offset = m_places.Find(ElementPlace(m_array, m_index));
    m_faults.Add(*offset, place + ": " + what);
}

const nlohmann::json* Row::Member(std::string_view member) const
{
    auto found = m_value.find(member);
    if (found == m_value.end()) {
        AddFault({}, "the member \"" + std::string(member) + "\" is missing");
        return nullptr;
    }
    return &*found;
}

int Row::Integer(std::string_view member) const
{
    const nlohmann::json* value = Member(member);
    if (value == nullptr)
        return 0;
    bool fits = false;
    if (value->is_number_integer() && value->is_number_unsigned())
        fits = value->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    else if (value->is_number_integer()) {
        int64_t number = value->get<int64_t>();
        fits = number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) {
        std::string found = value->is_number() ? value->dump() : Describe(*value);
        AddFault(member, "expected an integer that fits 32 bits, found " + found);
        return 0;
    }
    return static_cast<int>(value->get<int64_t>());
}

std::string Row::Text(std::string_view member) const
{
    const nlohmann::json* value = Member(member);
    if (value == nullptr)
        return {};
    if (!value->is_string()) {
        AddFault(member, "expected a text, found " + Describe(*value));
        return {};
    }
    return value->get<std::string>();
}

const nlohmann::json* TableWalk::RequireArray(std::string_view name)
{
    auto found = m_root.find(name);
    if (found == m_root.end()) {
        m_faults.Add(m_places.Root(), "the array \"" + std::string(name) + "\" is missing");
        return nullptr;
    }
    if (!found->is_array()) {
        m_faults.Add(m_places.Find(name), std::string(name) + ": expected an array, found " + Describe(*found));
        return nullptr;
    }
    return &*found;
}

bool TableWalk::IsRow(std::string_view array, size_t index, const nlohmann::json& value)
{
    if (value.is_object())
        return true;
    std::string place = ElementPlace(array, index);
    m_faults.Add(m_places.Find(place), place + ": expected a row object, found " + Describe(value));
    return false;
}

} // namespace table_json
