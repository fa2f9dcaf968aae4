# The libraries of the web build, under the names the desktop's find_package calls give, so the
# layers link the same way on both. ROPETEAM_WEB_PREFIX is scripts/web-deps.sh's prefix folder:
# Bullet and SQLite compiled with em++, and the header-only libraries in a folder of their own
# (never the host's /usr/include).
if(NOT ROPETEAM_WEB_PREFIX)
  set(ROPETEAM_WEB_PREFIX "$ENV{HOME}/.cache/ropeteam-web/prefix")
endif()
if(NOT EXISTS "${ROPETEAM_WEB_PREFIX}/lib/libBulletSoftBody.a" OR NOT EXISTS "${ROPETEAM_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "The web libraries are missing from ${ROPETEAM_WEB_PREFIX}: run scripts/web-deps.sh (./web.sh does)")
endif()
set(_inc "${ROPETEAM_WEB_PREFIX}/include")
set(_lib "${ROPETEAM_WEB_PREFIX}/lib")

# Exceptions are part of the engine's contract (a throwing callback is caught and logged):
# native WebAssembly exceptions keep them cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}"
  INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc}/stb")
set(ROPETEAM_STB_INCLUDE "${_inc}/stb")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_lib}/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_inc}")

set(BULLET_INCLUDE_DIRS "${_inc}/bullet")
set(BULLET_LIBRARIES "${_lib}/libBulletSoftBody.a" "${_lib}/libBulletDynamics.a" "${_lib}/libBulletCollision.a"
  "${_lib}/libLinearMath.a")

# emscripten's own OpenAL (over Web Audio) and WebGL 2 (OpenGL ES 3.0); no window library.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
add_library(SDL2::SDL2 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
