# A Debian package of what cmake --install puts in place: cpack -G DEB in the build directory
# (make package). Its dependencies are found from the libraries the binaries link
# (dpkg-shlibdeps, from dpkg-dev), so they follow the build: SDL2 only with the window display.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nelto)
set(CPACK_PACKAGE_VENDOR "The Nelto authors")
set(CPACK_PACKAGE_CONTACT "The Nelto authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for radio-frequency coils")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen, keyboard-driven calculator for radio-frequency coils, in a
terminal or its own window. From a series-resonance notch measurement it
computes a coil's inductance, Q, reactance and loss resistances, and the
turns a toroid or a cylinder coil needs for another frequency.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
