# The web flag source is tested against a local cpp-httplib server (tests only).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_services PRIVATE PkgConfig::CPP_HTTPLIB)
