# The Debian packages, made by `cpack -G DEB` in the build folder:
# umbrafield_<version>_<arch>.deb (the demo and its tools),
# umbrafield-lab_<version>_<arch>.deb (the shadow lab) and
# liblumicore-dev_<version>_<arch>.deb (the library). Packages made twice from
# the same sources are identical, byte for byte.
set(CPACK_PACKAGE_NAME umbrafield)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${UMBRAFIELD_DEVELOPERS})
set(CPACK_PACKAGE_CONTACT ${UMBRAFIELD_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL umbrafield ${UMBRAFIELD_LAB_COMPONENT} ${LUMICORE_DEV_COMPONENT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE umbrafield)
# Reproducible: folders rwxr-xr-x and archive members rw-r--r-- whatever the
# umask, time stamps from SOURCE_DATE_EPOCH, which the project's file sets
# where nothing else does.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
configure_file(source_date_epoch.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/source_date_epoch.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/source_date_epoch.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/deb_member_modes.cmake)

# What the programs open at run time, which the shared-library dependencies
# cannot see: SDL loads EGL, whose Mesa vendor library loads the GL driver
# (llvmpipe where there is no GPU), and the status text needs its font.
set(run_depends "libegl1, libegl-mesa0, libgl1-mesa-dri")
if(LUMICORE_USES_SDL2_TTF)
  string(APPEND run_depends ", fonts-dejavu-core")
endif()
# On Wayland SDL asks the start-up question through zenity (without it the
# question goes to the terminal), and draws the window's title bar and
# buttons through a libdecor plugin.
set(wayland_recommends "zenity, libdecor-0-plugin-1-cairo")

set(CPACK_DEBIAN_UMBRAFIELD_PACKAGE_NAME umbrafield)
set(CPACK_DEBIAN_UMBRAFIELD_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_UMBRAFIELD_PACKAGE_DEPENDS ${run_depends})
set(CPACK_DEBIAN_UMBRAFIELD_PACKAGE_RECOMMENDS ${wayland_recommends})
# Each package's description starts with its own synopsis line; CPack indents
# the rest and marks the empty lines as paragraph breaks.
set(CPACK_DEBIAN_UMBRAFIELD_DESCRIPTION "real-time shadow mapping demo on fixed-function OpenGL
A small textured world (a floor, a stepped pyramid, pillars, a wall, a
tower and a teapot) lit by a light circling above it. Every frame renders
the depth of the shadow casters from the light, draws the world, and darkens
what the light cannot see with that depth projected from the light.

umbrafield-shot writes the demo's pictures without a display;
lumicore-buttons shows the library's shaped image buttons. The shadow lab
is in the package umbrafield-lab.")

# The lab alone links what only it needs; it reads the demo's textures from
# the demo's package, of its own version.
string(TOUPPER ${UMBRAFIELD_LAB_COMPONENT} lab)
set(CPACK_DEBIAN_${lab}_PACKAGE_NAME umbrafield-lab)
set(CPACK_DEBIAN_${lab}_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_${lab}_PACKAGE_DEPENDS "umbrafield (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_${lab}_PACKAGE_RECOMMENDS ${wayland_recommends})
set(CPACK_DEBIAN_${lab}_DESCRIPTION "shadow mapping lab: how the shadows are made and why they go wrong
The Umbrafield demo's world, light and camera with the settings of its
shadows at hand: the polygon offset, the depth texture's size, the light's
zoom and the comparison's filter changed live from keys and a panel of
image buttons; the depth texture and the light's frustum shown, each pass
alone; a status bar reading them out. It writes any of its pictures
without a display too.")

set(dev_depends "libsdl2-dev, libx11-dev, libgl-dev, libglu1-mesa-dev")
if(LUMICORE_USES_SDL2_TTF)
  string(APPEND dev_depends ", libsdl2-ttf-dev")
endif()
string(TOUPPER ${LUMICORE_DEV_COMPONENT} dev)
set(CPACK_DEBIAN_${dev}_PACKAGE_NAME liblumicore-dev)
set(CPACK_DEBIAN_${dev}_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_${dev}_PACKAGE_DEPENDS ${dev_depends})
set(CPACK_DEBIAN_${dev}_DESCRIPTION "support library for fixed-function OpenGL programs (static)
Lumicore opens one OpenGL window over SDL2 and gives a program its input,
view and light set-up, BMP textures, projected shadows, boxes, a Bezier
teapot and shaped image buttons.

This package holds the static libraries, the headers, a CMake package
(find_package(Lumicore), target Lumicore::lumicore) and a pkg-config file
(lumicore).")
include(CPack)
