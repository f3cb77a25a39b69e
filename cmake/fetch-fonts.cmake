# Run with cmake -P: takes the font faces named in MANIFEST from their pinned @fontsource npm
# packages into DEST, checks every tarball against its pinned SHA-256 and gathers their licences
# into DEST/OFL-LICENSE.txt. Needs NPM (the npm client) and WORK (a scratch directory).
foreach(var NPM MANIFEST DEST WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "fetch-fonts: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${DEST}" "${WORK}")
file(STRINGS "${MANIFEST}" lines REGEX "^[^#]")
set(licence "Font faces embedded in Tolva Map Builder, from the npm registry's @fontsource packages.\n")

foreach(line IN LISTS lines)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(POP_FRONT fields package version sha256 family)
  string(REPLACE "_" " " family "${family}")
  set(tarball "${WORK}/fontsource-${package}-${version}.tgz")

  if(NOT EXISTS "${tarball}")
    execute_process(
      COMMAND "${NPM}" pack "@fontsource/${package}@${version}" --pack-destination "${WORK}"
              --cache "${WORK}/npm-cache" --ignore-scripts --no-fund --no-audit --silent
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${tarball}")
      message(FATAL_ERROR "fetch-fonts: npm pack @fontsource/${package}@${version} failed: ${err}")
    endif()
  endif()
  file(SHA256 "${tarball}" actual)
  if(NOT actual STREQUAL sha256)
    file(REMOVE "${tarball}")
    message(FATAL_ERROR "fetch-fonts: ${tarball} has SHA-256 ${actual}, expected ${sha256}")
  endif()

  set(unpack "${WORK}/${package}")
  file(REMOVE_RECURSE "${unpack}")
  file(MAKE_DIRECTORY "${unpack}")
  set(members package/LICENSE)
  foreach(face IN LISTS fields)
    list(APPEND members "package/files/${face}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${tarball}" ${members}
                  WORKING_DIRECTORY "${unpack}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fetch-fonts: could not unpack ${members} from ${tarball}")
  endif()
  foreach(face IN LISTS fields)
    file(COPY_FILE "${unpack}/package/files/${face}" "${DEST}/${face}" ONLY_IF_DIFFERENT)
  endforeach()
  file(READ "${unpack}/package/LICENSE" text)
  string(APPEND licence "\n==== ${family} (@fontsource/${package} ${version}) ====\n\n${text}")
endforeach()

file(WRITE "${DEST}/OFL-LICENSE.txt" "${licence}")
