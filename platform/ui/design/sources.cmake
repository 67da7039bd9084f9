# Forms from design tables: the rows, the builder, the kinds of control of the
# runtime and docking to the container's edges.
# Paths are relative to platform/ui.
list(APPEND UI_DESIGN_SOURCES
  design/ControlKinds.cpp
  design/Docking.cpp
  design/FormDesign.cpp
)
list(APPEND UI_DESIGN_TESTS
  tests/test_form_design.cpp
)
