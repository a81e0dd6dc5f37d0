# Writes a C++ source holding pictures as straight RGBA bytes, from PAM files that pngtopam wrote.
# Run as: cmake -DOUTPUT=FILE.cpp -DFUNCTION=NAME "-DPICTURES=NAME:WIDTH:HEIGHT:PAM|..." -P this
# The source defines dunvari::NAME(), a span of dunvari::RawPicture (rawpicture.h).
string(REPLACE "|" ";" PICTURES "${PICTURES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(picture IN LISTS PICTURES)
  string(REPLACE ":" ";" parts "${picture}")
  list(GET parts 0 name)
  list(GET parts 1 width)
  list(GET parts 2 height)
  list(GET parts 3 pam)
  # Only the one layout the program reads is taken; anything else stops the build.
  string(HEX "P7\nWIDTH ${width}\nHEIGHT ${height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
         header)
  string(LENGTH "${header}" headerLength)
  file(READ "${pam}" content HEX)
  string(SUBSTRING "${content}" 0 ${headerLength} found)
  string(SUBSTRING "${content}" ${headerLength} -1 pixels)
  string(LENGTH "${pixels}" pixelsLength)
  math(EXPR expected "${width} * ${height} * 4 * 2")
  if(NOT found STREQUAL header OR NOT pixelsLength EQUAL expected)
    message(FATAL_ERROR "${pam} is not an 8-bit RGBA picture of ${width}x${height} pixels")
  endif()
  # A line of the source for each row of pixels.
  string(APPEND arrays "const unsigned char kPicture${index}[] = {\n")
  math(EXPR rowLength "${width} * 4 * 2")
  math(EXPR lastRow "${height} - 1")
  foreach(row RANGE ${lastRow})
    math(EXPR start "${row} * ${rowLength}")
    string(SUBSTRING "${pixels}" ${start} ${rowLength} bytes)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(APPEND arrays "    ${bytes}\n")
  endforeach()
  string(APPEND arrays "};\n")
  string(APPEND entries "    {\"${name}\", ${width}, ${height}, kPicture${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated at build time from the pictures' SVG files.
#include \"rawpicture.h\"

namespace {

${arrays}
const dunvari::RawPicture kPictures[] = {
${entries}};

} // namespace

std::span<const dunvari::RawPicture> dunvari::${FUNCTION}()
{
    return kPictures;
}
")
# Rewritten only when it changes, so that nothing is compiled again for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
