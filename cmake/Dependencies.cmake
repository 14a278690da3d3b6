# Debian 12 packages the suite builds on (scripts/setup installs them).

find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ESPEAKNG REQUIRED IMPORTED_TARGET espeak-ng)

# wxWidgets 3.2 (GTK 3) as one interface target, so that only the desktop
# programs and their libraries see its flags.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview richtext html xml net core base)
add_library(velmor_wx INTERFACE)
target_include_directories(velmor_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(velmor_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(velmor_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(velmor_wx INTERFACE ${wxWidgets_LIBRARIES})
# GTK 3's library comes with wx, its development headers do not: the few GTK
# functions the suite calls itself are declared where they are called.
find_library(VELMOR_GTK3_LIBRARY NAMES gtk-3 libgtk-3.so.0 REQUIRED)
find_library(VELMOR_GDK3_LIBRARY NAMES gdk-3 libgdk-3.so.0 REQUIRED)
find_library(VELMOR_CAIRO_LIBRARY NAMES cairo libcairo.so.2 REQUIRED)

# hts_engine API and flite have no CMake or pkg-config files on Debian.
find_path(HTSENGINE_INCLUDE_DIR HTS_engine.h REQUIRED)
find_library(HTSENGINE_LIBRARY HTSEngine REQUIRED)
add_library(velmor_htsengine INTERFACE)
target_include_directories(velmor_htsengine SYSTEM INTERFACE ${HTSENGINE_INCLUDE_DIR})
target_link_libraries(velmor_htsengine INTERFACE ${HTSENGINE_LIBRARY})

find_path(FLITE_INCLUDE_DIR flite.h PATH_SUFFIXES flite REQUIRED)
find_library(FLITE_LIBRARY flite REQUIRED)
# The US English text-analysis trees and the CMU lexicon the Tamil text
# analysis builds on.
find_library(FLITE_USENGLISH_LIBRARY flite_usenglish REQUIRED)
find_library(FLITE_CMULEX_LIBRARY flite_cmulex REQUIRED)
add_library(velmor_flite INTERFACE)
target_include_directories(velmor_flite SYSTEM INTERFACE ${FLITE_INCLUDE_DIR})
target_link_libraries(velmor_flite INTERFACE ${FLITE_USENGLISH_LIBRARY} ${FLITE_CMULEX_LIBRARY} ${FLITE_LIBRARY} m)
