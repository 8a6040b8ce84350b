# Doxygen's input filter for the public headers. It keeps every line where it is (Doxygen's
# line numbers stay those of the header) and changes two things Doxygen would read otherwise:
#
# - The comment that opens a header (plain // lines before #pragma once) is the file's
#   description: its lines become /// lines and #pragma once becomes @file.
# - A run of comment lines indented by two more spaces than the text (an example, or a table of
#   cases) is preformatted: it is wrapped in @code ... @endcode. Indented lines that continue an
#   item of a "- " list stay text.

function is_comment(s) { return s ~ /^[ \t]*\/\/\/([^\/]|$)/ }
function body(s) { sub(/^[ \t]*\/\/\//, "", s); return s }
function open_code() {
  if (have_prev && is_comment(prev)) prev = prev " @code"
  else sub(/\/\/\//, "/// @code", line)
}
function close_code() {
  if (is_comment(line)) sub(/\/\/\//, "/// @endcode", line)
  else prev = prev " @endcode"
}

{
  line = $0
  if (NR == 1) opening = line ~ /^\/\/( |$)/
  if (opening) {
    if (line ~ /^\/\/( |$)/) line = "/" line
    else {
      if (line ~ /^#pragma once/) line = "/// @file"
      opening = 0
    }
  }

  comment = is_comment(line)
  text = comment ? body(line) : ""
  if (!comment || text ~ /^[ \t]*$/) in_list = 0
  else if (text ~ /^ ?[-*] /) in_list = 1
  code = comment && text ~ /^   / && !in_list

  if (code && !in_code) { open_code(); in_code = 1 }
  else if (!code && in_code) { close_code(); in_code = 0 }

  if (have_prev) print prev
  prev = line
  have_prev = 1
}

END {
  if (in_code) prev = prev " @endcode"
  if (have_prev) print prev
}
