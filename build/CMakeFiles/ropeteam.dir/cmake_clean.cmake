file(REMOVE_RECURSE
  "CMakeFiles/ropeteam.dir/app/main.cpp.o"
  "CMakeFiles/ropeteam.dir/app/main.cpp.o.d"
  "ropeteam"
  "ropeteam.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/ropeteam.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
