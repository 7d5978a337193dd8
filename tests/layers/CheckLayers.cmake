# cmake -DROOT=<checker folder> -P CheckLayers.cmake
# Every quoted include of a checker file must name a file of its own layer or
# of a layer below it. Each folder with its layer, lowest first.
set(folders
  texts:0 include:0 support:0
  memory:1
  jobaccess:2 ../Module/Platform/UVA:2
  unitbase:3
  units:4 units/module:4 units/device:4 units/nozzle:4 units/nest:4 units/sequence:4 units/partdata:4 units/part:4 units/feeder:4 vision:4 vision/geometry:4
  download:5 download/vision:5
  reports:6
  engine:7
  interface:8)

set(files "")
foreach(entry ${folders})
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 dir)
  list(GET pair 1 rank)
  file(GLOB found ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(path ${found})
    get_filename_component(name ${path} NAME)
    if(DEFINED layer_of_${name})
      message(FATAL_ERROR "${name} stands in two checker folders")
    endif()
    set(layer_of_${name} ${rank})
    set(folder_of_${name} ${dir})
    list(APPEND files ${path})
  endforeach()
endforeach()

set(bad "")
foreach(path ${files})
  get_filename_component(name ${path} NAME)
  file(STRINGS ${path} lines REGEX "^#include \"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(DEFINED layer_of_${included} AND layer_of_${included} GREATER layer_of_${name})
      list(APPEND bad "${folder_of_${name}}/${name} includes ${folder_of_${included}}/${included}")
    endif()
  endforeach()
endforeach()

file(GLOB strays LIST_DIRECTORIES true ${ROOT}/frame)
if(strays)
  list(APPEND bad "checker/frame is split by layer; it must not come back")
endif()
if(bad)
  string(REPLACE ";" "\n  " text "${bad}")
  message(FATAL_ERROR "includes that point up:\n  ${text}")
endif()
