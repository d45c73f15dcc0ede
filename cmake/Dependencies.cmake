# Every outside library comes from Debian's packages (scripts/setup installs them).

find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)
# The news notifier's fetch thread.
find_package(Boost REQUIRED COMPONENTS thread chrono)
find_package(PkgConfig REQUIRED)
# The host stand-in reads the page boxes of PDF files with poppler's C++ library.
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
# Workbooks: the package's zip archive and its XML parts. Debian's libzip CMake files name
# command-line tools the -dev package does not bring, so libzip is found through pkg-config.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(EXPAT REQUIRED)
# Base64 of the language's file contents.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

if(CORVEL_TESTS)
    find_package(GTest REQUIRED)
endif()

# Tests and benchmarks make their workbooks with a real producer's library.
if(CORVEL_TESTS OR CORVEL_BENCH)
    pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
