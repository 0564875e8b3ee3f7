# Writes the service worker from its template: @SITE_FILES@ becomes the list
# of the files it keeps, @CACHE_VERSION@ a digest of their content.
#   cmake -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DSITE=<site folder> -P make_service_worker.cmake
set(files index.html style.css app.js plots.js rationary.js rationary.wasm icon.svg)
set(digests "")
set(list_text "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site has no ${file}")
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest}")
  string(APPEND list_text "  \"./${file}\",\n")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING "${all}" 0 16 CACHE_VERSION)
set(SITE_FILES "  \"./\",\n${list_text}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
