# The plain controls with their old members: multi-line text, list and combo boxes, check
# and option buttons, the plain command button, picture box and frame, line,
# shape and scroll bars.
# Paths are relative to platform/ui.
list(APPEND UI_PLAIN_SOURCES
  plain/Buttons.cpp
  plain/Graphics.cpp
  plain/ListControls.cpp
  plain/PictureBox.cpp
  plain/TextBoxes.cpp
)
list(APPEND UI_PLAIN_TESTS
  tests/test_plain_controls.cpp
)
