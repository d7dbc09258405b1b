# cmake -DLOWDOWN=... -DGROFF=... -DSOURCE=manual.md -DOUTPUT=out.pdf -DVERSION=x.y.z -P MakeManual.cmake
#
# Markdown to ms with lowdown, then ms to PDF with groff (-k reads UTF-8, -t
# sets the tables, HY=0 keeps names such as harmony1Note whole). No smart
# typography: "..." in a menu text stays three dots, as on screen.
# Written beside the target and moved over it, so a failed run never leaves
# half a manual to be installed.
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(ms "${OUTPUT}.ms")
set(partial "${OUTPUT}.partial")

execute_process(
  COMMAND "${LOWDOWN}" -s -Tms --out-no-smarty
    -M "title=Pavlore Corvanthil User Manual"
    -M "author=Zorvan"
    -M "date=Version ${VERSION}"
    -o "${ms}" "${SOURCE}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lowdown failed on ${SOURCE}")
endif()

# Table cells are set ragged-right: justified text in narrow columns leaves
# gaps wider than the words.
file(READ "${ms}" text)
string(REPLACE "\nT{\n" "\nT{\n.na\n" text "${text}")
file(WRITE "${ms}" "${text}")

execute_process(
  COMMAND "${GROFF}" -k -t -ms -rHY=0 -Tpdf -P-pa4 "${ms}"
  OUTPUT_FILE "${partial}"
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
# groff warns of every table line it cannot justify; only a failure matters.
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${ms}:\n${warnings}")
endif()

file(RENAME "${partial}" "${OUTPUT}")
file(REMOVE "${ms}")
