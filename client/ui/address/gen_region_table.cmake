# Turns regions.json into C++ tables, keeping the file's order (the official code order):
#   cmake -DIN=regions.json -DOUT=region_data.cpp -P gen_region_table.cmake
# The file is read as a stream of tokens (keys with the bracket they open, plain names and
# closing brackets) because CMake's JSON reader hands object members back sorted by name.
# A province maps to an object (cities, each with its districts) or, for a municipality,
# straight to the list of its districts.
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}" json)
# Square brackets would stop CMake from splitting the token list: read them as angle brackets.
string(REPLACE "[" "<" json "${json}")
string(REPLACE "]" ">" json "${json}")
string(REGEX MATCHALL "\"[^\"]+\"[ \t\r\n]*:[ \t\r\n]*[<{]|\"[^\"]+\"|[>}]" tokens "${json}")

set(body "")
set(provinces "")
set(state top)
set(p -1)
foreach(token IN LISTS tokens)
  string(REGEX MATCH "^\"([^\"]+)\"" isName "${token}")
  set(name "${CMAKE_MATCH_1}")
  string(REGEX MATCH "[<{]$" opens "${token}")
  if(state STREQUAL "top")
    if(opens STREQUAL "{")
      set(state provinces)
    endif()
  elseif(state STREQUAL "provinces")
    if(isName)
      math(EXPR p "${p} + 1")
      set(pname "${name}")
      set(cities "")
      set(ccount 0)
      if(opens STREQUAL "<")
        set(state municipality)
      else()
        set(state cities)
      endif()
    endif()
  elseif(state STREQUAL "municipality" OR state STREQUAL "cities")
    if(isName AND opens STREQUAL "<")
      set(cname "${name}")
      set(districts "")
      set(dcount 0)
      set(outer ${state})
      set(state districts)
    elseif(isName)
      string(APPEND cities "    {\"${name}\", nullptr, 0},\n")
      math(EXPR ccount "${ccount} + 1")
    else()
      if(state STREQUAL "municipality")
        set(municipality true)
      else()
        set(municipality false)
      endif()
      string(APPEND body "const RegionCity kC${p}[] = {\n${cities}};\n")
      string(APPEND provinces "    {\"${pname}\", ${municipality}, kC${p}, ${ccount}},\n")
      set(state provinces)
    endif()
  elseif(state STREQUAL "districts")
    if(isName)
      string(APPEND districts "\"${name}\", ")
      math(EXPR dcount "${dcount} + 1")
    else()
      if(dcount GREATER 0)
        string(APPEND body "const char* const kD${p}_${ccount}[] = {${districts}};\n")
        string(APPEND cities "    {\"${cname}\", kD${p}_${ccount}, ${dcount}},\n")
      else()
        string(APPEND cities "    {\"${cname}\", nullptr, 0},\n")
      endif()
      math(EXPR ccount "${ccount} + 1")
      set(state ${outer})
    endif()
  endif()
endforeach()
math(EXPR provinceCount "${p} + 1")
if(provinceCount EQUAL 0)
  message(FATAL_ERROR "no provinces in ${IN}")
endif()

file(WRITE "${OUT}.tmp" "// Generated from regions.json by gen_region_table.cmake; do not edit.
#include \"client/ui/address/region_table.h\"

namespace yy::client {
namespace {
${body}}  // namespace

const RegionProvince kRegionProvinces[] = {
${provinces}};
const size_t kRegionProvinceCount = ${provinceCount};

}  // namespace yy::client
")
file(RENAME "${OUT}.tmp" "${OUT}")
