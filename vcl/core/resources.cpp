// The table of embedded resources. The generated Register() functions fill
// it; the program has a single thread, so it needs no lock.
#include "vcl/core/resources.h"

#include <map>
#include <string>

#include "vcl/core/exception.h"
#include "vcl/core/identifiers.h"

namespace vcl {
namespace {

struct Entry {
    std::string_view name;  // as registered
    std::span<const unsigned char> bytes;
    bool ambiguous = false;
};

using Table = std::map<std::string_view, Entry, TextLess>;

// Constructed on first use.
Table& ResourceTable() noexcept
{
    static Table table;
    return table;
}

}  // namespace

bool RegisterResource(std::string_view name, std::span<const unsigned char> bytes) noexcept
{
    try {
        auto [it, inserted] = ResourceTable().try_emplace(name, Entry{name, bytes});
        if (!inserted && it->second.bytes.data() != bytes.data()) it->second.ambiguous = true;
        return true;
    } catch (...) {  // out of memory during start-up: the resource is simply missing
        return false;
    }
}

std::vector<std::string> ResourceNames()
{
    std::vector<std::string> names;
    for (const auto& [key, entry] : ResourceTable()) names.emplace_back(entry.name);
    return names;
}

std::span<const unsigned char> FindResource(std::string_view name)
{
    const Table& table = ResourceTable();
    const auto it = table.find(name);
    if (it == table.end()) throw Exception("Resource " + std::string(name) + " not found");
    if (it->second.ambiguous) throw Exception("Resource " + std::string(name) + " is embedded more than once");
    return it->second.bytes;
}

}  // namespace vcl
