# SPDX-License-Identifier: GPL-3.0-or-later
# Project-wide compiler settings: strict warnings, strict Qt, optional sanitizers.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)

add_compile_definitions(
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
)

if(TESSARIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TESSARIN_FUZZ)
    # Coverage instrumentation for everything the fuzz targets call, not only their own files, so
    # libFuzzer sees which branches of our parsers an input reaches. The targets link libFuzzer itself.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
