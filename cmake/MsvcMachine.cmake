# DLLs with Microsoft's C++ binary interface, for testing the machine boundary without MSVC.
#
# Users' machines are MSVC-built: one table slot for a virtual destructor, __thiscall members,
# MSVC-decorated __fastcall names in dsplib. clang in MSVC mode produces exactly that. There is
# no MSVC runtime here: tests/fixtures/FixtureRuntime.cpp (${QUARNEL_MSVC_RUNTIME}) supplies the
# little a fixture needs, including the entry point FixtureDllEntry that every DLL made here
# starts at, so it must be among the SOURCES of each one.
#
#   add_msvc_dll(<name> SOURCES <file>... [OUTPUT_NAME <base>] [OUTPUT_DIRECTORY <dir>]
#                [DEFINES <def>...] [INCLUDES <dir>...] [LINK <lib-or-target>...]
#                [EXPORTS <symbol>...])
#
# adds a target <name> (part of ALL) that builds <dir>/<base>.dll; <base> defaults to <name>,
# <dir> to ${QUARNEL_BIN_DIR}. Sources are compiled per target, so one source built by two
# calls with different DEFINES gives two DLLs; a DEFINES value may hold quotes and spaces but,
# being a CMake list item, no semicolon. Source/buzz is always on the include path. A LINK item naming another
# add_msvc_dll target links that DLL's import library. EXPORTS lists names the DLL must export
# exactly as written; the build fails otherwise.
#
#   add_msvc_import_library(<name> DEF <file>)
#
# adds a target <name> for the import library of a DLL described by a .def file, for a DLL
# that is not built here (a runtime, a library of Buzz's): LINK <name> imports from it.
#
#   add_msvc_machine(<name> SOURCES <file>... [any option of add_msvc_dll])
#
# does the same with the fixture runtime added to SOURCES, and requires the exports GetInfo and
# CreateMachine, undecorated: a machine that forgot extern "C" fails to build instead of
# failing to load. Example, one source as two machine shapes:
#
#   add_msvc_machine(ProbeMono SOURCES Probe.cpp)
#   add_msvc_machine(ProbeStereo SOURCES Probe.cpp DEFINES PROBE_FLAGS=MIF_MONO_TO_STEREO)

# Run as a script (cmake -DDLL=... -DEXPECTED=a,b -P this file): the export check.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20)
  execute_process(COMMAND ${READOBJ} --coff-exports ${DLL}
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${DLL}: cannot read its exports")
  endif()
  string(REGEX MATCHALL "Name: [^\n]+" lines "${listing}")
  string(REPLACE "Name: " "" exported "${lines}")
  string(REPLACE "," ";" expected "${EXPECTED}")
  foreach(symbol IN LISTS expected)
    if(NOT symbol IN_LIST exported)
      list(JOIN exported " " names)
      message(FATAL_ERROR "${DLL} does not export ${symbol}; it exports: ${names}")
    endif()
  endforeach()
  return()
endif()

find_program(QUARNEL_MSVC_CLANG clang-14 REQUIRED)
find_program(QUARNEL_MSVC_LINK lld-link-14 REQUIRED)
find_program(QUARNEL_MSVC_READOBJ llvm-readobj-14 REQUIRED)
find_program(QUARNEL_MSVC_DLLTOOL llvm-dlltool-14 REQUIRED)
find_file(QUARNEL_MSVC_KERNEL32 libkernel32.a PATHS /usr/i686-w64-mingw32/lib
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(QUARNEL_MSVC_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
get_filename_component(QUARNEL_MSVC_BUZZ_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../Source/buzz ABSOLUTE)
get_filename_component(QUARNEL_MSVC_RUNTIME
  ${CMAKE_CURRENT_LIST_DIR}/../tests/fixtures/FixtureRuntime.cpp ABSOLUTE)

# -fno-builtin: without it clang turns loops into calls to a C runtime that is not there.
set(QUARNEL_MSVC_FLAGS --target=i686-pc-windows-msvc -std=c++17 -O2
  -fno-exceptions -fno-rtti -fno-builtin -Wall -Werror)

# Compiles one source into <dir>/<basename>.obj; the depfile makes header edits rebuild it.
function(_msvc_compile source target dir flags out_obj)
  get_filename_component(path ${source} ABSOLUTE)
  get_filename_component(base ${source} NAME_WE)
  set(obj ${dir}/${base}.obj)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${QUARNEL_MSVC_CLANG} ${QUARNEL_MSVC_FLAGS} ${flags}
            -MD -MF ${obj}.d -c ${path} -o ${obj}
    DEPENDS ${path}
    DEPFILE ${obj}.d
    COMMENT "MSVC-ABI compile ${base}.cpp for ${target}"
    VERBATIM COMMAND_EXPAND_LISTS)
  set(${out_obj} ${obj} PARENT_SCOPE)
endfunction()

# LINK items that are add_msvc_dll targets become their import libraries.
function(_msvc_link_inputs items out_files out_targets)
  set(files)
  set(targets)
  foreach(item IN LISTS items)
    if(TARGET ${item})
      get_target_property(implib ${item} MSVC_IMPORT_LIBRARY)
      if(NOT implib)
        message(FATAL_ERROR "LINK ${item}: not a target made by add_msvc_dll")
      endif()
      list(APPEND files ${implib})
      list(APPEND targets ${item})
    else()
      list(APPEND files ${item})
    endif()
  endforeach()
  set(${out_files} ${files} PARENT_SCOPE)
  set(${out_targets} ${targets} PARENT_SCOPE)
endfunction()

function(_msvc_compile_flags includes defines out_flags)
  set(flags -I${QUARNEL_MSVC_BUZZ_INCLUDE})
  foreach(dir IN LISTS includes)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND flags -I${dir})
  endforeach()
  foreach(def IN LISTS defines)
    list(APPEND flags -D${def})
  endforeach()
  set(${out_flags} ${flags} PARENT_SCOPE)
endfunction()

function(add_msvc_dll name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "SOURCES;DEFINES;INCLUDES;LINK;EXPORTS")
  if(NOT ARG_SOURCES OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_msvc_dll(${name}): needs SOURCES; unknown: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_OUTPUT_NAME)
    set(ARG_OUTPUT_NAME ${name})
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${QUARNEL_BIN_DIR})
  endif()

  _msvc_compile_flags("${ARG_INCLUDES}" "${ARG_DEFINES}" flags)
  set(objdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.objs)
  file(MAKE_DIRECTORY ${objdir})
  set(objs)
  foreach(source IN LISTS ARG_SOURCES)
    _msvc_compile(${source} ${name} ${objdir} "${flags}" obj)
    if(obj IN_LIST objs)
      message(FATAL_ERROR "add_msvc_dll(${name}): two sources named like ${source}")
    endif()
    list(APPEND objs ${obj})
  endforeach()

  set(dll ${ARG_OUTPUT_DIRECTORY}/${ARG_OUTPUT_NAME}.dll)
  set(implib ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT_NAME}.lib)
  set(check)
  if(ARG_EXPORTS)
    list(JOIN ARG_EXPORTS "," expected)
    set(check COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QUARNEL_MSVC_READOBJ} -DDLL=${dll}
      -DEXPECTED=${expected} -P ${QUARNEL_MSVC_SCRIPT})
  endif()

  _msvc_link_inputs("${ARG_LINK}" libs lib_targets)
  add_custom_command(OUTPUT ${dll} ${implib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIRECTORY}
    COMMAND ${QUARNEL_MSVC_LINK} /dll /nodefaultlib /safeseh:no /machine:x86
            /entry:FixtureDllEntry /out:${dll} /implib:${implib}
            ${objs} ${libs} ${QUARNEL_MSVC_KERNEL32}
    ${check}
    DEPENDS ${objs} ${libs} ${QUARNEL_MSVC_SCRIPT}
    COMMENT "MSVC-ABI link ${ARG_OUTPUT_NAME}.dll"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${dll})
  set_target_properties(${name} PROPERTIES MSVC_IMPORT_LIBRARY ${implib} MSVC_DLL ${dll})
  if(lib_targets)
    add_dependencies(${name} ${lib_targets})
  endif()
endfunction()

function(add_msvc_import_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DEF" "")
  get_filename_component(def ${ARG_DEF} ABSOLUTE)
  set(implib ${CMAKE_CURRENT_BINARY_DIR}/${name}.lib)
  add_custom_command(OUTPUT ${implib}
    COMMAND ${QUARNEL_MSVC_DLLTOOL} -m i386 -d ${def} -l ${implib}
    DEPENDS ${def}
    COMMENT "MSVC-ABI import library ${name}.lib"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${implib})
  set_target_properties(${name} PROPERTIES MSVC_IMPORT_LIBRARY ${implib})
endfunction()

# Repeated list keywords add up, so the caller's SOURCES and EXPORTS are kept.
function(add_msvc_machine name)
  add_msvc_dll(${name} ${ARGN} SOURCES ${QUARNEL_MSVC_RUNTIME} EXPORTS GetInfo CreateMachine)
endfunction()
