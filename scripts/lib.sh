# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers

# Shared by scripts/run and scripts/test: the Debian packages the project
# needs, installed when run as root, else named in one apt-get line.

need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
            || { echo "apt-get install failed" >&2; return 1; }
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

build_packages=(cmake make g++ libgtest-dev libgmock-dev libcli11-dev libudev-dev pkg-config libyaml-cpp-dev nettle-dev)
# scripts/package (dpkg-buildpackage from debian/) and scripts/test's checks
# of the package: lintian, desktop-file-validate, appstreamcli, the file
# type (update-mime-database), the manual pages (man, mandoc's lint), the
# zsh and fish completions, the examples' git lines, the help viewer run in
# tmux, and autopkgtest.
package_packages=(build-essential dpkg-dev debhelper lintian desktop-file-utils appstream shared-mime-info
    zsh fish tmux python3 man-db mandoc git autopkgtest)
# scripts/chroot-build: the clean chroot.
chroot_packages=(debootstrap)
# The printing tests' own CUPS scheduler, its PDF queue (Debian's cups-pdf)
# and the tools that read the PDF back.
print_test_packages=(cups printer-driver-cups-pdf poppler-utils)

jobs() { nproc 2>/dev/null || echo 2; }
