file(REMOVE_RECURSE
  "CMakeFiles/engine.dir/engine/Application.cpp.o"
  "CMakeFiles/engine.dir/engine/Application.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Component.cpp.o"
  "CMakeFiles/engine.dir/engine/Component.cpp.o.d"
  "CMakeFiles/engine.dir/engine/DebugConsole.cpp.o"
  "CMakeFiles/engine.dir/engine/DebugConsole.cpp.o.d"
  "CMakeFiles/engine.dir/engine/EngineObject.cpp.o"
  "CMakeFiles/engine.dir/engine/EngineObject.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Input.cpp.o"
  "CMakeFiles/engine.dir/engine/Input.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Log.cpp.o"
  "CMakeFiles/engine.dir/engine/Log.cpp.o.d"
  "CMakeFiles/engine.dir/engine/PreferenceStore.cpp.o"
  "CMakeFiles/engine.dir/engine/PreferenceStore.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Random.cpp.o"
  "CMakeFiles/engine.dir/engine/Random.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Resources.cpp.o"
  "CMakeFiles/engine.dir/engine/Resources.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Runtime.cpp.o"
  "CMakeFiles/engine.dir/engine/Runtime.cpp.o.d"
  "CMakeFiles/engine.dir/engine/SceneObject.cpp.o"
  "CMakeFiles/engine.dir/engine/SceneObject.cpp.o.d"
  "CMakeFiles/engine.dir/engine/StaticReset.cpp.o"
  "CMakeFiles/engine.dir/engine/StaticReset.cpp.o.d"
  "CMakeFiles/engine.dir/engine/Transform.cpp.o"
  "CMakeFiles/engine.dir/engine/Transform.cpp.o.d"
  "CMakeFiles/engine.dir/engine/audio/SoundClip.cpp.o"
  "CMakeFiles/engine.dir/engine/audio/SoundClip.cpp.o.d"
  "CMakeFiles/engine.dir/engine/platform/DesktopPlatform.cpp.o"
  "CMakeFiles/engine.dir/engine/platform/DesktopPlatform.cpp.o.d"
  "libengine.a"
  "libengine.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/engine.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
