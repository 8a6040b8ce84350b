# Translations for programs and libraries that use Brackenmoor's Translator.
#
#   brackenmoor_extract_translations(<target> POT <file.pot> [SOURCES <file>...]
#                                    [KEYWORDS <name:argument>...])
#     Adds the target <target>-pot, built with every build, that extracts each text passed to
#     Translate and to the ShowError, ShowWarning, ShowMessage and ShowQuestion families (their
#     caption and their text) from the sources of <target> (or the SOURCES given) with xgettext
#     into <file.pot>. KEYWORDS names further functions whose argument at the given position
#     is a text to translate, in xgettext's form (MarkedName:2).
#
#   brackenmoor_add_translations(<target> DOMAIN <domain> PO_FILES <lang.po>...
#                                [POT <file.pot>] [INSTALL_DESTINATION <dir>])
#     Compiles each <lang.po> (the language is the file's name) with msgfmt into
#     <target's output folder>/locale/<lang>/LC_MESSAGES/<domain>.mo, where the ResourceManager
#     of a type of <target> looks first, and installs it under <dir>/<lang>/LC_MESSAGES
#     (default: ${CMAKE_INSTALL_LOCALEDIR}; INSTALL_DESTINATION "" installs nothing, for
#     catalogs of tests and examples). <domain> is the full name of the type whose texts
#     these are, with "." for "::". With POT, the target <target>-update-po merges the template
#     into the .po files with msgmerge.
include_guard(GLOBAL)
include(GNUInstallDirs)

function(_brackenmoor_gettext_tool variable name)
  find_program(${variable} ${name})
  if(NOT ${variable})
    message(FATAL_ERROR "Brackenmoor translations need '${name}' (GNU gettext's tools), "
                        "which is not on the PATH.")
  endif()
endfunction()

function(brackenmoor_extract_translations target)
  cmake_parse_arguments(ARG "" "POT" "SOURCES;KEYWORDS" ${ARGN})
  if(NOT ARG_POT)
    message(FATAL_ERROR "brackenmoor_extract_translations(${target}): POT is required")
  endif()
  _brackenmoor_gettext_tool(BRACKENMOOR_XGETTEXT xgettext)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(candidates ${ARG_SOURCES})
  if(NOT candidates)
    get_target_property(candidates ${target} SOURCES)
  endif()
  # Named relative to the target's source folder, so the template's references are too.
  set(sources)
  set(relative_sources)
  foreach(source IN LISTS candidates)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE relative)
    list(APPEND sources ${source})
    list(APPEND relative_sources ${relative})
  endforeach()
  set(keywords)
  foreach(keyword IN LISTS ARG_KEYWORDS)
    list(APPEND keywords --keyword=${keyword})
  endforeach()
  # xgettext takes one argument position per keyword, so the texts and the captions of the
  # message-box families are extracted in two passes into one template.
  set(common --language=C++ --from-code=UTF-8 --no-wrap --sort-by-file --keyword=
             --package-name=${target})
  add_custom_command(
    OUTPUT ${ARG_POT}
    COMMAND ${BRACKENMOOR_XGETTEXT} ${common} --keyword=Translate:1 --keyword=ShowError:2
            --keyword=ShowWarning:2 --keyword=ShowMessage:2 --keyword=ShowQuestion:2
            ${keywords} --force-po -o ${ARG_POT} ${relative_sources}
    COMMAND ${BRACKENMOOR_XGETTEXT} ${common} --keyword=ShowError:1 --keyword=ShowWarning:1
            --keyword=ShowMessage:1 --keyword=ShowQuestion:1 --join-existing -o ${ARG_POT}
            ${relative_sources}
    DEPENDS ${sources}
    WORKING_DIRECTORY ${source_dir}
    COMMENT "Extracting the translatable texts of ${target}"
    VERBATIM)
  add_custom_target(${target}-pot ALL DEPENDS ${ARG_POT})
endfunction()

function(brackenmoor_add_translations target)
  cmake_parse_arguments(ARG "" "DOMAIN;POT;INSTALL_DESTINATION" "PO_FILES" ${ARGN})
  if(NOT ARG_DOMAIN OR NOT ARG_PO_FILES)
    message(FATAL_ERROR "brackenmoor_add_translations(${target}): DOMAIN and PO_FILES are required")
  endif()
  if(ARG_DOMAIN MATCHES "[/\\\\]")
    message(FATAL_ERROR "brackenmoor_add_translations(${target}): DOMAIN '${ARG_DOMAIN}' holds a path separator")
  endif()
  # INSTALL_DESTINATION "" reaches here as a keyword without a value: install nothing.
  list(FIND ARG_KEYWORDS_MISSING_VALUES INSTALL_DESTINATION missing)
  if(missing GREATER -1)
    set(ARG_INSTALL_DESTINATION "")
  elseif(NOT DEFINED ARG_INSTALL_DESTINATION)
    set(ARG_INSTALL_DESTINATION ${CMAKE_INSTALL_LOCALEDIR})
  endif()
  _brackenmoor_gettext_tool(BRACKENMOOR_MSGFMT msgfmt)

  set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target}-locale)
  set(catalogs)
  set(copies)
  foreach(po IN LISTS ARG_PO_FILES)
    cmake_path(ABSOLUTE_PATH po BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(GET po STEM lang)
    set(mo ${stage}/${lang}/LC_MESSAGES/${ARG_DOMAIN}.mo)
    add_custom_command(
      OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/${lang}/LC_MESSAGES
      COMMAND ${BRACKENMOOR_MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${lang} catalog of ${target}"
      VERBATIM)
    list(APPEND catalogs ${mo})
    list(APPEND copies
         COMMAND ${CMAKE_COMMAND} -E make_directory
                 $<TARGET_FILE_DIR:${target}>/locale/${lang}/LC_MESSAGES
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${mo}
                 $<TARGET_FILE_DIR:${target}>/locale/${lang}/LC_MESSAGES/${ARG_DOMAIN}.mo)
    if(NOT ARG_INSTALL_DESTINATION STREQUAL "")
      install(FILES ${mo} DESTINATION ${ARG_INSTALL_DESTINATION}/${lang}/LC_MESSAGES)
    endif()
  endforeach()
  # Beside the built module, where its ResourceManager looks first.
  add_custom_target(${target}-translations ALL ${copies} DEPENDS ${catalogs} VERBATIM)
  add_dependencies(${target} ${target}-translations)

  if(ARG_POT)
    _brackenmoor_gettext_tool(BRACKENMOOR_MSGMERGE msgmerge)
    set(merges)
    foreach(po IN LISTS ARG_PO_FILES)
      cmake_path(ABSOLUTE_PATH po BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND merges COMMAND ${BRACKENMOOR_MSGMERGE} --quiet --update --backup=none
                                 --no-wrap ${po} ${ARG_POT})
    endforeach()
    add_custom_target(${target}-update-po ${merges} DEPENDS ${ARG_POT}
                      COMMENT "Merging the template into the catalogs of ${target}" VERBATIM)
  endif()
endfunction()
