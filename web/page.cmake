# The game as a web page (included by app/CMakeLists.txt in the web build): the
# page's data file with the fonts (the colour emoji cut down to the sixteen
# reactions the table shows), IndexedDB for the data folder, the exports the
# page calls, and the page's folder (target page): our own page around the
# canvas, its service worker and manifest, and the program's files.

# Debian's Python, which has fontTools (python3-fonttools); it also writes the page's folder.
set(CALLBREAK_FONTTOOLS_PYTHON /usr/bin/python3 CACHE FILEPATH "A Python that has fontTools")

set(CALLBREAK_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts for the page's data are")
set(CALLBREAK_EMOJI_FONT /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf CACHE FILEPATH
    "The colour emoji font cut down for the page's data")

set(page_fonts ${CMAKE_CURRENT_BINARY_DIR}/page-data/fonts)
# The fonts the page fetches after its first frame, beside the data file.
set(page_later_fonts ${CMAKE_CURRENT_BINARY_DIR}/page-later-fonts)
set(page_font_files)
set(page_later_font_files)
# The faces of every text, players' names in any script among them: the data
# file carries them cut down to the game's own texts (ASCII, Latin-1,
# punctuation, the suits), a fifth of their size, so that the first frame
# comes sooner; the page fetches the whole faces after it.
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  add_custom_command(OUTPUT ${page_fonts}/${face}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${page_fonts}
                     COMMAND ${CALLBREAK_FONTTOOLS_PYTHON} -m fontTools.subset ${CALLBREAK_DEJAVU_DIR}/${face}
                             --unicodes=U+0020-007E,U+00A0-00FF,U+2000-206F,U+2660-2667,U+FFFD
                             --output-file=${page_fonts}/${face}
                     DEPENDS ${CALLBREAK_DEJAVU_DIR}/${face} VERBATIM)
  list(APPEND page_font_files ${page_fonts}/${face})
  add_custom_command(OUTPUT ${page_later_fonts}/${face}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${page_later_fonts}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CALLBREAK_DEJAVU_DIR}/${face} ${page_later_fonts}/${face}
                     DEPENDS ${CALLBREAK_DEJAVU_DIR}/${face} VERBATIM)
  list(APPEND page_later_font_files ${page_later_fonts}/${face})
endforeach()
# The card art draws only ranks with these two ("10", "J", "Q", "K", "A"):
# printable ASCII keeps them and leaves out a third of the first download.
foreach(face DejaVuSansCondensed-Bold.ttf DejaVuSerif-Bold.ttf)
  add_custom_command(OUTPUT ${page_fonts}/${face}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${page_fonts}
                     COMMAND ${CALLBREAK_FONTTOOLS_PYTHON} -m fontTools.subset ${CALLBREAK_DEJAVU_DIR}/${face}
                             --unicodes=U+0020-007E --output-file=${page_fonts}/${face}
                     DEPENDS ${CALLBREAK_DEJAVU_DIR}/${face} VERBATIM)
  list(APPEND page_font_files ${page_fonts}/${face})
endforeach()

# The reactions of app/art/EmojiArt.cpp, in its order: only a table shows
# them, so the page fetches the font after its first frame too.
set(page_emoji U+1F61E,U+1F600,U+1F602,U+1F622,U+1F621,U+1F60E,U+1F60D,U+1F62D,U+1F44D,U+1F61C,U+1F631,U+1F624,U+1F605,U+1F914,U+1F973,U+1F44E)
add_custom_command(OUTPUT ${page_later_fonts}/NotoColorEmoji.ttf
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${page_later_fonts}
                   COMMAND ${CALLBREAK_FONTTOOLS_PYTHON} -m fontTools.subset ${CALLBREAK_EMOJI_FONT} --unicodes=${page_emoji}
                           --output-file=${page_later_fonts}/NotoColorEmoji.ttf
                   DEPENDS ${CALLBREAK_EMOJI_FONT} VERBATIM)
list(APPEND page_later_font_files ${page_later_fonts}/NotoColorEmoji.ttf)
add_custom_target(page_data DEPENDS ${page_font_files} ${page_later_font_files})
add_dependencies(callbreak page_data)

target_sources(game_app PRIVATE ${PROJECT_SOURCE_DIR}/app/BrowserData.cpp)

set(page_dir ${PROJECT_SOURCE_DIR}/web)
set(page_library_funcs ${CMAKE_CURRENT_BINARY_DIR}/page-library-funcs.json)
file(WRITE ${page_library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The data file holds exactly these fonts (a font left in the folder by an older build stays out).
foreach(font ${page_font_files})
  get_filename_component(name ${font} NAME)
  target_link_options(callbreak PRIVATE "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()
target_link_options(callbreak PRIVATE
  -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS]"
  # Only a browser's page runs it: the script leaves out node's and workers' ways.
  -sENVIRONMENT=web
  # SDL's sound resumes its audio context on the first input with this (the
  # names start with $, which a file keeps away from the shell).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_library_funcs}")
set_target_properties(callbreak PROPERTIES SUFFIX ".js" LINK_DEPENDS "${page_font_files}")
# Debug information, when the build keeps it, goes to a file of its own beside
# the wasm, which names it for the browser's debugger: the page's download stays small.
option(CALLBREAK_WEB_SEPARATE_DWARF "Write the page's debug information to callbreak.debug.wasm" OFF)
if(CALLBREAK_WEB_SEPARATE_DWARF)
  target_link_options(callbreak PRIVATE -g "-gseparate-dwarf=$<TARGET_FILE_DIR:callbreak>/callbreak.debug.wasm"
                      -sSEPARATE_DWARF_URL=callbreak.debug.wasm)
endif()

# The page's folder: only the files the page loads, with hashed names and
# precompressed (web/package_page.py), the app's icons drawn by callbreak-art.
set(CALLBREAK_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the build writes the page's files")
find_program(CALLBREAK_BROTLI brotli REQUIRED)
set(page_icons ${CMAKE_CURRENT_BINARY_DIR}/app-icons)
set(page_sources ${page_dir}/index.html ${page_dir}/boot.js ${page_dir}/page.js ${page_dir}/app.js ${page_dir}/sw.js
                 ${page_dir}/package_page.py)
add_custom_command(OUTPUT ${CALLBREAK_PAGE_DIR}/index.html
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${page_icons}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${page_icons}
                   COMMAND ${CALLBREAK_WEB_LAUNCHERS}/callbreak-art --app-icons ${page_icons} --font-dir ${page_fonts}
                   COMMAND ${CALLBREAK_FONTTOOLS_PYTHON} ${page_dir}/package_page.py --game $<TARGET_FILE_DIR:callbreak>
                           --icons ${page_icons} --later-fonts ${page_later_fonts} --web ${page_dir}
                           --out ${CALLBREAK_PAGE_DIR} --brotli ${CALLBREAK_BROTLI}
                   DEPENDS callbreak callbreak-art page_data ${page_font_files} ${page_later_font_files} ${page_sources}
                   VERBATIM)
add_custom_target(page ALL DEPENDS ${CALLBREAK_PAGE_DIR}/index.html)
