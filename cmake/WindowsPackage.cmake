# The Windows zip: `cpack -G ZIP` in a Windows build folder. A player
# unzips it and runs kelvora.exe; nothing is installed. The program keeps
# its results file in the folder it is started in, which is the program's
# own when it is opened from the Explorer, so the results lie beside it.
# Everything it loads lies there too: the message library, Qt with its
# windows platform and its Russian strings, and the MinGW runtime.
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

install(FILES
  $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
  DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION plugins/platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION plugins/styles)
endif()
# Qt looks for its plugins and translations under the prefix that qt.conf
# names, here the program's own folder.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION .)

find_file(KELVORA_QTBASE_RU qtbase_ru.qm
  PATHS ${Qt6_DIR}/../../../translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KELVORA_QTBASE_RU)
  message(FATAL_ERROR "Qt for Windows has no qtbase_ru.qm: Qt's own buttons would speak English")
endif()
install(FILES ${KELVORA_QTBASE_RU} DESTINATION translations)

foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "The compiler does not know where ${runtime} is")
  endif()
  install(FILES ${runtime_path} DESTINATION .)
endforeach()
