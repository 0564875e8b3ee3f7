# Include roots that hold one library each.
#
# The sources include each other by their path from the top of the tree
# ("engine/target.h", "vcl/core/form_stream.h"). Exporting the top of the tree
# itself would let any target that links one library include every other
# one, so a header could reach across the layers without the build noticing.
#
# rationary_include_root(<target> <path>...) instead makes a directory of the
# target's own in the build tree, build/include/<target>/, that holds only
# the given paths (symbolic links to the sources, by the same relative
# names), and exports that directory. A target that links the engine can then
# include "engine/..." and nothing else: an include of a library it does not
# link fails to compile.
#
#   rationary_include_root(rationary_engine engine)
#   rationary_include_root(vcl vcl/qt vcl/vcl.h)
function(rationary_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/${path})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "rationary_include_root(${target}): ${path} does not exist")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
