# Libraries that the build finds through pkg-config, each with the Debian package that brings it: a missing
# one stops the configure naming that package (scripts/packages.txt lists them all, scripts/setup installs
# them). Included by the top CMakeLists.txt and by the configure check of tests/packages.
find_package(PkgConfig REQUIRED)

macro(vantora_require_pkg_config prefix module package)
  pkg_check_modules(${prefix} IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${module} was not found through pkg-config: install the Debian package ${package} "
                        "(scripts/packages.txt, scripts/setup)")
  endif()
endmacro()

# RTSP cameras play through libmpv.
vantora_require_pkg_config(VANTORA_MPV mpv libmpv-dev)
# The RTSP stand-in of the camera tests serves a stream with GStreamer's RTSP server.
vantora_require_pkg_config(VANTORA_GST_RTSP_SERVER gstreamer-rtsp-server-1.0 libgstrtspserver-1.0-dev)
# The report spreadsheets are written with libxlsxwriter.
vantora_require_pkg_config(VANTORA_XLSXWRITER xlsxwriter libxlsxwriter-dev)
# The withholding-tax certificate's form is built and filled with libqpdf.
vantora_require_pkg_config(VANTORA_QPDF libqpdf libqpdf-dev)
