# A Debian package of the game: `cpack -G DEB` in a release build folder;
# for Windows a zip (WindowsPackage.cmake).
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Бурунец team")
set(CPACK_PACKAGE_CONTACT "Бурунец team <burunets@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Бурунец: a sea-battle game against the computer")
set(CPACK_PACKAGE_DESCRIPTION
  "Hide ten ships on your board and sink the computer's fleet before it sinks yours.\nFour difficulty levels, a hall of fame, a Russian interface.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvora)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Cyrillic text needs a font that has it; Qt finds DejaVu through fontconfig.
# Qt's own buttons and menus speak Russian through Qt's translations. On a
# Wayland desktop Qt runs natively with its Wayland platform, else through
# XWayland. SDL is loaded at the first tone rather than linked, so
# dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-translations-l10n, libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
