# What `cmake --install` puts under the prefix: the programs, the library
# (shared and static), its public headers, its CMake package and pkg-config
# file, and the man pages.

# The public C headers are those of texconv/ that declare TEXCONV_API
# functions (texconv.h, formatnames.h, dds.h, ...); the other headers there,
# and those below it, are internal.
file(GLOB TEXCONV_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/texconv/*.h)
set(TEXCONV_PUBLIC_HEADERS)
foreach(header ${TEXCONV_HEADERS})
  file(STRINGS ${header} exported REGEX "^TEXCONV_API ")
  if(exported)
    list(APPEND TEXCONV_PUBLIC_HEADERS ${header})
  endif()
endforeach()
install(FILES ${TEXCONV_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/texconv)

# The programs; the confined decoder helper goes where they look for it,
# ../libexec/texconv/ beside their own folder.
install(TARGETS mipbake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS texconv_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS texconv-decode RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/texconv)

install(TARGETS texconv_shared texconv EXPORT texconvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The unversioned libtexconv.so is for linking only.
install(TARGETS texconv_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_ONLY)

# --- CMake package: find_package(texconv) ---------------------------------------
include(CMakePackageConfigHelpers)
set(TEXCONV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/texconv)
install(EXPORT texconvTargets NAMESPACE texconv:: DESTINATION ${TEXCONV_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/texconvConfig.cmake.in
  ${CMAKE_BINARY_DIR}/texconvConfig.cmake INSTALL_DESTINATION ${TEXCONV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/texconvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/texconvConfig.cmake ${CMAKE_BINARY_DIR}/texconvConfigVersion.cmake
  DESTINATION ${TEXCONV_CMAKE_DIR})

# --- pkg-config: texconv.pc ------------------------------------------------------
# The prefix is found from the file's own place, so the installed tree (and
# an unpacked package) can be moved.
file(RELATIVE_PATH TEXCONV_PC_PREFIX_FROM_PCDIR
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TEXCONV_PC_PREFIX_FROM_PCDIR "${TEXCONV_PC_PREFIX_FROM_PCDIR}")
# A static link also needs libastcenc, the C++ runtime, the OpenMP runtime,
# libzstd and libm.
set(TEXCONV_PC_LIBS_PRIVATE "-lastcenc -lstdc++")
foreach(library ${OpenMP_CXX_LIB_NAMES} zstd m)
  string(APPEND TEXCONV_PC_LIBS_PRIVATE " -l${library}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/texconv.pc.in ${CMAKE_BINARY_DIR}/texconv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/texconv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# --- man pages: every doc/man/<name>.<section> ---------------------------------
file(GLOB TEXCONV_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/man/*.[1-8])
foreach(page ${TEXCONV_MAN_PAGES})
  string(REGEX MATCH "[1-8]$" section ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
