# cmake -DINPUT=file.cpp -DNAME=constant -DOUTPUT=file.svg -P ExtractSvg.cmake
# Writes the SVG text of the raw string constant NAME of INPUT
#   constexpr std::string_view NAME =
#       R"svg(<svg ...>...</svg>)svg";
# so that a picture drawn once in the source can also be rendered to PNG.
file(READ "${INPUT}" text)
string(FIND "${text}" "constexpr std::string_view ${NAME} =" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no SVG constant ${NAME}")
endif()
string(SUBSTRING "${text}" ${start} -1 text)
string(FIND "${text}" "R\"svg(" open)
string(FIND "${text}" ")svg\"" close)
if(open EQUAL -1 OR close EQUAL -1 OR close LESS open)
    message(FATAL_ERROR "${INPUT}: ${NAME} is not an R\"svg(...)svg\" string")
endif()
math(EXPR first "${open} + 6")
math(EXPR length "${close} - ${first}")
string(SUBSTRING "${text}" ${first} ${length} svg)
file(WRITE "${OUTPUT}.tmp" "${svg}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
