# Writes OUTPUT, the C++ file that holds the status page's three files
# (page.html, page.css and page.js in PAGE_DIR) as the bytes they are, for
# page.h's functions: cmake -DPAGE_DIR=... -DOUTPUT=... -P embed_page.cmake.
# Each file goes in as an array of byte values, so no byte it holds (a
# quote, a backslash, a ")" a raw string would end at, a NUL) can change
# what is served.
if(NOT DEFINED PAGE_DIR OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "embed_page.cmake needs -DPAGE_DIR=<folder> -DOUTPUT=<file>")
endif()

set(text "// Made by screen/web/embed_page.cmake from page.html, page.css and page.js\n")
string(APPEND text "// at build time: edit those files, not this one.\n")
string(APPEND text "#include \"screen/web/page.h\"\n\n#include <cstddef>\n\n")
string(APPEND text "namespace printdesk {\nnamespace {\n\n")
string(APPEND text "// A file's bytes, then a 0 that is not part of it (so that an empty file\n")
string(APPEND text "// still makes an array).\n")
string(APPEND text "std::string_view file_of(const unsigned char* bytes, std::size_t size) {\n")
string(APPEND text "  return {reinterpret_cast<const char*>(bytes), size - 1};\n}\n")

foreach(entry "Html;page.html" "Style;page.css" "Script;page.js")
  list(GET entry 0 name)
  list(GET entry 1 file)
  file(READ "${PAGE_DIR}/${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen to a line (CMake's expressions have no counted repeats).
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
  string(APPEND text "\n// ${file}\nconstexpr unsigned char k${name}[] = {\n${bytes}0x00};\n")
endforeach()

string(APPEND text "\n}  // namespace\n\n")
foreach(entry "html;Html" "style;Style" "script;Script")
  list(GET entry 0 function)
  list(GET entry 1 name)
  string(APPEND text
    "std::string_view page_${function}() { return file_of(k${name}, sizeof k${name}); }\n")
endforeach()
string(APPEND text "\n}  // namespace printdesk\n")
file(WRITE "${OUTPUT}" "${text}")
