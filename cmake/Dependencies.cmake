# Every outside library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(FlatBuffers REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(EXPAT REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Threads REQUIRED)
find_package(RapidJSON QUIET CONFIG)
find_path(RAPIDJSON_HEADER_DIR rapidjson/document.h REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)

if(TESSEL_BUILD_TESTS AND NOT TESSEL_FUZZ)
  find_package(GTest REQUIRED)
endif()
if(TESSEL_BUILD_BENCH AND NOT TESSEL_FUZZ)
  find_package(benchmark REQUIRED)
endif()

# What the system's library may use: no SDL, no GL.
add_library(tessel_deps INTERFACE)
target_include_directories(tessel_deps SYSTEM INTERFACE ${RAPIDJSON_HEADER_DIR})
# rapidjson's std::string helpers are used throughout.
target_compile_definitions(tessel_deps INTERFACE RAPIDJSON_HAS_STDSTRING=1)
target_link_libraries(tessel_deps INTERFACE
  fmt::fmt flatbuffers::flatbuffers_shared tinyxml2::tinyxml2 EXPAT::EXPAT ZLIB::ZLIB PNG::PNG CURL::libcurl
  OpenSSL::Crypto OpenAL::OpenAL Freetype::Freetype Threads::Threads
  PkgConfig::XXHASH PkgConfig::WEBP PkgConfig::SNDFILE PkgConfig::SECRET)

# What only the backends and the executable use.
find_package(SDL2 REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
add_library(tessel_gfx_deps INTERFACE)
target_link_libraries(tessel_gfx_deps INTERFACE SDL2::SDL2 PkgConfig::GLES)
