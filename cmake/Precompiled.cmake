# Precompiled headers (BRISVEL_PCH, on in the ci preset that ./dev test builds): the standard library,
# JSON, GoogleTest and the Qt headers that most files of a target read, parsed once per target, or once
# for a group of targets compiled with the same flags (REUSE). Off by default: a build without them
# still shows a missing #include, and ccache caches such objects only with CCACHE_SLOPPINESS set
# (./dev sets it).
option(BRISVEL_PCH "Precompile the headers most files read" OFF)

set(BRISVEL_PCH_STD <algorithm> <cstdint> <functional> <memory> <optional> <string> <string_view>
    <utility> <vector>)
set(BRISVEL_PCH_TEST <gmock/gmock.h> <gtest/gtest.h>)
set(BRISVEL_PCH_QT <QByteArray> <QObject> <QPointer> <QString> <QStringList> <QTimer>)
set(BRISVEL_PCH_WIDGETS <QLabel> <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)

#   brisvel_precompile(target HEADERS <h>...)   precompile these headers for target
#   brisvel_precompile(target REUSE other)      use other's (same compile flags and definitions)
function(brisvel_precompile target)
    if(NOT BRISVEL_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "" "REUSE" "HEADERS" ${ARGN})
    if(ARG_REUSE)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE})
    else()
        target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
    endif()
endfunction()
