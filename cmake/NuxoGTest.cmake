# GoogleTest for the suite: GTest::gtest and GTest::gmock.
#
# The installed package where there is one (the host build). The MinGW-w64
# cross build has none (Debian packages googletest for the host only), so
# there it is built from Debian's googletest sources, with this build's
# compiler and flags, outside `all` and without our warnings.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(NUXO_GTEST_SOURCES /usr/src/googletest CACHE PATH
    "googletest's sources, built when no GTest package is found (Debian's googletest package)")
  if(NOT EXISTS "${NUXO_GTEST_SOURCES}/CMakeLists.txt")
    message(FATAL_ERROR "No GTest package for this build and no googletest sources in "
      "${NUXO_GTEST_SOURCES} (install Debian's googletest: bash scripts/setup.sh)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NUXO_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest names its own targets GTest::gtest and GTest::gmock too.
  foreach(library gtest gmock)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()
