# The shop is tested against a local cpp-httplib validation server (tests only).
pkg_check_modules(CPP_HTTPLIB_ECON REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_economy PRIVATE PkgConfig::CPP_HTTPLIB_ECON)
