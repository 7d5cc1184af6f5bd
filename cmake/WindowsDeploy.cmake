# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as a CAD office installs it: the programs with the Qt, libsodium, SQLite and MinGW
# runtime DLLs they load, Qt's Windows platform plugin and style, the help page, the routine to load in
# AutoCAD with its autoloader bundle, AutoCAD.Version and the licence texts.
#   cmake --install build/windows --prefix DIR     lays out a folder that runs as it is
# Nothing in it refers back to the build machine.

set(TESSARIN_HOST_RELEASE 24 CACHE STRING "The AutoCAD release written to AutoCAD.Version")

# Version information in every program.
enable_language(RC)
foreach(program tessarin tessarin-cli tessarin-cli-full)
    if(program STREQUAL "tessarin")
        set(description "Tessarin, the drawing-library window beside AutoCAD")
    elseif(program STREQUAL "tessarin-cli")
        set(description "Tessarin's command line")
    else()
        set(description "Tessarin's command line: previews, catalogs, the cache and the host")
    endif()
    configure_file("${PROJECT_SOURCE_DIR}/src/app/version.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/${program}.rc" @ONLY)
    target_sources(${program} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${program}.rc")
endforeach()

install(TARGETS tessarin tessarin-cli tessarin-cli-full RUNTIME DESTINATION .)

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

# Every DLL shipped comes with its licence: the notices name each one and carry the written offer of
# Qt's source (Qt is linked dynamically under the LGPL); Debian's records of the sources go along.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
install(FILES "${PROJECT_SOURCE_DIR}/THIRD-PARTY.md" DESTINATION licences)
install(FILES /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3 DESTINATION licences)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licences RENAME Qt-copyright.txt)
install(FILES /usr/share/doc/libsodium23/copyright DESTINATION licences RENAME libsodium-copyright.txt)
install(FILES /usr/share/doc/libsqlite3-0/copyright DESTINATION licences RENAME SQLite-copyright.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME GCC-runtime-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME MinGW-w64-copyright.txt)
install(FILES "${PROJECT_SOURCE_DIR}/src/host/autocad/tessarin.lsp" DESTINATION .)

# The autoloader bundle, which the installer lays into AutoCAD's per-machine plug-in folder (and which a
# portable installation copies there by hand).
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/PackageContents.xml.in"
               "${CMAKE_CURRENT_BINARY_DIR}/PackageContents.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/PackageContents.xml" DESTINATION Tessarin.bundle)
install(FILES "${PROJECT_SOURCE_DIR}/src/host/autocad/tessarin.lsp" DESTINATION Tessarin.bundle/Contents)
