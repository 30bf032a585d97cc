# The layers of the system.  Every folder of src/ is one static library that
# may use only the folders listed after it; the list is the one place where
# the order is written (docs/architecture.md explains it).
#
# The order is enforced by the compiler: each library compiles against an
# include root of its own (build/layers/<folder>/) that holds links to the
# folders it may use and no others, so an include of a higher layer fails
# with "No such file or directory".  scripts/check-layers says the same in
# words and runs before the tests.
set(QINVERA_LAYERS
  "store"
  "composition:store"
  "shell:store"
  "framework:shell store"
  "search:framework shell composition store"
  "collection:framework shell composition store"
  "recordings:framework shell store"
  "pinyin:framework shell composition store"
  "singlepage:collection search framework shell composition store"
  "browser:singlepage pinyin recordings collection search framework shell composition store"
  "catalogue:browser singlepage pinyin recordings collection search framework shell composition store"
  "statistics:browser singlepage pinyin recordings collection search framework shell composition store"
  "exchange:browser singlepage pinyin recordings collection search framework shell composition store"
  "quiz:browser singlepage pinyin recordings collection search framework shell composition store"
  "workbench:browser singlepage pinyin recordings collection search framework shell composition store"
  "admin:exchange statistics browser singlepage pinyin recordings collection search framework shell composition store"
  "app:catalogue statistics exchange quiz workbench browser singlepage pinyin recordings collection search framework shell composition store"
)

# qinvera_layer_uses(<folder> <out-var>): the folders <folder> may use.
function(qinvera_layer_uses folder out)
  foreach(entry IN LISTS QINVERA_LAYERS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    if(name STREQUAL folder)
      list(LENGTH parts n)
      if(n GREATER 1)
        list(GET parts 1 uses)
        string(REPLACE " " ";" uses "${uses}")
      else()
        set(uses "")
      endif()
      set(${out} "${uses}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no layer named ${folder}")
endfunction()

# qinvera_layer_root(<folder> <out-var>): makes the include root of a layer
# (links to the folder itself and to the folders it may use).
function(qinvera_layer_root folder out)
  qinvera_layer_uses(${folder} uses)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS folder uses)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()
