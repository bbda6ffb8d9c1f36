# Fails when a comment of a source (src, sim, tests, bench) points at a design document instead of
# saying what the code does: a word that names such a document or a numbered part of one (the
# patterns below). Names of the code itself ("KeywordColumns::Spec", "keywordFromSpec") are no such
# words. Run by CTest: cmake -DSOURCE_DIR=<repository> -P CheckComments.cmake
file(GLOB_RECURSE sources
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
    ${SOURCE_DIR}/sim/*.cpp ${SOURCE_DIR}/sim/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)

set(word "(^|[^A-Za-z0-9_:])")
set(end "([^A-Za-z0-9_]|$)")
set(document "${word}[Ss][Pp][Ee][Cc]([Ss]|[Ii][Ff][Ii][Cc][Aa][Tt][Ii][Oo][Nn][Ss]?)?${end}")
set(numbered "${word}([Pp][Aa][Rr][Tt] [0-9]+\\.[0-9]+|[Pp][Ii][Ee][Cc][Ee]-?[0-9])")

set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "//")
    foreach(line IN LISTS lines)
        string(FIND "${line}" "//" at)
        string(SUBSTRING "${line}" ${at} -1 comment)
        if(comment MATCHES "${document}" OR comment MATCHES "${numbered}")
            file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
            string(APPEND found "${name}: ${comment}\n")
        endif()
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "Comments that point at a design document:\n${found}")
endif()
