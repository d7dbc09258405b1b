# cmake -DLOWDOWN=... -DGROFF=... -DPYTHON=... -DSOURCE=manual.md -DPICTURES=docs
#       -DOUTPUT=out.pdf -DVERSION=x.y.z -P MakeManual.cmake
#
# PICTURES is the folder of the manual's PNG pictures and of png_to_pdf.py.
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

# lowdown sets a picture as its caption and file name in words; each becomes
# the picture itself, centred, with its caption under it.
# groff places only PDF pictures, so each PNG is wrapped into one beside the
# manual (the wrapper prints the picture's size in pixels).
file(READ "${ms}" text)
string(REGEX MATCHALL "\\\\fB[^\n]*\\\\fR \\(Image: \\\\fI[^\n]*\\\\fR\\)" pictures "${text}")
foreach(picture IN LISTS pictures)
  string(REGEX REPLACE "^\\\\fB(.*)\\\\fR \\(Image: \\\\fI(.*)\\\\fR\\)$" "\\1" caption "${picture}")
  string(REGEX REPLACE "^\\\\fB(.*)\\\\fR \\(Image: \\\\fI(.*)\\\\fR\\)$" "\\2" name "${picture}")
  get_filename_component(png "${name}" ABSOLUTE BASE_DIR "${PICTURES}")
  get_filename_component(stem "${name}" NAME_WE)
  set(pdf "${dir}/${stem}.pdf")
  execute_process(
    COMMAND "${PYTHON}" "${PICTURES}/png_to_pdf.py" "${png}" "${pdf}"
    OUTPUT_VARIABLE size OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE problem
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the manual's picture ${name} cannot be placed: ${problem}")
  endif()
  string(REPLACE " " ";" size "${size}")
  list(GET size 0 width)
  list(GET size 1 height)
  list(APPEND picture_pdfs "${pdf}")
  string(REPLACE "${picture}" ".PICTURE \"${pdf}\" ${width} ${height}\n.CAPTION \"${caption}\"" text "${text}")
endforeach()

# A heading directly above a table leaves the table in the heading's bold, and
# tbl's text blocks are justified, which in narrow columns leaves gaps wider
# than the words, and stretched to the line, which sets short cells in the
# middle of wide columns: tables are set in roman, ragged-right, each column as
# wide as its cells need. A table starts only where its header and a row or
# two fit, so a header row is never left alone at the foot of a page.
string(REPLACE "\n.TS" "\n.ft R\n.ne 8v\n.TS" text "${text}")
string(REPLACE "tab(|) expand allbox;" "tab(|) allbox;" text "${text}")
string(REPLACE "T{\n" "T{\n.na\n" text "${text}")
# A heading needs room for a few lines of what follows it, or it moves to the
# next page with them.
string(REGEX REPLACE "\n\\.(NH|SH)" "\n.ne 8v\n.\\1" text "${text}")
# A heading right above a picture needs room for the whole picture.
string(REGEX REPLACE
  "\n(\\.NH [0-9]+\n[^\n]*\n\\.pdfhref O [^\n]*\n\\.pdfhref M [^\n]*\n\\.LP\n)\\.PICTURE ([^\n]*)"
  "\n.PICTURE-ROOM \\2\n\\1.PICTURE \\2" text "${text}")
# Examples are set a point smaller, so a line of up to 80 characters fits the
# page as it stands.
string(REPLACE "\n.nf\n.ft CR\n" "\n.nf\n.ft CR\n.ps -1\n.vs -1p\n" text "${text}")
string(REPLACE "\n.ft\n.fi\n" "\n.ft\n.ps\n.vs\n.fi\n" text "${text}")

# .PICTURE file width height (pixels): 180 pixels to the inch, at most the
# line's width. gropdf takes the sizes in basic units with a z suffix.
set(picture_macros [=[
.de picture-size
.  nr picture-width (\\$2 * 1i / 180 <? (\\n[.l] - \\n[.i]))
.  nr picture-height (\\n[picture-width] * \\$3 / \\$2)
..
.de PICTURE-ROOM
.  picture-size \\$@
.  ne (\\n[picture-height]u + 6v)
..
.de PICTURE
.  picture-size \\$@
.  ne (\\n[picture-height]u + 3v)
.  sp 0.5v
\h'(\\n[.l]u - \\n[.i]u - \\n[picture-width]u / 2u)'\X'pdf: pdfpic \\$1 -L \\n[picture-width]z \\n[picture-height]z'
.  br
.  sp \\n[picture-height]u
..
.de CAPTION
.  sp 0.3v
.  ce 1
\fI\\$1\fP
..
]=])
file(WRITE "${ms}" "${picture_macros}${text}")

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
file(REMOVE "${ms}" ${picture_pdfs})
