# The classic data form (its construction, editing, related data and tools)
# and its tests; included by the library's CMakeLists.txt.
set(KF_DATAFORM_SOURCES
  dataform/DataFormLayout.cpp
)
set(KF_DATAFORM_TESTS
  tests/dataform/test_layout_engine.cpp
)
