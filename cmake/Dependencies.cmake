# Every outside library comes from Debian's packages (scripts/setup installs them).

find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)
# The host stand-in reads the page boxes of PDF files with poppler's C++ library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)

if(CORVEL_TESTS AND NOT CORVEL_FUZZ)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
