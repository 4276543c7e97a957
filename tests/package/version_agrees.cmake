# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

# The version of project() is the package's: the newest entry of
# debian/changelog (its epoch and Debian revision aside) and the newest
# release of the AppStream metadata say the same.
#   cmake -DVERSION=X.Y -DSOURCE_DIR=. -P tests/package/version_agrees.cmake

# Fails unless the first group of pattern in text is VERSION.
function(expect_version what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what} names no version")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${what} says ${CMAKE_MATCH_1}, project() says ${VERSION}")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/debian/changelog entry LIMIT_COUNT 1)
string(REGEX REPLACE "^rz35x \\([0-9]+:" "rz35x (" entry "${entry}")
expect_version("debian/changelog's newest entry" "${entry}" "^rz35x \\(([^)]+)-[^)-]+\\)")

file(READ ${SOURCE_DIR}/data/org.example.rz35x.metainfo.xml metainfo)
expect_version("the AppStream metadata's newest release" "${metainfo}" "<release version=\"([^\"]+)\"")
