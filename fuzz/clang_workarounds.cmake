# Clang with libstdc++ 12 cannot instantiate platform::PlistValue as declared (a vector of
# pairs holding the type itself, with only an implicit default constructor). Until the header
# declares `PlistValue() = default;`, the fuzz build reads a copy that does, found first for
# quoted includes. Nothing is copied once the header has it.
set(_plist_header ${PROJECT_SOURCE_DIR}/platform/plist.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_plist_header})
file(READ ${_plist_header} _plist_text)
if(NOT _plist_text MATCHES "PlistValue\\(\\) = default;")
  string(REPLACE "    enum class Kind { String, Array, Dict, Integer, Real, Boolean, Other };"
                 "    enum class Kind { String, Array, Dict, Integer, Real, Boolean, Other };\n    PlistValue() = default;"
                 _plist_text "${_plist_text}")
  file(WRITE ${CMAKE_BINARY_DIR}/clang-overrides/platform/plist.h "${_plist_text}")
  add_compile_options(-iquote ${CMAKE_BINARY_DIR}/clang-overrides)
endif()
