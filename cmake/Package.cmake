# The Debian package (scripts/package runs cpack -G DEB): the files of
# cmake --install under /usr, depending on the packages marked "run" in
# scripts/packages.list and on the shared libraries the programs link
# (dpkg-shlibdeps).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qinvera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Qinvera developers")
set(CPACK_PACKAGE_CONTACT "Qinvera developers <qinvera@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal library of classical Chinese poetry")
set(CPACK_PACKAGE_DESCRIPTION
    "Qinvera keeps a personal library of classical Chinese poetry: a browser and
search of the poems, tone marks by the rhyme books, metre checks of regulated
verse and ci, workbenches for writing, statistics, a quiz, backup, and import
and export of text files, with its interface in simplified Chinese.
It comes with the rhyme table, the tune patterns and a starter library (the
anthologies of three hundred Tang poems and three hundred Song ci); its
command-line companion qinvera-admin fills, checks and searches the library.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://qinvera.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/packages.list package_lines REGEX "^[a-z0-9][^#]*[ \t]run([ \t]|$)")
set(run_packages)
foreach(line IN LISTS package_lines)
  string(REGEX REPLACE "[ \t].*" "" name "${line}")
  list(APPEND run_packages ${name})
endforeach()
list(JOIN run_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
