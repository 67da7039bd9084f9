# The image acquisition's files and tests; included by the library's
# CMakeLists.txt after KF_DEVICES_SOURCES is set. The scanners are SANE's,
# the cameras Qt Multimedia's.
list(APPEND KF_DEVICES_SOURCES
  # The window's public header lies a folder above its sources: named here
  # for its meta-object code.
  devices/frmImaging.h
  devices/imaging/frmImaging_p.h
  devices/imaging/ImagingLayout.cpp
  devices/imaging/ScanControl.cpp
  devices/imaging/frmImaging.cpp
  devices/imaging/frmImaging_acquire.cpp
  devices/imaging/frmImaging_editor.cpp
  devices/imaging/frmImaging_settings.cpp
  devices/imaging/frmImaging_view.cpp
  devices/imaging/SaneDevices.cpp
  devices/imaging/WiaDialogs.cpp
  devices/imaging/frmVideoCapSettings.cpp
  devices/imaging/modVideoCapture.cpp
  devices/imaging/modImagingFiles.cpp
  devices/imaging/modImagingFormats.cpp
  devices/imaging/modWIAScripting.cpp
)
set(KF_IMAGING_TESTS
  tests/imaging/SaneTestDevices.h
  tests/imaging/test_imaging_files.cpp
  tests/imaging/test_imaging_formats.cpp
  tests/imaging/test_imaging_layout.cpp
  tests/imaging/ImageManagerSupport.h
  tests/imaging/test_image_manager.cpp
  tests/imaging/test_image_acquisition.cpp
  tests/imaging/test_video_capture.cpp
  tests/imaging/test_wia_scripting.cpp
)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SANE REQUIRED IMPORTED_TARGET sane-backends)
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
if(QUORVIK_BUILD_TESTS)
  # A second software scanner for the tests, which SANE loads from a folder
  # of its own under the name "scripted".
  add_library(kf_scripted_scanner MODULE tests/imaging/ScriptedScanner.cpp)
  set_target_properties(kf_scripted_scanner PROPERTIES OUTPUT_NAME sane-scripted PREFIX lib SUFFIX .so.1
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/sane-backends)
  target_include_directories(kf_scripted_scanner PRIVATE ${SANE_INCLUDE_DIRS})
endif()
