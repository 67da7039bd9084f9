# Data controls: data grid, flex grid, masked edit, up-down, bound combo box,
# binding of simple controls to a recordset field.
# Paths are relative to platform/ui.
list(APPEND UI_DATA_SOURCES
)
list(APPEND UI_DATA_TESTS
)
