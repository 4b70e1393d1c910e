# Lua 5.1 from Debian's source package (fetched by scripts/deps.sh), built as a
# static library with a single-precision number type and a C-stack limit of
# 2,048 slots. luaconf.h is rewritten into the build tree; the fetched sources
# are never edited.
# Where scripts/deps.sh puts it: $KYN_DEPS_DIR, else the user's cache folder ($XDG_CACHE_HOME, or ~/.cache when
# that is unset or empty).
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_kyn_user_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_kyn_user_cache "$ENV{HOME}/.cache")
endif()
set(KYN_LUA_SOURCE_DIR "${_kyn_user_cache}/kyn-deps/lua5.1" CACHE PATH "Unpacked lua5.1 source package")
if(DEFINED ENV{KYN_DEPS_DIR})
  set(KYN_LUA_SOURCE_DIR "$ENV{KYN_DEPS_DIR}/lua5.1" CACHE PATH "" FORCE)
endif()
set(_lua_src "${KYN_LUA_SOURCE_DIR}/src")
if(NOT EXISTS "${_lua_src}/lua.h")
  message(FATAL_ERROR "Lua 5.1 source not found in ${KYN_LUA_SOURCE_DIR}; run scripts/deps.sh first")
endif()

file(READ "${_lua_src}/luaconf.h" _conf)
string(REPLACE "#define LUA_NUMBER_DOUBLE\n" "" _conf "${_conf}")
string(REPLACE "#define LUA_NUMBER\tdouble" "#define LUA_NUMBER\tfloat" _conf "${_conf}")
string(REPLACE "#define LUA_NUMBER_SCAN\t\t\"%lf\"" "#define LUA_NUMBER_SCAN\t\t\"%f\"" _conf "${_conf}")
string(REPLACE "#define LUAI_MAXCSTACK\t8000" "#define LUAI_MAXCSTACK\t2048" _conf "${_conf}")
foreach(_needle "#define LUA_NUMBER\tfloat" "#define LUAI_MAXCSTACK\t2048" "#define LUA_NUMBER_FMT\t\t\"%.14g\"")
  string(FIND "${_conf}" "${_needle}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "luaconf.h of ${KYN_LUA_SOURCE_DIR} does not have the expected layout (${_needle})")
  endif()
endforeach()
set(_lua_gen "${CMAKE_BINARY_DIR}/lua51/include")
file(MAKE_DIRECTORY "${_lua_gen}")
# Debian's luaconf.h names the multiarch triplet only for its default module
# search path, which the client replaces with its own.
file(WRITE "${_lua_gen}/lua5.1-deb-multiarch.h.in" "#define DEB_HOST_MULTIARCH \"${CMAKE_LIBRARY_ARCHITECTURE}\"\n")
configure_file("${_lua_gen}/lua5.1-deb-multiarch.h.in" "${_lua_gen}/lua5.1-deb-multiarch.h" COPYONLY)
# Sources are copied beside the rewritten luaconf.h, because a quoted include
# looks in the including file's own folder first.
set(_lua_copy "${CMAKE_BINARY_DIR}/lua51/src")
file(GLOB _lua_all "${_lua_src}/*.c" "${_lua_src}/*.h")
foreach(_f ${_lua_all})
  get_filename_component(_n "${_f}" NAME)
  if(NOT _n STREQUAL "luaconf.h")
    configure_file("${_f}" "${_lua_copy}/${_n}" COPYONLY)
  endif()
endforeach()
file(CONFIGURE OUTPUT "${_lua_copy}/luaconf.h" CONTENT "${_conf}" @ONLY)
foreach(_h lua.h lualib.h lauxlib.h luaconf.h)
  configure_file("${_lua_copy}/${_h}" "${_lua_gen}/${_h}" COPYONLY)
endforeach()
file(WRITE "${_lua_gen}/lua.hpp.in" "extern \"C\" {\n#include \"lua.h\"\n#include \"lualib.h\"\n#include \"lauxlib.h\"\n}\n")
configure_file("${_lua_gen}/lua.hpp.in" "${_lua_gen}/lua.hpp" COPYONLY)

set(_lua_files lapi lcode ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser lstate lstring
    ltable ltm lundump lvm lzio lauxlib lbaselib ldblib liolib lmathlib loslib ltablib lstrlib loadlib linit)
set(_lua_sources "")
foreach(_f ${_lua_files})
  list(APPEND _lua_sources "${_lua_copy}/${_f}.c")
endforeach()
add_library(lua51 STATIC ${_lua_sources})
target_include_directories(lua51 BEFORE PRIVATE "${_lua_gen}")
target_include_directories(lua51 SYSTEM INTERFACE "${_lua_gen}")
target_compile_definitions(lua51 PRIVATE LUA_USE_POSIX)
set_target_properties(lua51 PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
target_compile_options(lua51 PRIVATE -w)
if(KYN_SANITIZE)
  # Lua 5.1 tells an integral number key apart by converting it to int and back (ltable.c), which for a key
  # beyond int's range is the out-of-range conversion the sanitizer build otherwise stops at; the source is
  # Debian's as it stands, and on this processor the conversion gives a value that fails the comparison.
  target_compile_options(lua51 PRIVATE -fno-sanitize=float-cast-overflow)
endif()
target_link_libraries(lua51 PUBLIC m)
add_library(Kyn::Lua ALIAS lua51)
