file(REMOVE_RECURSE
  "CMakeFiles/engine_tests.dir/engine/EventTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/EventTest.cpp.o.d"
  "CMakeFiles/engine_tests.dir/engine/LifecycleTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/LifecycleTest.cpp.o.d"
  "CMakeFiles/engine_tests.dir/engine/PreferenceStoreTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/PreferenceStoreTest.cpp.o.d"
  "CMakeFiles/engine_tests.dir/engine/ResourcesTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/ResourcesTest.cpp.o.d"
  "CMakeFiles/engine_tests.dir/engine/RoutineTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/RoutineTest.cpp.o.d"
  "CMakeFiles/engine_tests.dir/engine/SceneLoadTest.cpp.o"
  "CMakeFiles/engine_tests.dir/engine/SceneLoadTest.cpp.o.d"
  "engine_tests"
  "engine_tests.pdb"
  "engine_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/engine_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
