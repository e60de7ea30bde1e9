# The play tests of late content run the game against a local cpp-httplib content server (tests only).
pkg_check_modules(CPP_HTTPLIB_APP REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_app PRIVATE PkgConfig::CPP_HTTPLIB_APP)
