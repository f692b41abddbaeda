#!/bin/sh
# Installs every Debian 12 package that building, running and testing Quillmark needs.
set -e
export DEBIAN_FRONTEND=noninteractive
PACKAGES="build-essential cmake ninja-build pkg-config git ca-certificates \
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qt5-image-formats-plugins \
  liblcms2-dev libxcb1-dev libgsf-1-dev libstb-dev libjpeg62-turbo-dev libglib2.0-dev libcups2-dev cups-daemon cups-client cups-filters \
  libgtest-dev libgmock-dev googletest \
  clang libclang-rt-14-dev \
  fonts-dejavu-core xauth \
  icc-profiles-free colord-data"
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $PACKAGES
