# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer its folder may not use, or reaches
# QScintilla from outside editor/: by a Qsci header, by an editor header that brings one in,
# by naming its classes, messages or members. Inside editor/, only ScintillaCalls sends
# Scintilla's messages. The tests and benchmarks pass through their one probe.
# Run as: cmake -DSOURCE_DIR=<src> [-DPROBE_DIRS=<tests>;<bench>] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_text text)
set(allowed_richtext text richtext)
set(allowed_editor text richtext editor)
set(allowed_services services)
set(allowed_colouring text richtext editor services colouring)
set(allowed_documents text richtext editor services colouring documents)
set(allowed_shell text richtext editor services colouring documents shell)
set(layers text richtext editor services colouring documents shell)

# QScintilla's members that no class outside it shares a name with here; a call of one is a
# call past the editor's face.
set(qsci_members
  SendScintilla SendScintillaPtrResult beginUndoAction endUndoAction modificationChanged
  setModified isUndoAvailable isRedoAvailable isReadOnly setReadOnly standardCommands
  setMarginWidth setWrapMode setLexer hasSelectedText selectedText getSelection
  getCursorPosition positionFromLineIndex lineIndexFromPosition ensureLineVisible
  setCaretLineVisible zoomIn zoomOut recolor)
list(JOIN qsci_members "|" qsci_members_regex)
set(qsci_member_call "(\\.|->|::)[ \t]*(${qsci_members_regex})[ \t]*[(,)]")
# Qsci's classes, Scintilla's messages, notices and constants, the editor's named calls.
set(qsci_name "Qsci[A-Za-z]|(^|[^A-Za-z0-9_])SC(I|N)?_[A-Z]|(^|[^A-Za-z0-9_])sci::")

set(failures "")

# The editor's headers that bring QScintilla in, directly or through one another.
file(GLOB editor_headers RELATIVE "${SOURCE_DIR}/editor" "${SOURCE_DIR}/editor/*.h")
set(inner "")
foreach(header IN LISTS editor_headers)
  file(STRINGS "${SOURCE_DIR}/editor/${header}" lines REGEX "#[ \t]*include[ \t]*<Qsci/")
  if(lines)
    list(APPEND inner "${header}")
  endif()
endforeach()
set(grew TRUE)
while(grew)
  set(grew FALSE)
  foreach(header IN LISTS editor_headers)
    if(header IN_LIST inner)
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/editor/${header}" lines REGEX "#[ \t]*include[ \t]*\"editor/")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"editor/([^\"]+)\"" AND CMAKE_MATCH_1 IN_LIST inner)
        list(APPEND inner "${header}")
        set(grew TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

# Checks a file outside editor/ for a way to QScintilla other than the editor's face. The
# program's own layers (strict) also may not include the editor's inner headers nor name
# QScintilla or call its members; tests of the editor's parts may, through the probe.
function(check_outside source strict)
  file(STRINGS "${source}" lines)
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*<Qsci/")
      list(APPEND found "${source}: only editor/ may include QScintilla (${line})")
    elseif(strict AND line MATCHES "#[ \t]*include[ \t]*\"editor/([^\"]+)\"" AND CMAKE_MATCH_1 IN_LIST inner)
      list(APPEND found "${source}: editor/${CMAKE_MATCH_1} brings QScintilla in: use RichTextBox's face (${line})")
    elseif(strict AND line MATCHES "${qsci_name}")
      list(APPEND found "${source}: names QScintilla outside editor/ (${line})")
    elseif(strict AND line MATCHES "${qsci_member_call}")
      list(APPEND found "${source}: calls QScintilla's ${CMAKE_MATCH_2} outside editor/ (${line})")
    endif()
  endforeach()
  set(failures ${failures} ${found} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  if(NOT sources)
    list(APPEND failures "${SOURCE_DIR}/${layer}/: no sources (a layer folder is missing or empty)")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*[<\"]([a-z]+)/[^>\"]+[>\"]")
        set(used "${CMAKE_MATCH_1}")
        if(used IN_LIST layers AND NOT used IN_LIST allowed_${layer})
          list(APPEND failures "${source}: ${layer}/ may not include ${used}/ (${line})")
        endif()
      endif()
    endforeach()
    if(layer STREQUAL "editor")
      get_filename_component(name "${source}" NAME_WE)
      if(NOT name STREQUAL "ScintillaCalls")
        file(STRINGS "${source}" sends REGEX "SendScintilla")
        foreach(line IN LISTS sends)
          list(APPEND failures "${source}: Scintilla's messages go through editor/ScintillaCalls (${line})")
        endforeach()
      endif()
    else()
      check_outside("${source}" TRUE)
    endif()
  endforeach()
endforeach()

# The tests and benchmarks: QScintilla only through the probe.
foreach(dir IN LISTS PROBE_DIRS)
  file(GLOB_RECURSE sources "${dir}/*.h" "${dir}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    if(NOT name STREQUAL "EditorProbe.h")
      check_outside("${source}" FALSE)
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Layer check failed:\n${text}")
endif()
