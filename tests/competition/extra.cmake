# The competitions are tested against the local in-memory cloud server (tests/cloud_server).
target_link_libraries(test_competition PRIVATE lk_cloud_server)
