# Writes OUTPUT, a C++ source holding the bytes of every PNG given in IMAGES
# (a ;-separated list) under its file name without extension, so the program
# carries its pictures inside the binary.
#   cmake -DOUTPUT=file.cpp -DIMAGES="a.png;b.png" -P EmbedImages.cmake
set(body "// Generated from Tabulox/images by EmbedImages.cmake. Do not edit.\n")
string(APPEND body "#include \"ProgramImageData.h\"\n\nnamespace {\n")
set(table "")
foreach(image IN LISTS IMAGES)
  get_filename_component(name "${image}" NAME_WE)
  file(READ "${image}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  string(APPEND body "const unsigned char ${name}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {\"${name}\", ${name}, sizeof ${name}},\n")
endforeach()
string(APPEND body "}  // namespace\n\nconst ProgramImageData kProgramImages[] = {\n${table}};\n")
string(APPEND body "const size_t kProgramImageCount = sizeof kProgramImages / sizeof kProgramImages[0];\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
