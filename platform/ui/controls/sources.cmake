# Common controls and desktop services: tree view, toolbar, status bar,
# calendar, tab strip, progress bar, menus, timers, keyboard state, event
# filters, tray icon, printing, file dialog, file lists, clipboard, desktop.
# Paths are relative to platform/ui.
list(APPEND UI_CONTROLS_SOURCES
  controls/Calculator.cpp
  controls/Clipboard.cpp
  controls/CommonDialog.cpp
  controls/ControlErrors.cpp
  controls/Desktop.cpp
  controls/FileLists.cpp
  controls/ImageList.cpp
  controls/KeyboardState.cpp
  controls/PointerFocus.cpp
  controls/Tag.cpp
  controls/Menus.cpp
  controls/MonthView.cpp
  controls/Printing.cpp
  controls/ProgressBar.cpp
  controls/StatusBar.cpp
  controls/TabStrip.cpp
  controls/Timer.cpp
  controls/Toolbar.cpp
  controls/TrayIcon.cpp
  controls/TreeView.cpp
  controls/WindowSubclass.cpp
)
list(APPEND UI_CONTROLS_TESTS
  tests/test_calculator.cpp
  tests/test_desktop_services.cpp
  tests/test_file_lists.cpp
  tests/test_keyboard_state.cpp
  tests/test_menus.cpp
  tests/test_printing.cpp
  tests/test_simple_controls.cpp
  tests/test_timer_and_subclass.cpp
  tests/test_toolbar.cpp
  tests/test_treeview.cpp
)
