# Makes the web edition's site from the module emscripten built (cmake -P, run by the build):
# the icons rendered from the edition's closing picture, zol.js, zol.wasm, the icons and the web
# app manifest named by their content (zol-<hash>.js, ...), the page with those names and without
# its comments and indentation, the service worker with the list of the site's files, and beside
# every file its gzip -9 (and, with brotli, brotli -q 11) form where that is smaller. The page
# carries the boot picture as the reader first draws it (recorded by the native zol-headless-frames,
# written by pagepicture as its colours, glyphs and cells), so that it shows before the module
# arrives. Files of earlier builds are removed.
#
#   -DMODULE=folder of zol.js and zol.wasm  -DPAGE=index.html  -DWORKER=sw.js  -DSITE=folder
#   -DANSRENDER=ansrender  -DPICTURE=exit.ans  -DICON_REGION=C1,R1,C2,R2 (the moon's cells)
#   -DFRAMES=zol-headless-frames  -DREADER=Zol-05.Exe  -DPAGEPICTURE=pagepicture  -DGZIP=gzip
#   [-DBROTLI=brotli]
cmake_minimum_required(VERSION 3.21)

set(STAGE ${SITE}/../site-stage)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE} ${SITE})

# Copies a file into the stage under a name made of its stem, its content's hash and its
# extension; the new name goes into the variable named by out.
function(stage_by_content file stem extension out)
  file(SHA256 ${file} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(name ${stem}-${hash}.${extension})
  configure_file(${file} ${STAGE}/${name} COPYONLY)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

foreach(size_scale 144:1 576:4)
  string(REPLACE ":" ";" pair ${size_scale})
  list(GET pair 0 size)
  list(GET pair 1 scale)
  execute_process(
    COMMAND ${ANSRENDER} --region ${ICON_REGION} --scale ${scale} --out ${STAGE}/icon.png
            ${PICTURE}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ansrender could not render the icon from ${PICTURE}")
  endif()
  stage_by_content(${STAGE}/icon.png icon-${size} png icon${size})
  file(REMOVE ${STAGE}/icon.png)
endforeach()
# The boot picture with the bar begun, in the form the page draws.
execute_process(COMMAND ${FRAMES} ${READER} ${STAGE}/boot --boot RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(NOT failed)
  execute_process(COMMAND ${PAGEPICTURE} ${STAGE}/boot/boot-0000.bin OUTPUT_VARIABLE boot
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "the boot picture could not be recorded or written for the page")
endif()
file(REMOVE_RECURSE ${STAGE}/boot)

stage_by_content(${MODULE}/zol.js zol js script)
stage_by_content(${MODULE}/zol.wasm zol wasm module)

file(WRITE ${STAGE}/manifest.json "{
  \"name\": \"Zol #5\",
  \"short_name\": \"Zol #5\",
  \"description\": \"Issue 5 of Zol, a disk magazine of the text-mode art scene, spring 1996\",
  \"start_url\": \"./\",
  \"scope\": \"./\",
  \"display\": \"standalone\",
  \"background_color\": \"#000000\",
  \"theme_color\": \"#000000\",
  \"icons\": [
    {\"src\": \"${icon144}\", \"sizes\": \"144x144\", \"type\": \"image/png\"},
    {\"src\": \"${icon576}\", \"sizes\": \"576x576\", \"type\": \"image/png\"}
  ]
}
")
stage_by_content(${STAGE}/manifest.json manifest json manifest)
file(REMOVE ${STAGE}/manifest.json)

# The page: its names of the files replaced by the site's, its comments and indentation dropped.
file(READ ${PAGE} page)
string(REGEX REPLACE "<!--[^>]*-->\n" "" page "${page}")
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "\n[ \t]+" "\n" page "${page}")
foreach(pair "zol.js:${script}" "zol.wasm:${module}" "manifest.json:${manifest}"
             "icon-144.png:${icon144}" "BOOT-PICTURE:${boot}")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE "${from}" "${to}" page "${page}")
endforeach()
file(WRITE ${STAGE}/index.html "${page}")

# The worker: the build's name (the hash of the page, which names every other file) and the files.
file(SHA256 ${STAGE}/index.html build)
string(SUBSTRING ${build} 0 12 build)
file(READ ${WORKER} worker)
string(REPLACE "'zol-BUILD'" "'zol-${build}'" worker "${worker}")
string(REPLACE "['./']"
       "['./', '${script}', '${module}', '${manifest}', '${icon144}', '${icon576}']"
       worker "${worker}")
file(WRITE ${STAGE}/sw.js "${worker}")

# Compressed forms beside each file, where smaller.
file(GLOB staged RELATIVE ${STAGE} ${STAGE}/*)
foreach(name ${staged})
  file(SIZE ${STAGE}/${name} raw)
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${STAGE}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${name}")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${STAGE}/${name} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli failed on ${name}")
    endif()
  endif()
  foreach(compressed ${name}.gz ${name}.br)
    if(EXISTS ${STAGE}/${compressed})
      file(SIZE ${STAGE}/${compressed} size)
      if(NOT size LESS raw)
        file(REMOVE ${STAGE}/${compressed})
      endif()
    endif()
  endforeach()
endforeach()

# The site becomes the stage: files of earlier builds go, the new ones come.
file(GLOB old RELATIVE ${SITE} ${SITE}/*)
file(GLOB new RELATIVE ${STAGE} ${STAGE}/*)
foreach(name ${old})
  if(NOT name IN_LIST new)
    file(REMOVE ${SITE}/${name})
  endif()
endforeach()
foreach(name ${new})
  file(COPY_FILE ${STAGE}/${name} ${SITE}/${name} ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE ${STAGE})
