# The web and bundle download tests talk to a local cpp-httplib server (tests only).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_engine PRIVATE PkgConfig::CPP_HTTPLIB)
# The reply-size tests send gzip bodies made with zlib.
target_link_libraries(test_engine PRIVATE ZLIB::ZLIB)
