# The network-detection tests ping a local cpp-httplib server (tests only).
pkg_check_modules(CPP_HTTPLIB_FW REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_framework PRIVATE PkgConfig::CPP_HTTPLIB_FW)
