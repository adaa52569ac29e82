# The browser build: Emscripten, with the libraries scripts/web.sh builds into its prefix
# (CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH). vantrel_web_page(target) turns the game binary
# into the page: build/web/ (VANTREL_WEB_OUTPUT) with index.html, the script, the WebAssembly
# and one data file holding Resources/ and the fonts.

set(VANTREL_WEB_OUTPUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "where the page is written")
set(VANTREL_TESTS OFF CACHE BOOL "" FORCE)
set(VANTREL_BENCH OFF CACHE BOOL "" FORCE)

# Floating-point to_chars / from_chars, which Emscripten's C++ library lacks.
string(APPEND CMAKE_CXX_FLAGS " -include ${CMAKE_CURRENT_LIST_DIR}/compat/charconv_floats.h")

# SDL2_image reads PNG with stb_image here, yet its installed package file still asks for
# libpng whenever PNG is on: an empty stand-in answers that.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# HarfBuzz's package file asks for the threads library; the page runs on one thread, and the
# C library's stand-ins answer its calls.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()

# The libraries are static here: the names the desktop links stand for them.
foreach(library SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${library} CONFIG REQUIRED)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    target_link_libraries(${library}::${library} INTERFACE ${library}::${library}-static)
  endif()
endforeach()

find_path(VANTREL_PLIST_INCLUDE plist/plist.h REQUIRED)
find_library(VANTREL_PLIST_LIBRARY plist-2.0 REQUIRED)
add_library(PkgConfig::PLIST INTERFACE IMPORTED)
target_include_directories(PkgConfig::PLIST INTERFACE ${VANTREL_PLIST_INCLUDE})
target_link_libraries(PkgConfig::PLIST INTERFACE ${VANTREL_PLIST_LIBRARY})

# The faces the desktop's font table picks (platform/font_resolver.cpp), found as fontconfig
# finds them there and packed under the game's font names.
set(VANTREL_WEB_FONTS "${CMAKE_BINARY_DIR}/web-fonts")
file(MAKE_DIRECTORY ${VANTREL_WEB_FONTS})
foreach(entry "Helvetica=Liberation Sans" "Helvetica-Bold=Liberation Sans:bold"
              "TrebuchetMS-Bold=Open Sans:bold" "Marker Felt=Comic Neue:bold")
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 pattern)
  execute_process(COMMAND fc-match -f "%{file}|%{family}" "${pattern}"
                  OUTPUT_VARIABLE found RESULT_VARIABLE failed)
  string(REPLACE "|" ";" found "${found}")
  list(GET found 0 file)
  list(GET found 1 family)
  string(REPLACE ":bold" "" wanted "${pattern}")
  if(failed OR NOT family MATCHES "^${wanted}")
    message(FATAL_ERROR "the font for \"${name}\" (${wanted}) is not installed: run scripts/setup.sh")
  endif()
  configure_file("${file}" "${VANTREL_WEB_FONTS}/${name}" COPYONLY)
endforeach()

# The pictures the page carries: the @2x files only (the x1 pictures are made from them as
# they load, platform/renderer.cpp), no @4x (above x2 the canvas has no more pixels), and not
# the desktop's window icons. A picture with no @2x file goes as it is.
set(VANTREL_WEB_RESOURCES "${CMAKE_BINARY_DIR}/web-resources")
file(REMOVE_RECURSE ${VANTREL_WEB_RESOURCES})
file(MAKE_DIRECTORY ${VANTREL_WEB_RESOURCES})
file(GLOB resource_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Resources/*")
foreach(file ${resource_files})
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "\\.png$" "@2x.png" sharper "${file}")
  if(name MATCHES "@4x\\.png$" OR name MATCHES "^vantrel.*\\.png$" OR
     (NOT name MATCHES "@2x\\.png$" AND name MATCHES "\\.png$" AND EXISTS "${sharper}"))
    continue()
  endif()
  configure_file("${file}" "${VANTREL_WEB_RESOURCES}/${name}" COPYONLY)
endforeach()

function(vantrel_web_page target)
  set(web "${PROJECT_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${VANTREL_WEB_OUTPUT}")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${VANTREL_WEB_RESOURCES}@/Resources"
    "SHELL:--preload-file ${VANTREL_WEB_FONTS}@/fonts"
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=['_main','_free','_malloc']
    -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','UTF8ToString','stringToUTF8','lengthBytesUTF8','addRunDependency','removeRunDependency']
    # A durable save stores the files in the browser's storage (platform/web/page.cpp).
    -Wl,--wrap=fsync
    -lidbfs.js
    "SHELL:--js-library ${web}/library_vantrel.js")
  # Exported to the page and called by nothing else, so not taken from a library.
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/automation/web/page_automation.cpp
                                   ${PROJECT_SOURCE_DIR}/Classes/web/run_page.cpp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${web}/library_vantrel.js")
  file(GLOB page_files CONFIGURE_DEPENDS ${web}/page/*)
  set(copies "")
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file}
         "${VANTREL_WEB_OUTPUT}/${name}")
  endforeach()
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
       "${PROJECT_SOURCE_DIR}/Resources/vantrel_48.png" "${VANTREL_WEB_OUTPUT}/icon.png")
  # The launch picture, shown by the page while it loads and during the launch hold.
  if(EXISTS "${PROJECT_SOURCE_DIR}/Resources/Default.png")
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
         "${PROJECT_SOURCE_DIR}/Resources/Default.png" "${VANTREL_WEB_OUTPUT}/launch.png")
  endif()
  # Last: the list of the site's files with its version, for the page and its service worker.
  list(APPEND copies COMMAND ${CMAKE_COMMAND} "-DSITE=${VANTREL_WEB_OUTPUT}"
       "-DTEMPLATE=${web}/service_worker.js.in" -P "${web}/site_files.cmake")
  # Every build: the page's files may change without the game being linked again.
  add_custom_target(${target}_site ALL ${copies} DEPENDS ${target} VERBATIM)
endfunction()
