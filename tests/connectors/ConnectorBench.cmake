# The connector bench as a library (the test suites and the benchmarks use it).
set(QUORLEN_CONNECTOR_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(connector_bench STATIC
    ${QUORLEN_CONNECTOR_BENCH_DIR}/ConnectorBench.cpp ${QUORLEN_CONNECTOR_BENCH_DIR}/ConnectorBench.h
    ${QUORLEN_CONNECTOR_BENCH_DIR}/TestConnector.cpp ${QUORLEN_CONNECTOR_BENCH_DIR}/TestConnector.h
    ${QUORLEN_CONNECTOR_BENCH_DIR}/TestEngineParty.cpp ${QUORLEN_CONNECTOR_BENCH_DIR}/TestEngineParty.h
    ${QUORLEN_CONNECTOR_BENCH_DIR}/TlsTestServer.cpp ${QUORLEN_CONNECTOR_BENCH_DIR}/TlsTestServer.h)
target_include_directories(connector_bench PUBLIC ${QUORLEN_CONNECTOR_BENCH_DIR})
target_link_libraries(connector_bench PUBLIC quorlen_policy test_support connectors sim Qt6::Test)
