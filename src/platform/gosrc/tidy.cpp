#include "platform/gosrc/tidy.h"

#include <algorithm>
#include <vector>

#include "platform/gosrc/imports.h"
#include "platform/gosrc/parser.h"
#include "platform/gosrc/printer.h"

namespace quorvel::platform::gosrc {
namespace {

int ImportGroup(std::string_view path) {
  if (path.substr(0, 9) == "appengine") return 2;
  if (path.find('.') != std::string_view::npos) return 1;
  return 0;
}

bool Blank(std::string_view s);

struct Line {
  std::string text;
  const ImportSpec* spec = nullptr;  // the import starting on this line, if any
  std::string path, name;
};

// Rewrites the body of one parenthesized import block, or returns false
// when its shape (several specs on one line, a spec across lines) asks to
// be left alone.
bool TidyBlock(const SourceFile& sf, const GenDecl* d, std::string& body) {
  std::string_view src = sf.src();
  int first = sf.Line(d->lparen) + 1, last = sf.Line(d->rparen) - 1;
  if (sf.Line(d->lparen) == sf.Line(d->rparen)) return false;
  std::vector<Line> lines;
  const auto& starts = sf.lines();
  for (int l = first; l <= last; l++) {
    Pos b = starts[l - 1];
    Pos e = l < static_cast<int>(starts.size()) ? starts[l] - 1 : static_cast<Pos>(src.size());
    lines.push_back(Line{std::string(src.substr(b, e - b)), nullptr, "", ""});
  }
  for (const Spec* s : d->specs) {
    auto* is = static_cast<const ImportSpec*>(s);
    int l = sf.Line(NodePos(is));
    if (l != sf.Line(NodeEnd(is)) || l < first || l > last) return false;
    Line& ln = lines[l - first];
    if (ln.spec != nullptr) return false;
    ln.spec = is;
    ln.path = ImportPath(is);
    ln.name = is->name != nullptr ? std::string(is->name->name) : "";
  }
  // Each run of import lines (no blank or comment line inside) is ordered
  // by group, path and name; adjacent imports of different groups get a
  // blank line between them.
  auto less = [](const Line& a, const Line& b) {
    int ga = ImportGroup(a.path), gb = ImportGroup(b.path);
    if (ga != gb) return ga < gb;
    if (a.path != b.path) return a.path < b.path;
    return a.name < b.name;
  };
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].spec == nullptr) {
      i++;
      continue;
    }
    size_t j = i;
    while (j < lines.size() && lines[j].spec != nullptr) j++;
    std::stable_sort(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(j), less);
    i = j;
  }
  // A comment line that ends a run of two or more imports and is followed
  // by more imports is set off from the run by a blank line.
  auto commentSetOff = [&](size_t i) {
    if (i < 2 || lines[i].spec != nullptr || Blank(lines[i].text)) return false;
    if (lines[i - 1].spec == nullptr || lines[i - 2].spec == nullptr) return false;
    for (size_t k = i + 1; k < lines.size(); k++) {
      if (lines[k].spec != nullptr) return true;
      if (Blank(lines[k].text)) return false;
    }
    return false;
  };
  body.clear();
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0 && lines[i].spec != nullptr && lines[i - 1].spec != nullptr &&
        ImportGroup(lines[i].path) != ImportGroup(lines[i - 1].path))
      body += "\n";
    if (commentSetOff(i)) body += "\n";
    body += lines[i].text;
    body += "\n";
  }
  return true;
}

bool ImportsC(const GenDecl* g) {
  for (const Spec* s : g->specs)
    if (ImportPath(static_cast<const ImportSpec*>(s)) == "C") return true;
  return false;
}

// Start offset of the line holding pos, and of the line after it.
Pos LineStart(const SourceFile& sf, Pos pos) { return sf.lines()[sf.Line(pos) - 1]; }
Pos NextLineStart(const SourceFile& sf, Pos pos, size_t size) {
  int l = sf.Line(pos);
  return l < sf.LineCount() ? sf.lines()[l] : static_cast<Pos>(size);
}

bool Blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Moves the imports of every later import declaration into the first one
// (declarations importing "C" stay apart). Declarations with comments, or
// sharing lines with other code, are left alone.
bool MergeDecls(const SourceFile& sf, std::string& text) {
  std::vector<const GenDecl*> decls;
  for (const Decl* d : sf.file()->decls) {
    auto* g = As<GenDecl>(d);
    if (g != nullptr && g->tok == Tok::Import && !ImportsC(g)) decls.push_back(g);
  }
  if (decls.size() < 2) return false;
  std::string_view src = sf.src();
  const GenDecl* first = decls[0];
  if (first->specs.empty()) return false;
  std::string merged;
  for (size_t i = 1; i < decls.size(); i++) {
    const GenDecl* g = decls[i];
    Pos b = NodePos(g), e = NodeEnd(g);
    if (g->doc != nullptr || !Blank(src.substr(LineStart(sf, b), b - LineStart(sf, b))) ||
        !Blank(src.substr(e, NextLineStart(sf, e, src.size()) - e)))
      return false;
    for (const CommentGroup* c : sf.file()->comments)
      if (c->list[0]->slash >= b && c->list[0]->slash < e) return false;
    for (const Spec* sp : g->specs) {
      merged += "\t";
      merged += src.substr(NodePos(sp), NodeEnd(sp) - NodePos(sp));
      merged += "\n";
    }
  }
  // Edit from the back so offsets stay valid.
  for (size_t i = decls.size() - 1; i >= 1; i--) {
    Pos b = LineStart(sf, NodePos(decls[i]));
    Pos e = NextLineStart(sf, NodeEnd(decls[i]), src.size());
    text.erase(static_cast<size_t>(b), static_cast<size_t>(e - b));
  }
  const Spec* lastSpec = first->specs.back();
  Pos after = NextLineStart(sf, NodeEnd(lastSpec), src.size());
  if (first->lparen != kNoPos) {
    if (sf.Line(NodeEnd(lastSpec)) == sf.Line(first->rparen)) return false;
    text.insert(static_cast<size_t>(after), merged);
  } else {
    if (after == static_cast<Pos>(src.size()) && (src.empty() || src.back() != '\n')) merged = "\n" + merged;
    text.insert(static_cast<size_t>(after), merged + ")\n");
    Pos spec0 = NodePos(first->specs[0]);
    text.replace(static_cast<size_t>(first->tokPos), static_cast<size_t>(spec0 - first->tokPos), "import (\n\t");
  }
  return true;
}

}  // namespace

base::Result<std::string> TidyImports(const std::string& path, std::string src) {
  auto sf = ParseFile(path, src);
  if (!sf->ok() || sf->file() == nullptr) return base::Error{sf->ErrorText()};
  {
    std::string text(sf->src());
    if (MergeDecls(*sf, text)) {
      auto merged = ParseFile(path, text);
      if (merged->ok() && merged->file() != nullptr) sf = std::move(merged);
    }
  }
  // Rewrite blocks from the last to the first so offsets stay valid.
  std::vector<const GenDecl*> blocks;
  for (const Decl* d : sf->file()->decls) {
    auto* g = As<GenDecl>(d);
    if (g != nullptr && g->tok == Tok::Import && g->lparen != kNoPos) blocks.push_back(g);
  }
  std::string text(sf->src());
  bool changed = false;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    const GenDecl* g = *it;
    if (g->specs.empty() && g->doc == nullptr && sf->Line(g->tokPos) == sf->Line(g->rparen)) {
      // An empty import declaration goes away with its line.
      Pos b = sf->lines()[sf->Line(g->tokPos) - 1];
      int next = sf->Line(g->rparen);
      Pos e = next < sf->LineCount() ? sf->lines()[next] : static_cast<Pos>(text.size());
      if (std::string_view(text).substr(b, g->tokPos - b).find_first_not_of(" \t") == std::string_view::npos &&
          std::string_view(text).substr(g->rparen + 1, e - g->rparen - 1).find_first_not_of(" \t\r\n") ==
              std::string_view::npos) {
        text.erase(static_cast<size_t>(b), static_cast<size_t>(e - b));
        changed = true;
      }
      continue;
    }
    std::string body;
    if (!TidyBlock(*sf, *it, body)) continue;
    Pos b = sf->lines()[sf->Line((*it)->lparen)];
    Pos e = sf->lines()[sf->Line((*it)->rparen) - 1];
    text.replace(static_cast<size_t>(b), static_cast<size_t>(e - b), body);
    changed = true;
  }
  if (changed) {
    sf = ParseFile(path, text);
    if (!sf->ok() || sf->file() == nullptr) return base::Error{sf->ErrorText()};
  }
  SortImports(*sf);
  return PrintFile(*sf);
}

}  // namespace quorvel::platform::gosrc
