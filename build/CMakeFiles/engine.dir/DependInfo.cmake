
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/engine/Application.cpp" "CMakeFiles/engine.dir/engine/Application.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Application.cpp.o.d"
  "/work/main/engine/Component.cpp" "CMakeFiles/engine.dir/engine/Component.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Component.cpp.o.d"
  "/work/main/engine/DebugConsole.cpp" "CMakeFiles/engine.dir/engine/DebugConsole.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/DebugConsole.cpp.o.d"
  "/work/main/engine/EngineObject.cpp" "CMakeFiles/engine.dir/engine/EngineObject.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/EngineObject.cpp.o.d"
  "/work/main/engine/Input.cpp" "CMakeFiles/engine.dir/engine/Input.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Input.cpp.o.d"
  "/work/main/engine/Log.cpp" "CMakeFiles/engine.dir/engine/Log.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Log.cpp.o.d"
  "/work/main/engine/PreferenceStore.cpp" "CMakeFiles/engine.dir/engine/PreferenceStore.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/PreferenceStore.cpp.o.d"
  "/work/main/engine/Random.cpp" "CMakeFiles/engine.dir/engine/Random.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Random.cpp.o.d"
  "/work/main/engine/Resources.cpp" "CMakeFiles/engine.dir/engine/Resources.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Resources.cpp.o.d"
  "/work/main/engine/Runtime.cpp" "CMakeFiles/engine.dir/engine/Runtime.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Runtime.cpp.o.d"
  "/work/main/engine/SceneObject.cpp" "CMakeFiles/engine.dir/engine/SceneObject.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/SceneObject.cpp.o.d"
  "/work/main/engine/StaticReset.cpp" "CMakeFiles/engine.dir/engine/StaticReset.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/StaticReset.cpp.o.d"
  "/work/main/engine/Transform.cpp" "CMakeFiles/engine.dir/engine/Transform.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/Transform.cpp.o.d"
  "/work/main/engine/audio/SoundClip.cpp" "CMakeFiles/engine.dir/engine/audio/SoundClip.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/audio/SoundClip.cpp.o.d"
  "/work/main/engine/platform/DesktopPlatform.cpp" "CMakeFiles/engine.dir/engine/platform/DesktopPlatform.cpp.o" "gcc" "CMakeFiles/engine.dir/engine/platform/DesktopPlatform.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
