# make package: a Debian package of the program and the command-line tool,
# with the desktop entry, the icons and the tool's manual page. Only what is
# installed here goes in: no tests, benchmarks or static libraries.
include(GNUInstallDirs)

install(TARGETS brinvolt brinvolt-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brinvolt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The program's mark, drawn at each size of the icon theme.
set(BRINVOLT_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
set(brinvolt_package_files)
foreach(size 16 24 32 48 64 128 256)
    set(png ${BRINVOLT_ICON_DIR}/${size}x${size}/brinvolt.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BRINVOLT_ICON_DIR}/${size}x${size}
        COMMAND brinvolt-icon ${size} ${png}
        DEPENDS brinvolt-icon VERBATIM)
    list(APPEND brinvolt_package_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${BRINVOLT_ICON_DIR}/48x48/brinvolt.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)

# The tool's manual page, from its --help (help2man).
find_program(HELP2MAN help2man REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(man_page ${CMAKE_BINARY_DIR}/packaging/brinvolt-cli.1.gz)
add_custom_command(OUTPUT ${man_page}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/manpage.py $<TARGET_FILE:brinvolt-cli> ${man_page} ${HELP2MAN}
    DEPENDS brinvolt-cli ${CMAKE_CURRENT_LIST_DIR}/manpage.py VERBATIM)
list(APPEND brinvolt_package_files ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
add_custom_target(brinvolt_package_files ALL DEPENDS ${brinvolt_package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brinvolt)
set(CPACK_PACKAGE_VENDOR Brinvolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "back office of the Brinvolt point-of-sale system")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The back-office program of the Brinvolt point-of-sale system for restaurants and shops: items,\n"
    "departments, recipes, promotions, quick-touch layouts, users and rights, purchases, stock counts,\n"
    "debtors and creditors, the day end and its reports. It shares one SQL database (SQLite or\n"
    "PostgreSQL) with the tills. brinvolt-cli runs the reports, the day end, backups and imports\n"
    "without a window.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(BRINVOLT_MAINTAINER "Brinvolt maintainers <maintainers@brinvolt.example>"
    CACHE STRING "the package's maintainer")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRINVOLT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the executables link are found by dpkg-shlibdeps; what Qt
# loads at run time is not: the SQL drivers, the platform plugins, the SVG
# icon engine, the icon theme and fonts the program asks for (the reports'
# "Arial" is given as Nimbus Sans, of the same widths), and the certificates
# the mail is checked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, libqt6svg6, adwaita-icon-theme, fonts-dejavu-core, fonts-urw-base35, ca-certificates")
# pg_dump and pg_restore for backups of a PostgreSQL database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
include(CPack)
