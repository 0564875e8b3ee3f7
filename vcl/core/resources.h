// The table of embedded resources behind vcl::FindResource.
//
// Resources get in at build time: the CMake function vcl_add_form_resource
// (cmake/VclResources.cmake) has form2bin compile a text form into a C++
// source that defines it as a named vcl::Resource, declared in the header
// <target>_resources.h that the build generates for the target. The code
// that needs the target's resources calls that header's Register(), and so
// refers to each of them: a resource left out is a link error, not a lookup
// that fails at run time.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// One embedded resource: its name and its bytes, both static.
struct Resource {
    std::string_view Name;
    std::span<const unsigned char> Bytes;
};

// Adds a resource to the table. name and bytes must outlive the program run
// (string literals and static arrays). Registering the same bytes under the
// same name again changes nothing; other bytes under a name that is already
// there (ASCII case-insensitively) mark it ambiguous: FindResource then
// raises for it. Never throws; false when memory ran out, and the resource
// is then missing.
bool RegisterResource(std::string_view name, std::span<const unsigned char> bytes) noexcept;
inline bool RegisterResource(const Resource& resource) noexcept
{
    return RegisterResource(resource.Name, resource.Bytes);
}

// The registered resource of that name ("TFORM1"); names compare ASCII
// case-insensitively. Raises vcl::Exception ("Resource TFOO not found") when
// there is no resource of that name, and when two registered resources share
// the name. The bytes live for the whole run of the program.
std::span<const unsigned char> FindResource(std::string_view name);

// The names of all registered resources, in the case they were registered
// with, sorted. The application object looks for its icons among them.
std::vector<std::string> ResourceNames();

}  // namespace vcl
