# Every outside library comes from Debian's packages (scripts/setup installs them).

find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)

if(CORVEL_TESTS AND NOT CORVEL_FUZZ)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
