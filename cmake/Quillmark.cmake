# quillmark_library(NAME <target> LINKS <targets...>)
# Makes a static library of every source file in the calling folder.
function(quillmark_library)
  cmake_parse_arguments(QL "" "NAME" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_has_cpp FALSE)
  foreach(_f IN LISTS _src)
    if(_f MATCHES "\\.(cpp|c)$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(NOT _has_cpp)
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${QL_NAME}_empty.cpp)
    file(WRITE ${_stub} "// this library has no sources yet\n")
    list(APPEND _src ${_stub})
  endif()
  add_library(${QL_NAME} STATIC ${_src})
  # moc does not notice a header that joins the folder after its last run (its build rule knows
  # only the headers it scanned then), so a changed list of headers makes it run again.
  set(_headers ${_src})
  list(FILTER _headers INCLUDE REGEX "\\.h$")
  string(JOIN "\n" _now ${_headers})
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${QL_NAME}_headers.txt)
  set(_before "")
  if(EXISTS ${_list})
    file(READ ${_list} _before)
  endif()
  if(NOT _now STREQUAL _before)
    file(WRITE ${_list} "${_now}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${QL_NAME}_autogen/timestamp)
  endif()
  target_include_directories(${QL_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/wjq)
  target_link_libraries(${QL_NAME} PUBLIC ${QL_LINKS})
endfunction()

# quillmark_test_suite(NAME <exe> LINKS <targets...>)
# One GoogleTest executable of every source file in the calling folder.
function(quillmark_test_suite)
  cmake_parse_arguments(QT "" "NAME" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${QT_NAME} ${_src})
  target_link_libraries(${QT_NAME} PRIVATE ${QT_LINKS} quillmark_test_support GTest::gtest GTest::gmock Qt5::Test)
  gtest_discover_tests(${QT_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The environment is set after discovery: a list handed through gtest_discover_tests' PROPERTIES
  # loses all but its first entry (CMake 3.25), which dropped the leak suppressions.
  set(_env "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${QT_NAME}_environment.cmake)
  file(WRITE ${_env_file}
    "if(${QT_NAME}_TESTS)\n  set_tests_properties(\${${QT_NAME}_TESTS} PROPERTIES ENVIRONMENT \"${_env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
endfunction()
