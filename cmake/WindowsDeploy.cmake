# The Windows program as a CAD office installs it: the programs with the Qt, libsodium, SQLite and MinGW
# runtime DLLs they load, Qt's Windows platform plugin and style, the help page, the routine to load in
# AutoCAD, AutoCAD.Version and the licence texts.
#   cmake --install build/windows --prefix DIR     lays out a folder that runs as it is
# Nothing in it refers back to the build machine.

set(TESSARIN_HOST_RELEASE 24 CACHE STRING "The AutoCAD release written to AutoCAD.Version")

install(TARGETS tessarin tessarin-cli RUNTIME DESTINATION .)

set(dependencies "${TESSARIN_WIN64_DEPS}")
foreach(library Qt6Core Qt6Gui Qt6Widgets Qt6Network libsodium-23 libsqlite3-0)
    install(FILES "${dependencies}/bin/${library}.dll" DESTINATION .)
endforeach()
install(FILES "${dependencies}/plugins/platforms/qwindows.dll" DESTINATION platforms)
install(FILES "${dependencies}/plugins/styles/qwindowsvistastyle.dll" DESTINATION styles)

# The runtime of the compiler that built the programs, found where the compiler itself looks.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "The compiler's runtime ${runtime} was not found")
    endif()
    install(FILES "${runtime_path}" DESTINATION .)
endforeach()

install(FILES "${PROJECT_SOURCE_DIR}/docs/help.html" DESTINATION . RENAME tessarin-help.html)
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/AutoCAD.Version" "${TESSARIN_HOST_RELEASE}\r\n")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/AutoCAD.Version" DESTINATION .)

# Qt is linked dynamically under the LGPL; its licence texts and Debian's record of its sources go along.
install(FILES /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3 DESTINATION licences)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licences RENAME Qt-copyright.txt)
install(FILES /usr/share/doc/libsodium23/copyright DESTINATION licences RENAME libsodium-copyright.txt)
install(FILES "${PROJECT_SOURCE_DIR}/src/host/autocad/tessarin.lsp" DESTINATION .)
