
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/engine/EventTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/EventTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/EventTest.cpp.o.d"
  "/work/main/tests/engine/LifecycleTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/LifecycleTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/LifecycleTest.cpp.o.d"
  "/work/main/tests/engine/PreferenceStoreTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/PreferenceStoreTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/PreferenceStoreTest.cpp.o.d"
  "/work/main/tests/engine/ResourcesTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/ResourcesTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/ResourcesTest.cpp.o.d"
  "/work/main/tests/engine/RoutineTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/RoutineTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/RoutineTest.cpp.o.d"
  "/work/main/tests/engine/SceneLoadTest.cpp" "tests/CMakeFiles/engine_tests.dir/engine/SceneLoadTest.cpp.o" "gcc" "tests/CMakeFiles/engine_tests.dir/engine/SceneLoadTest.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/tests/CMakeFiles/test_support.dir/DependInfo.cmake"
  "/work/main/build/CMakeFiles/engine.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
