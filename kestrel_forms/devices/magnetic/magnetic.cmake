# The card reader-writers: drivers, settings, the options and card windows,
# and their tests; included by the library's CMakeLists.txt after
# KF_DEVICES_SOURCES is set.
list(APPEND KF_DEVICES_SOURCES
  devices/magnetic/MagneticSerialDriver.cpp
  devices/magnetic/clsMSR106.cpp
  devices/magnetic/clsMSR206HL.cpp
  devices/magnetic/frmMagneticDev.cpp
  devices/magnetic/frmMagneticOptions.cpp
  devices/magnetic/modMagneticDev.cpp
)
# The tests talk to simulated devices on serial lines.
find_package(Qt6 6.4 REQUIRED COMPONENTS SerialPort)
set(KF_MAGNETIC_TESTS
  tests/magnetic/MagneticPeers.h
  tests/magnetic/test_magnetic_peers.cpp
  tests/magnetic/test_magnetic_drivers.cpp
  tests/magnetic/test_magnetic_settings.cpp
  tests/magnetic/test_magnetic_dialogs.cpp
  tests/magnetic/test_magnetic_user_level.cpp
)
