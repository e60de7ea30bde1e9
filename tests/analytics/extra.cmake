# The developer panel's ranking operations are played against the local cloud server.
target_link_libraries(test_analytics PRIVATE lk_cloud_server)
