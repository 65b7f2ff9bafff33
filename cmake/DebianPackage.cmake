# `cpack -G DEB` (in the build directory) makes texconv_<version>_amd64.deb
# from the install rules, installed under /usr. dpkg-shlibdeps works out the
# library dependencies (libfreeimage3, libgomp1, libstdc++6, libc6, ...) from
# the binaries themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME texconv)
set(CPACK_PACKAGE_VENDOR "texconv developers")
set(CPACK_PACKAGE_CONTACT "texconv developers <texconv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "libtexconv converts textures between 8-bit, 16-bit and float RGBA
and thirteen 4x4 block-compressed formats (BC1 to BC5 and swizzled BC3).
mipbake builds the mipmap chain of an image and writes it uncompressed
and as BC1.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TEXCONV_PYTHON_ENABLED)
  # The Python package (in /usr/lib/python3/dist-packages) is built for this
  # Python version and imports NumPy; the library and programs need neither.
  math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), \
python3 (<< ${Python_VERSION_MAJOR}.${next_minor}), python3-numpy")
endif()
# The shlibs file and the ldconfig trigger for libtexconv.so.<major>.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
include(CPack)
