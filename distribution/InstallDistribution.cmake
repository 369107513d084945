# cmake --install: the assembled tools of the build's Distribution folder (not installtools.sh and
# its sources: an installed tree is not assembled again) into share/belegwart/Distribution, where
# an installed program looks for them. Set by the install code: SRC, DATADIR, JAVA_HOME (may be empty).
set(folders validator validator-configuration23x validator-configuration30x visualization23x visualization30x
    apache-fop engine profile-rules peppol-rules verapdf)
if(NOT EXISTS "${SRC}/.installed" OR NOT EXISTS "${SRC}/java/bin/java")
    message(FATAL_ERROR "Die Werkzeuge sind nicht installiert (${SRC}): zuerst "
                        "\"${SRC}/installtools.sh\" ausführen (tools/setup.sh tut beides).")
endif()
set(dst "${CMAKE_INSTALL_PREFIX}/${DATADIR}/belegwart/Distribution")
foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${SRC}/${folder}")
        message(FATAL_ERROR "Die Werkzeug-Distribution ${SRC} ist unvollständig: ${folder} fehlt.")
    endif()
endforeach()
list(TRANSFORM folders PREPEND "${SRC}/")
# The class-data archive names the jars by their build paths and times: elsewhere the runtime
# would reject it with a warning on every start.
file(INSTALL ${folders} DESTINATION "${dst}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
     PATTERN "*.jsa" EXCLUDE)
# The pinned checksums: the program tells installed rule sets by them.
file(INSTALL "${SRC}/checksums.sha256" "${SRC}/visualization.sha256" "${SRC}/profile-rules.sha256"
     "${SRC}/peppol-rules.sha256" DESTINATION "${dst}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The Java runtime stays a link: to JAVA_HOME when given (a package names Debian's default-java,
# also through the environment), else to the runtime the build's tools were assembled with.
if(JAVA_HOME STREQUAL "")
    set(JAVA_HOME "$ENV{BELEGWART_INSTALL_JAVA_HOME}")
endif()
if(JAVA_HOME STREQUAL "")
    file(READ_SYMLINK "${SRC}/java" JAVA_HOME)
endif()
message(STATUS "Installing: $ENV{DESTDIR}${dst}/java -> ${JAVA_HOME}")
file(REMOVE "$ENV{DESTDIR}${dst}/java")
file(CREATE_LINK "${JAVA_HOME}" "$ENV{DESTDIR}${dst}/java" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${dst}/java")
