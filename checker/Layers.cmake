# The checker's layer map: every folder of the checker once, with its layer,
# lowest first. A file includes only from its own layer or a lower one.
# checker/CMakeLists.txt builds the library from these folders, and the test
# checker_layers (tests/layers) holds the code against this list: a folder
# with sources that is missing here, a folder of more than 40 source files,
# an include that points up or a circle of includes across unit folders fails
# it. Paths are relative to checker/.
set(ZEP_CHECKER_LAYERS
  # 0: the public header, the string table, the findings list, shared helpers
  include:0
  texts:0
  support:0
  findings:0
  # 1: the emulated memory areas
  memory:1
  # 2: job access in both modes, and the module side of the base link
  jobaccess:2
  ../Module/Platform/UVA:2
  # 3: the unit base: unit templates, item rows, the section reader
  unitbase:3
  # 4: the data units and their checks; vision data
  units:4
  units/device:4
  units/module:4
  units/nozzle:4
  units/nest:4
  units/feeder:4
  units/part:4
  units/sequence:4
  units/sequence/place:4
  units/sequence/mark:4
  units/sequence/pins:4
  units/sequence/lines:4
  vision:4
  vision/geometry:4
  vision/archive:4
  vision/part:4
  vision/die:4
  vision/mark:4
  # 5: what the creators, the lane comparisons and the program share
  download/base:5
  # 6: the creators and their steps; the lane comparisons
  download/creators:6
  download/lanes:6
  # 7: the production program, its checks and the check chain
  download:7
  # 8: the program's vision steps and block updates
  download/vision:8
  # 9: report rows and writers
  reports:9
  # 10: the check engine
  engine:10
  # 11: the exports and the check interface
  interface:11
  # 12: the shared library's entry
  .:12
)

# Folders built apart from the library zep_checker: the public header, the
# string table (zep_texts) and the shared library's entry (ZEPChk0480).
set(ZEP_CHECKER_APART include texts .)
