file(REMOVE_RECURSE
  "CMakeFiles/ropeteam.dir/app/CommandLine.cpp.o"
  "CMakeFiles/ropeteam.dir/app/CommandLine.cpp.o.d"
  "CMakeFiles/ropeteam.dir/app/Scenes.cpp.o"
  "CMakeFiles/ropeteam.dir/app/Scenes.cpp.o.d"
  "CMakeFiles/ropeteam.dir/app/main.cpp.o"
  "CMakeFiles/ropeteam.dir/app/main.cpp.o.d"
  "ropeteam"
  "ropeteam.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/ropeteam.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
