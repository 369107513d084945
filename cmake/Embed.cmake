# belegwart_embed_files(VAR NAMESPACE ns FUNCTION fn HEADER header FILES file...): a generated
# source (its path in VAR) that defines ns::fn() with the files' texts, rebuilt when one changes.
set(BELEGWART_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)
function(belegwart_embed_files var)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE;FUNCTION;HEADER" "FILES")
    list(SORT arg_FILES)
    list(JOIN arg_FILES "|" inputs)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_FUNCTION}.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputs} -DOUTPUT=${output} -DNAMESPACE=${arg_NAMESPACE}
                -DFUNCTION=${arg_FUNCTION} -DHEADER=${arg_HEADER} -P ${BELEGWART_EMBED_SCRIPT}
        DEPENDS ${arg_FILES} ${BELEGWART_EMBED_SCRIPT}
        COMMENT "Embedding ${arg_FUNCTION}"
        VERBATIM)
    set(${var} ${output} PARENT_SCOPE)
endfunction()
