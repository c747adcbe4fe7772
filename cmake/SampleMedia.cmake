# The built-in catalogue's media, made with ffmpeg while the rest of the build compiles
# (in batches of a few files per ffmpeg run, whose start-up would otherwise dominate):
# a short chord progression for every item that plays sound, a colour-bar picture with
# the title and a running time stamp for every item that plays video. This table is the
# only copy of their lengths: the catalogue reads them from the generated
# SampleMediaTable.h. Entries are "<item id>|<seconds>" and "<item id>|<seconds>|<title>".
set(ZEL_SAMPLE_SONGS
  sg1|60 sg2|58 sg3|34 sg4|41 sg5|27 h2|38
  pc1|52 pc2|45 pc3|48 pc4|56
  pc1-ep2|36 pc1-ep3|40 pc2-ep2|30 pc2-ep3|33 pc3-ep2|38 pc3-ep3|29 pc4-ep2|42 pc4-ep3|35
  x1|24 x2|31 x3|38 x4|45 x5|52 x6|29 x7|36 x8|43 x9|50 x10|22 x11|33 x12|40
  x37|47 x38|54 x39|26 x40|35 x41|42 x42|49 x43|56 x44|23 x45|30 x46|37 x47|44 x48|51)
set(ZEL_SAMPLE_VIDEOS
  "mv1|42|The Last Caravan" "mv2|36|Silent Harbor" "mv3|50|A Garden in Shiraz"
  "mv4|28|Orbit of Glass" "mv5|46|Letters from Yazd"
  "sr1|40|Neon Tide" "sr2|33|The Bazaar" "sr3|55|Cold Meridian" "sr4|38|Starlight Station"
  "f1|47|Shadows of Kerman" "f2|52|The Glass Garden" "t1|58|Desert Runner"
  "h1|46|House of Mirrors" "h3|49|The Long Winter"
  "x13|24|Electric Echo" "x14|31|Quiet Lantern" "x15|38|Golden Orchard" "x16|45|Broken Mirror"
  "x17|52|Velvet Letter" "x18|29|Distant Garden" "x19|36|Midnight Horizon" "x20|43|Wild River"
  "x21|50|Frozen Harbor" "x22|22|Silver Compass" "x23|33|Crimson Signal" "x24|40|Hidden Storm"
  "x25|47|Broken Garden" "x26|54|Velvet Horizon" "x27|26|Distant River" "x28|35|Midnight Harbor"
  "x29|42|Wild Compass" "x30|49|Frozen Signal" "x31|56|Silver Storm" "x32|23|Crimson Echo"
  "x33|30|Hidden Lantern" "x34|37|Electric Orchard" "x35|44|Quiet Mirror" "x36|51|Golden Letter"
  "sr1-s1e1|44|High Water" "sr1-s1e2|41|Salt Lines" "sr1-s1e3|48|Undertow"
  "sr1-s2e1|43|Low Tide" "sr1-s2e2|46|Breakwater" "sr1-s2e3|50|Neon Dawn"
  "sr2-s1e1|20|Part 1" "sr2-s2e1|27|Part 2" "sr2-s3e1|34|Part 3" "sr3-s1e1|24|Part 1"
  "sr4-s1e1|31|Part 1" "sr4-s2e1|21|Part 2" "f1-s1e1|28|Part 1" "f2-s1e1|35|Part 1"
  "h1-s1e1|25|Part 1" "h1-s2e1|32|Part 2" "x25-s1e1|22|Part 1" "x26-s1e1|29|Part 1"
  "x27-s1e1|36|Part 1" "x28-s1e1|26|Part 1" "x29-s1e1|33|Part 1" "x30-s1e1|23|Part 1"
  "x31-s1e1|30|Part 1" "x32-s1e1|20|Part 1" "x33-s1e1|27|Part 1" "x34-s1e1|34|Part 1"
  "x35-s1e1|24|Part 1" "x36-s1e1|31|Part 1")

include(GNUInstallDirs)
find_program(ZEL_FFMPEG ffmpeg REQUIRED)
set(ZEL_SAMPLE_MEDIA_SUBDIR zelvanta/sample-media)
# The program finds the folder at the same place relative to itself installed and in the
# build tree, where the programs sit one folder below the top (host/, tests/, bench/).
file(RELATIVE_PATH ZEL_SAMPLE_MEDIA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/${ZEL_SAMPLE_MEDIA_SUBDIR})
cmake_path(ABSOLUTE_PATH ZEL_SAMPLE_MEDIA_FROM_PROGRAM BASE_DIRECTORY ${CMAKE_BINARY_DIR}/host
  NORMALIZE OUTPUT_VARIABLE ZEL_SAMPLE_MEDIA_DIR)

# The filter chain of song number `index`, `seconds` long: bass, a sustained triad and
# an arpeggio in eighths over four chords a bar each; key, tempo, progression and
# arpeggio order follow from the index, so no two songs sound alike. The four bars are
# computed once and looped, which costs a quarter of computing every sample.
function(zel_sample_song_chain index seconds out_var)
  set(progressions "0,7,9,5" "0,5,7,5" "0,9,5,7" "9,5,0,7" "0,4,9,7" "2,7,0,9")
  list(LENGTH progressions count)
  math(EXPR pick "${index} % ${count}")
  list(GET progressions ${pick} progression)
  string(REPLACE "," ";" progression "${progression}")
  math(EXPR key "(${index} * 5) % 12")
  math(EXPR bpm "84 + (${index} * 13) % 48")
  math(EXPR order "1 + ${index} % 2")
  # ld(0): the chord of this bar; ld(1): the eighth; ld(2..4): the chord's three notes.
  set(expr "st(0,mod(floor(t*${bpm}/240),4));st(1,floor(t*${bpm}/30));")
  foreach(voice 0 1 2)
    set(note "")
    set(close "")
    set(chord 0)
    foreach(degree IN LISTS progression)
      if(voice EQUAL 0)
        set(step 0)
      elseif(voice EQUAL 2)
        set(step 7)
      elseif(degree MATCHES "^(2|4|9)$")
        set(step 3) # minor chords on the second, third and sixth degrees
      else()
        set(step 4)
      endif()
      math(EXPR semitone "${key} + ${degree} + ${step}")
      if(chord LESS 3)
        string(APPEND note "if(eq(ld(0),${chord}),${semitone},")
        string(APPEND close ")")
      else()
        string(APPEND note "${semitone}${close}")
      endif()
      math(EXPR chord "${chord} + 1")
    endforeach()
    math(EXPR slot "${voice} + 2")
    string(APPEND expr "st(${slot},196*pow(2,(${note})/12));")
  endforeach()
  string(APPEND expr
    "st(5,mod(ld(1)*${order},3));st(6,if(eq(ld(5),0),ld(2),if(eq(ld(5),1),ld(3),ld(4))));"
    "0.22*sin(PI*ld(2)*t)+0.07*(sin(2*PI*ld(2)*t)+sin(2*PI*ld(3)*t)+sin(2*PI*ld(4)*t))"
    "+0.3*exp(-5*mod(t,30/${bpm}))*sin(4*PI*ld(6)*t)")
  math(EXPR loop_ms "960000 / ${bpm}")
  math(EXPR loop_samples "${loop_ms} * 16")
  math(EXPR fade_out "${seconds} - 2")
  # Opus takes whole frames of 20 ms.
  set(${out_var} "aevalsrc=exprs='${expr}':s=16000:d=${loop_ms}ms,aloop=loop=-1:size=${loop_samples},atrim=duration=${seconds},afade=t=in:d=0.3,afade=t=out:st=${fade_out}:d=2,asetnsamples=n=320:p=0" PARENT_SCOPE)
endfunction()

# The filter chain of a video `seconds` long: colour bars, the title, the running time.
function(zel_sample_video_chain title seconds out_var)
  if(title MATCHES "[':\\\\%\"]")
    message(FATAL_ERROR "sample video \"${title}\": the picture cannot show quotes, colons, backslashes or %")
  endif()
  set(font ${PROJECT_SOURCE_DIR}/assets/fonts/Vazirmatn-Regular.ttf)
  set(label "fontfile='${font}':fontcolor=white:box=1:boxcolor=black@0.6:x=(w-tw)/2")
  set(${out_var} "smptebars=size=320x180:rate=5:duration=${seconds},drawtext=${label}:text='${title}':fontsize=22:boxborderw=6:y=h*0.25,drawtext=${label}:text='%{pts\\:hms}':fontsize=18:boxborderw=4:y=h*0.55" PARENT_SCOPE)
endfunction()

# One ffmpeg run making a batch of files from a filter script of chains labelled [o0],
# [o1], …; `encode` holds the encoder options every output gets.
function(zel_sample_media_batch name script outputs encode)
  set(path ${CMAKE_BINARY_DIR}/sample-media-scripts/${name}.txt)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL script) # rewritten only on a change, so nothing remakes the media
    file(WRITE ${path} "${script}")
  endif()
  set(arguments "")
  set(label 0)
  foreach(output IN LISTS outputs)
    list(APPEND arguments -map [o${label}] ${encode} ${output})
    math(EXPR label "${label} + 1")
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${ZEL_FFMPEG} -nostdin -v error -y -filter_complex_script ${path} ${arguments}
    DEPENDS ${path} ${PROJECT_SOURCE_DIR}/assets/fonts/Vazirmatn-Regular.ttf
    COMMENT "Making sample media ${name}" VERBATIM)
endfunction()

# Makes the ffmpeg runs of every file (eight files a run), the target that builds them
# all, the header of their lengths and their install rule.
function(zel_sample_media)
  file(MAKE_DIRECTORY ${ZEL_SAMPLE_MEDIA_DIR} ${CMAKE_BINARY_DIR}/sample-media-scripts)
  set(per_batch 8)
  set(table "")
  set(all_outputs "")
  foreach(kind songs videos)
    if(kind STREQUAL "songs")
      set(entries ${ZEL_SAMPLE_SONGS})
      set(suffix ogg)
      set(encode -c:a libopus -b:a 20k -compression_level 2 -ac 1)
    else()
      set(entries ${ZEL_SAMPLE_VIDEOS})
      set(suffix mp4)
      set(encode -c:v libx264 -preset ultrafast -threads 1 -crf 30 -pix_fmt yuv420p -movflags +faststart)
    endif()
    list(LENGTH entries count)
    set(script "")
    set(outputs "")
    set(in_batch 0)
    set(batch 0)
    set(index 0)
    foreach(entry IN LISTS entries)
      string(REPLACE "|" ";" fields "${entry}")
      list(GET fields 0 id)
      list(GET fields 1 seconds)
      if(kind STREQUAL "songs")
        zel_sample_song_chain(${index} ${seconds} chain)
        set(title "")
      else()
        list(GET fields 2 title)
        zel_sample_video_chain("${title}" ${seconds} chain)
      endif()
      if(in_batch GREATER 0)
        string(APPEND script ";\n")
      endif()
      string(APPEND script "${chain}[o${in_batch}]")
      list(APPEND outputs ${ZEL_SAMPLE_MEDIA_DIR}/${id}.${suffix})
      string(APPEND table "    {\"${id}\", ${seconds}, \"${title}\"},\n")
      math(EXPR index "${index} + 1")
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL per_batch OR index EQUAL count)
        zel_sample_media_batch(${kind}-${batch} "${script}" "${outputs}" "${encode}")
        list(APPEND all_outputs ${outputs})
        set(script "")
        set(outputs "")
        set(in_batch 0)
        math(EXPR batch "${batch} + 1")
      endif()
    endforeach()
  endforeach()
  add_custom_target(zel_sample_media ALL DEPENDS ${all_outputs})

  set(ZEL_SAMPLE_MEDIA_TABLE "${table}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/SampleMediaTable.h.in ${CMAKE_BINARY_DIR}/generated/SampleMediaTable.h @ONLY)
  install(DIRECTORY ${ZEL_SAMPLE_MEDIA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${ZEL_SAMPLE_MEDIA_SUBDIR})
endfunction()
zel_sample_media()
