# Build-time embedding of form descriptions and version information.
#
# vcl_add_form_resource(<target> <RESOURCE_NAME> <text-form-file>)
#   Compiles <text-form-file> (relative to the current source directory) with
#   form2bin into a binary form stream at build time, generates a C++ source
#   that embeds its bytes and registers them under <RESOURCE_NAME>, and adds
#   that source to <target>, so that vcl::FindResource("<RESOURCE_NAME>")
#   returns the bytes at run time. Rebuilds when the form file or form2bin
#   changes. Call it in the directory that defines <target>. <target> gets
#   linked to vcl_core (keyword signature, PUBLIC).
#
#   <target> may be a static library that executables and tests link: the
#   registration lives in a static initialiser that nothing references, which
#   the linker would leave in the archive. So every target that links <target>
#   gets the linker option --undefined=<symbol> for the registration's
#   extern "C" symbol (an INTERFACE link option of <target>); that pulls the
#   generated object out of the archive, and only it, into each consumer.
#   On Windows the stream becomes an RCDATA resource of that name instead,
#   which the Win32 backend finds with the Win32 resource functions.
#
# vcl_add_version_note(<target> VERSION <a.b.c.d> DESCRIPTION <text>
#                      [PRODUCT_VERSION <a.b.c.d>] [SECTION <name>])
#   Embeds the file version, the product version (defaults to VERSION) and the
#   file description in <target> (an executable or shared library) as one ELF
#   note in the section <name>, by default .note.<project name in lower
#   case>.version. The note's owner is "VersionInfo", its type 1, and its
#   description holds the NUL-terminated strings
#     FileVersion=<a.b.c.d>  ProductVersion=<a.b.c.d>  FileDescription=<text>
#   so that `readelf -n` lists the note and `readelf -p <section>` prints the
#   three strings. On Windows it is a VERSIONINFO resource instead.
#
# vcl_add_application_identity(<target> ID <reverse-DNS id> ICON <svg-file>
#                              [SIZES <n>...])
#   Embeds what ties the running program to its desktop entry: the resource
#   APPLICATIONID holding <id> (the desktop entry's name without ".desktop"),
#   and the application icon rendered from <svg-file> with rsvg-convert at
#   each size n x n (default 16 32 48 64 128) as the PNG resources
#   MAINICON_<n>. The application object reads them at start-up. Same rules as
#   vcl_add_form_resource for where to call it and for static libraries.
#   Nothing on Windows, where the executable's icon resource serves.

include_guard(GLOBAL)

set(_VCL_RESOURCES_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(vcl_add_form_resource target resource_name form_file)
  if(ARGN)
    message(FATAL_ERROR "vcl_add_form_resource: unexpected arguments: ${ARGN}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vcl_add_form_resource: ${target} is not a target")
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "vcl_add_form_resource: call it in ${target_dir}, where ${target} is defined")
  endif()
  if(NOT resource_name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "vcl_add_form_resource: resource name '${resource_name}' is not an identifier")
  endif()
  string(TOUPPER "${resource_name}" key)
  get_property(known GLOBAL PROPERTY _VCL_FORM_RESOURCES_${target})
  if(key IN_LIST known)
    message(FATAL_ERROR "vcl_add_form_resource: ${target} already embeds a resource ${resource_name}")
  endif()
  set_property(GLOBAL APPEND PROPERTY _VCL_FORM_RESOURCES_${target} ${key})

  cmake_path(ABSOLUTE_PATH form_file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
             OUTPUT_VARIABLE form_path)
  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/vcl_resources/${target_id})
  set(bin ${out_dir}/${resource_name}.bin)
  set(cpp ${out_dir}/${resource_name}.cpp)
  set(symbol vcl_resource_${target_id}_${resource_name})

  if(WIN32)
    # On Windows the stream is a real resource: RCDATA named <RESOURCE_NAME>,
    # compiled by windres into every executable that links <target> (a
    # resource object in a static library would never be linked).
    # The script is copied anew after each compilation of the form, so that
    # the resource objects that include the stream are rebuilt with it.
    set(rc ${out_dir}/${resource_name}.rc)
    file(CONFIGURE OUTPUT ${rc}.in CONTENT "${key} RCDATA \"${bin}\"\n")
    add_custom_command(
      OUTPUT ${bin} ${rc}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND form2bin ${form_path} ${bin}
      COMMAND ${CMAKE_COMMAND} -E copy ${rc}.in ${rc}
      DEPENDS ${form_path} form2bin ${rc}.in
      COMMENT "Compiling form ${form_file} into resource ${resource_name}"
      VERBATIM)
    add_custom_target(${target_id}_${resource_name}_resource DEPENDS ${rc})
    add_dependencies(${target} ${target_id}_${resource_name}_resource)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${rc})
    else()
      target_sources(${target} INTERFACE ${rc})
    endif()
    target_link_libraries(${target} PUBLIC vcl_core)
    return()
  endif()

  add_custom_command(
    OUTPUT ${bin} ${cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND form2bin ${form_path} ${bin}
    COMMAND ${CMAKE_COMMAND} -DVCL_INPUT=${bin} -DVCL_OUTPUT=${cpp} -DVCL_NAME=${resource_name}
            -DVCL_SYMBOL=${symbol} -P ${_VCL_RESOURCES_MODULE_DIR}/VclEmbedResource.cmake
    DEPENDS ${form_path} form2bin ${_VCL_RESOURCES_MODULE_DIR}/VclEmbedResource.cmake
    COMMENT "Compiling form ${form_file} into resource ${resource_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
  target_link_libraries(${target} PUBLIC vcl_core)
  target_link_options(${target} INTERFACE "LINKER:--undefined=${symbol}")
endfunction()

function(_vcl_check_version what value)
  if(NOT value MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "vcl_add_version_note: ${what} '${value}' is not of the form a.b.c.d")
  endif()
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 65535)
      message(FATAL_ERROR "vcl_add_version_note: ${what} '${value}' has a part above 65535")
    endif()
  endforeach()
endfunction()

# Appends the bytes of <text> and a NUL, as "0x..," C initialisers, to <var>;
# adds their count to <count_var>.
function(_vcl_append_c_string var count_var text)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " items "${hex}")
  string(LENGTH "${hex}" hex_length)
  math(EXPR count "${${count_var}} + ${hex_length} / 2 + 1")
  set(${var} "${${var}}${items}0x00, " PARENT_SCOPE)
  set(${count_var} ${count} PARENT_SCOPE)
endfunction()

# Windows: the same three strings as a VERSIONINFO resource (file and product
# version as numbers and as strings, the file description, the product name
# and the original file name), compiled into <target> by windres.
function(_vcl_add_version_resource target version product_version description)
  string(REPLACE "." "," version_numbers "${version}")
  string(REPLACE "." "," product_numbers "${product_version}")
  string(REPLACE "\"" "\"\"" description_rc "${description}")
  string(REPLACE "\"" "\"\"" product_rc "${PROJECT_NAME}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type "0x1L")  # VFT_APP
  else()
    set(file_type "0x2L")  # VFT_DLL
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/vcl_version_note/${target_id}.rc)
  file(CONFIGURE OUTPUT ${rc} @ONLY CONTENT [=[
// Generated by vcl_add_version_note for @target@. Do not edit.
1 VERSIONINFO
FILEVERSION @version_numbers@
PRODUCTVERSION @product_numbers@
FILEFLAGSMASK 0x3FL
FILEFLAGS 0x0L
FILEOS 0x40004L
FILETYPE @file_type@
FILESUBTYPE 0x0L
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileDescription", "@description_rc@"
      VALUE "FileVersion", "@version@"
      VALUE "ProductName", "@product_rc@"
      VALUE "ProductVersion", "@product_version@"
      VALUE "OriginalFilename", "@output_name@@CMAKE_EXECUTABLE_SUFFIX@"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
]=])
  target_sources(${target} PRIVATE ${rc})
endfunction()

function(vcl_add_version_note target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION;PRODUCT_VERSION;DESCRIPTION;SECTION" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vcl_add_version_note: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vcl_add_version_note: ${target} is not a target")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE" AND NOT type STREQUAL "SHARED_LIBRARY")
    message(FATAL_ERROR "vcl_add_version_note: ${target} is a ${type}, not an executable or shared library")
  endif()
  if(NOT DEFINED arg_VERSION OR NOT DEFINED arg_DESCRIPTION OR arg_DESCRIPTION STREQUAL "")
    message(FATAL_ERROR "vcl_add_version_note: VERSION and a non-empty DESCRIPTION are required")
  endif()
  if(NOT DEFINED arg_PRODUCT_VERSION)
    set(arg_PRODUCT_VERSION ${arg_VERSION})
  endif()
  _vcl_check_version(VERSION "${arg_VERSION}")
  _vcl_check_version(PRODUCT_VERSION "${arg_PRODUCT_VERSION}")
  if(NOT DEFINED arg_SECTION)
    string(TOLOWER "${PROJECT_NAME}" project_lower)
    string(MAKE_C_IDENTIFIER "${project_lower}" project_lower)
    set(arg_SECTION ".note.${project_lower}.version")
  endif()
  if(NOT arg_SECTION MATCHES "^\\.note\\.[A-Za-z0-9_.]+$")
    message(FATAL_ERROR "vcl_add_version_note: section '${arg_SECTION}' must be .note.<letters, digits, _ or .>")
  endif()

  if(WIN32)
    _vcl_add_version_resource(${target} "${arg_VERSION}" "${arg_PRODUCT_VERSION}" "${arg_DESCRIPTION}")
    return()
  endif()

  set(name_items "")
  set(name_size 0)
  _vcl_append_c_string(name_items name_size "VersionInfo")
  set(desc_items "")
  set(desc_size 0)
  _vcl_append_c_string(desc_items desc_size "FileVersion=${arg_VERSION}")
  _vcl_append_c_string(desc_items desc_size "ProductVersion=${arg_PRODUCT_VERSION}")
  _vcl_append_c_string(desc_items desc_size "FileDescription=${arg_DESCRIPTION}")
  # Note fields are padded to 4 bytes; the sizes exclude the padding.
  math(EXPR name_padded "(${name_size} + 3) / 4 * 4")
  math(EXPR desc_padded "(${desc_size} + 3) / 4 * 4")

  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/vcl_version_note/${target_id}.cpp)
  file(CONFIGURE OUTPUT ${cpp} @ONLY CONTENT [=[
// Generated by vcl_add_version_note for @target@. Do not edit.
// One ELF note (owner "VersionInfo", type 1) with the version strings.
#include <cstdint>

namespace {

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    unsigned char name[@name_padded@];
    unsigned char description[@desc_padded@];
};

[[gnu::used, gnu::section("@arg_SECTION@"), gnu::aligned(4)]]
const VersionNote kVersionNote = {
    @name_size@, @desc_size@, 1,
    {@name_items@},
    {@desc_items@},
};

}  // namespace
]=])
  target_sources(${target} PRIVATE ${cpp})
endfunction()

# Embeds the bytes of the file <input> (made by the rule that DEPENDS lists,
# or present at configure time) as the resource <resource_name> of <target>.
function(_vcl_embed_file target resource_name input)
  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/vcl_resources/${target_id})
  set(cpp ${out_dir}/${resource_name}.cpp)
  set(symbol vcl_resource_${target_id}_${resource_name})
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DVCL_INPUT=${input} -DVCL_OUTPUT=${cpp} -DVCL_NAME=${resource_name}
            -DVCL_SYMBOL=${symbol} -P ${_VCL_RESOURCES_MODULE_DIR}/VclEmbedResource.cmake
    DEPENDS ${input} ${_VCL_RESOURCES_MODULE_DIR}/VclEmbedResource.cmake
    COMMENT "Embedding ${resource_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
  target_link_options(${target} INTERFACE "LINKER:--undefined=${symbol}")
endfunction()

function(vcl_add_application_identity target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ID;ICON" "SIZES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vcl_add_application_identity: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "vcl_add_application_identity: ${target} is not a target")
  endif()
  if(NOT arg_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
    message(FATAL_ERROR "vcl_add_application_identity: ID '${arg_ID}' is not a reverse-DNS name")
  endif()
  if(NOT DEFINED arg_ICON)
    message(FATAL_ERROR "vcl_add_application_identity: ICON is required")
  endif()
  if(NOT arg_SIZES)
    set(arg_SIZES 16 32 48 64 128)
  endif()
  if(WIN32)
    # A Windows program carries its icon as an icon resource of its own and
    # has no desktop entry to be matched with.
    return()
  endif()
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  cmake_path(ABSOLUTE_PATH arg_ICON BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
             OUTPUT_VARIABLE svg)
  string(MAKE_C_IDENTIFIER "${target}" target_id)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/vcl_resources/${target_id})

  set(id_file ${out_dir}/APPLICATIONID.txt)
  file(CONFIGURE OUTPUT ${id_file} CONTENT "${arg_ID}")
  _vcl_embed_file(${target} APPLICATIONID ${id_file})

  foreach(size IN LISTS arg_SIZES)
    if(NOT size MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "vcl_add_application_identity: size '${size}' is not a positive number")
    endif()
    set(png ${out_dir}/MAINICON_${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size}x${size} application icon"
      VERBATIM)
    _vcl_embed_file(${target} MAINICON_${size} ${png})
  endforeach()
  target_link_libraries(${target} PUBLIC vcl_core)
endfunction()
