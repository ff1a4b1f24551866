# The Debian package: scripts/package.sh runs cpack on the built tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tabel developers <tabel@plant.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "piecework wage office of a factory (Russian interface)")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_PACKAGE_DESCRIPTION "Tabel keeps a factory's daily shift register (who did which operation on
which product, pieces, rejects and hours, priced from the piece rates),
the month's hours, piecework, maintenance and wage timesheets, the
reference lists of workers, products and prices, and summary reports with
preview, printing, PDF and spreadsheet export. The data lives in a
PostgreSQL database shared with the plant's ERP.
.
tabel-batch runs the exports and the month rebuilds from a script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what they load at
# run time is named here: Qt's PostgreSQL driver, the X11 platform plugin,
# the Russian captions of the standard buttons and the PDF's fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core")
# psql runs the SQL scripts in /usr/share/tabel.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
