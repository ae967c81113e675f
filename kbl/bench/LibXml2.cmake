# libxml2 is the reference that the XML benchmarks compare with; only the
# benchmark program links it, never the library.
find_package(LibXml2 REQUIRED)
target_link_libraries(kbl_bench PRIVATE LibXml2::LibXml2)
