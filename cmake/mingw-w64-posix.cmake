# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program, cross-built with MinGW-w64's posix thread model (Debian's
# g++-mingw-w64-x86-64-posix; Qt needs it) against the Windows dependencies: Qt, libsodium and SQLite
# built from Debian's sources (scripts/build-windows-deps prints where they are). The prefix comes from
# TESSARIN_WIN64_DEPS, in the environment or the cache.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT TESSARIN_WIN64_DEPS AND DEFINED ENV{TESSARIN_WIN64_DEPS})
    set(TESSARIN_WIN64_DEPS "$ENV{TESSARIN_WIN64_DEPS}")
endif()
set(TESSARIN_WIN64_DEPS "${TESSARIN_WIN64_DEPS}" CACHE PATH "The Windows dependencies' prefix")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSARIN_WIN64_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TESSARIN_WIN64_DEPS}")
set(CMAKE_PREFIX_PATH "${TESSARIN_WIN64_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's code generators (moc, rcc, uic) are the build machine's own.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
