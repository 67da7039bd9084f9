# Fails when a file of util/ includes a header of a folder above it: util/ is
# the library's bottom layer, which every other folder may use and which uses
# none of them. Run by the build with -DUTIL_DIR=<util folder> -DSTAMP=<file
# written when the check passes>.

set(above "connection|database|definitions|table|datasource|transfer|upgrade|multiuser")
file(GLOB_RECURSE files "${UTIL_DIR}/*")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)?(${above})/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${UTIL_DIR}" "${file}")
    string(STRIP "${line}" line)
    string(APPEND found "\n  util/${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "util/ includes headers of the folders above it (move what needs them up):${found}")
endif()
file(WRITE "${STAMP}" "")
