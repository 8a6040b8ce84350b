// Gathers the C++ code blocks of a Markdown file into one translation unit, so that building it
// shows every block still compiles. Each block gets a namespace of its own and a #line pointing
// back into the Markdown file, so a compiler error names the README's own line.
//
//   extract_snippets <README.md> <out.cpp> [tag...]
//
// A block is the body of a function unless the HTML comment just before its fence says
// otherwise: "<!-- compile: file -->" puts it at namespace scope, "<!-- compile: global -->" in
// the global namespace rather than its own (for what must be declared outside every namespace
// of the user's, such as a specialisation of a library template), "<!-- compile: skip -->" leaves
// it out, "<!-- compile: needs TAG -->" keeps it only where TAG is among the tags given (for the
// optional modules). "<!-- prelude: CODE -->" before the fence adds CODE (declarations a block
// refers to without showing) ahead of the block, hidden from readers, and
// "<!-- include: HEADER -->" includes HEADER (<...> or a library header) at the top of the file.
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Marks {
  bool fileScope = false;
  bool global = false;
  bool skip = false;
  std::vector<std::string> needs;
  std::vector<std::string> preludes;
  std::vector<std::string> includes;
};

// The text of "<!-- key: value -->" when `line` is such a comment for `key`.
bool CommentValue(const std::string& line, const std::string& key, std::string& value) {
  const std::string open = "<!-- " + key + ":";
  if (line.rfind(open, 0) != 0 || line.size() < open.size() + 4 ||
      line.compare(line.size() - 3, 3, "-->") != 0)
    return false;
  value = line.substr(open.size(), line.size() - open.size() - 3);
  const auto first = value.find_first_not_of(' ');
  const auto last = value.find_last_not_of(' ');
  value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: extract_snippets <README.md> <out.cpp> [tag...]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "extract_snippets: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::set<std::string> tags(argv + 3, argv + argc);

  std::ostringstream out;
  std::set<std::string> includes{"\"brackenmoor/common.h\""};
  Marks marks;
  std::string line;
  int lineNumber = 0;
  int blocks = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::string value;
    if (CommentValue(line, "compile", value)) {
      if (value == "file") {
        marks.fileScope = true;
      } else if (value == "global") {
        marks.fileScope = true;
        marks.global = true;
      } else if (value == "skip") {
        marks.skip = true;
      } else if (value.rfind("needs ", 0) == 0) {
        marks.needs.push_back(value.substr(6));
      } else {
        std::cerr << argv[1] << ":" << lineNumber << ": unknown compile mark '" << value << "'\n";
        return 1;
      }
      continue;
    }
    if (CommentValue(line, "include", value)) {
      marks.includes.push_back(value.front() == '<' ? value : "\"" + value + "\"");
      continue;
    }
    if (CommentValue(line, "prelude", value)) {
      marks.preludes.push_back(value);
      continue;
    }
    if (line != "```cpp" && line != "```c++") {
      if (!line.empty())
        marks = {};
      continue;
    }
    // The block's own lines, up to the closing fence.
    const int firstLine = lineNumber + 1;
    std::string code;
    bool closed = false;
    while (std::getline(in, line)) {
      ++lineNumber;
      if (line.rfind("```", 0) == 0) {
        closed = true;
        break;
      }
      code += line + "\n";
    }
    if (!closed) {
      std::cerr << argv[1] << ":" << firstLine - 1 << ": a code block without its closing fence\n";
      return 1;
    }
    bool wanted = !marks.skip;
    for (const auto& tag : marks.needs)
      wanted = wanted && tags.count(tag) != 0;
    if (wanted) {
      ++blocks;
      includes.insert(marks.includes.begin(), marks.includes.end());
      if (!marks.global)
        out << "namespace readme_snippet_" << firstLine << " {\n";
      for (const auto& prelude : marks.preludes)
        out << prelude << "\n";
      if (!marks.fileScope)
        out << "[[maybe_unused]] void Snippet() {\n";
      out << "#line " << firstLine << " \"" << argv[1] << "\"\n" << code;
      if (!marks.fileScope)
        out << "}\n";
      if (!marks.global)
        out << "}  // namespace readme_snippet_" << firstLine << "\n";
      out << "\n";
    }
    marks = {};
  }
  if (blocks == 0) {
    std::cerr << argv[1] << ": no C++ code blocks\n";
    return 1;
  }
  std::ostringstream head;
  head << "// Generated from " << argv[1] << " by extract_snippets; do not edit.\n";
  for (const auto& header : includes)
    head << "#include " << header << "\n";
  head << "\n" << out.str();
  // Written only when it changed, so an unrelated edit of the README rebuilds nothing else.
  std::ifstream old(argv[2]);
  std::ostringstream oldText;
  oldText << old.rdbuf();
  if (oldText.str() != head.str()) {
    std::ofstream file(argv[2]);
    file << head.str();
    if (!file) {
      std::cerr << "extract_snippets: cannot write " << argv[2] << "\n";
      return 1;
    }
  }
  return 0;
}
