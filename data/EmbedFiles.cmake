# Writes a C++ source that holds files' bytes, found by their names (without folders):
#   cmake -DOUTPUT=file.cpp -DFILES="a;b;c" -P EmbedFiles.cmake
set(arrays "")
set(entries "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND arrays "const char file${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", {file${index}, sizeof file${index}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by data/EmbedFiles.cmake from the files it names; not to be edited.
#include \"data/EmbeddedFiles.h\"

#include <stdexcept>
#include <utility>

namespace {

${arrays}
const std::pair<std::string_view, std::string_view> files[] = {
${entries}};

} // namespace

std::string_view EmbeddedFile(std::string_view name)
{
    for (const auto& [fileName, bytes] : files)
        if (fileName == name)
            return bytes;
    throw std::logic_error(\"no embedded file \" + std::string(name));
}
")
# Left untouched when nothing changed, so that nothing is rebuilt for it.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
