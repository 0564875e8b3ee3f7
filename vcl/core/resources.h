// The table of binary resources behind vcl::FindResource.
//
// Resources get in at build time: the CMake function vcl_add_form_resource
// (cmake/VclResources.cmake) compiles a text form into a binary stream and
// generates a source file whose static initialiser calls RegisterResource.
// Code that only reads resources uses vcl::FindResource (form_stream.h).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Adds a resource to the table. name and bytes must outlive the program run
// (string literals and static arrays). Registering a name that is already
// there (ASCII case-insensitively) marks it ambiguous: FindResource then
// raises for it. Safe to call during static initialisation; never throws.
// Returns true so that it can initialise a namespace-scope constant.
bool RegisterResource(std::string_view name, std::span<const unsigned char> bytes) noexcept;

// The names of all registered resources, in the case they were registered
// with, sorted.
std::vector<std::string> ResourceNames();

}  // namespace vcl
